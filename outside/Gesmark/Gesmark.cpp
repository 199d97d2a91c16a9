// Gesmark: translates, through the Lang table, the texts of objects a form translator hands over.
#include "LangLookup.h"
#include "ObjectTexts.h"

#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ModuleExport.h"

#include <QObject>

using namespace zelm;

// SetTxt(query, object, language number, section): no result. Lookup failures leave the texts as
// they are and are not reported, as every translator of the suite does.
ZELM_EXPORT void SetTxt(db::Dataset* Query, QObject* Object, TextBuffer* LangID, TextBuffer* Section) {
    if (!Query || !Object)
        return;
    try {
        const gesmark::LangLookup lookup(
            Query->connection(), gesmark::LangLookup::languageNumber(readText(LangID)), readText(Section));
        gesmark::translateObjectTexts(Object,
                                      [&lookup](const QString& text) { return lookup.translate(text); });
    } catch (...) {
        // Nothing may leave the module; the object keeps what it had.
    }
}
