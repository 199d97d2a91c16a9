// Stands in for the document list Tolvane: the document selection answers what the test set.
#include "StandIn.h"
#include "runtime/ModuleExport.h"

using namespace zelm;

ZELM_EXPORT void GetTypeDoc(TextBuffer* Result, db::Dataset* DS, Variant DocID, int TypeDoc, VarSrm* Srm) {
    standin::record(DS, QStringLiteral("GetTypeDoc"),
                    {standin::describe(DocID), QString::number(TypeDoc), standin::pointer(Srm)});
    writeText(Result, standin::answer(DS, QStringLiteral("GetTypeDoc")));
}
static_assert(std::is_same_v<decltype(GetTypeDoc), exports::GetTypeDoc>);
