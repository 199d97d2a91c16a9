// Stands in for the picker module Domain: answers what the test set, a list's lines separated by CR.
#include "StandIn.h"
#include "runtime/ModuleExport.h"

using namespace zelm;
using standin::describe;

namespace {
// Common body of DomainCode and DomainID. The export's name is passed as call and serves both as
// the recorded name and as the key of the answer, so the two can be answered differently.
void pick(const QString& call, TextBuffer* Result, db::Dataset* DS, const Variant& DomainName,
          const Variant& Flg, const Variant& SqlStr, const Variant& FindCode, const Variant& isEdit,
          VarSrm* Srm) {
    standin::record(DS, call,
                    {describe(DomainName), describe(Flg), describe(SqlStr), describe(FindCode),
                     describe(isEdit), standin::pointer(Srm)});
    writeText(Result, standin::answer(DS, call));
}

// Works on the caller's list in place. Its size is recorded before the contents are replaced,
// which shows whether it arrived empty.
QStringList* fill(const QString& call, db::Dataset* DS, const Variant& DomainName, QStringList* List,
                  VarSrm* Srm) {
    standin::record(DS, call, {describe(DomainName), QString::number(List->size()), standin::pointer(Srm)});
    // An answer "A\rB" gives the two lines A and B. The empty answer is handled apart because
    // split would turn it into a list with one empty line.
    const QString answer = standin::answer(DS, call);
    *List = answer.isEmpty() ? QStringList() : answer.split(u'\r');
    // The same pointer goes back to the caller, so no new list has to be freed.
    return List;
}
} // namespace

ZELM_EXPORT void DomainCode(TextBuffer* Result, db::Dataset* DS, Variant DomainName, Variant Flg,
                            Variant SqlStr, Variant FindCode, Variant isEdit, VarSrm* Srm) {
    pick(QStringLiteral("DomainCode"), Result, DS, DomainName, Flg, SqlStr, FindCode, isEdit, Srm);
}
ZELM_EXPORT void DomainID(TextBuffer* Result, db::Dataset* DS, Variant DomainName, Variant Flg,
                          Variant SqlStr, Variant FindCode, Variant isEdit, VarSrm* Srm) {
    pick(QStringLiteral("DomainID"), Result, DS, DomainName, Flg, SqlStr, FindCode, isEdit, Srm);
}
ZELM_EXPORT QStringList* DomainListeX(db::Dataset* DS, Variant DomainName, QStringList* List, VarSrm* Srm) {
    return fill(QStringLiteral("DomainListeX"), DS, DomainName, List, Srm);
}
ZELM_EXPORT QStringList* DomainListID(db::Dataset* DS, Variant DomainName, QStringList* List, VarSrm* Srm) {
    return fill(QStringLiteral("DomainListID"), DS, DomainName, List, Srm);
}
static_assert(std::is_same_v<decltype(DomainCode), exports::DomainCode>);
static_assert(std::is_same_v<decltype(DomainListeX), exports::DomainList>);
