#pragma once

// The second form translator, used by the ledger, the counterparty card and the mask modules. It works
// as TmLang with its own rules: an edit control gives nothing, a tab page only its caption, a tab
// widget nothing of its own; numbers (not only digits), "BMP" and "TAB" are never looked up.

#include <QString>

class QObject;

namespace zelm::db {
class Query;
}

namespace zelm {

// The component and everything it owns; an empty language is "419".
void TranslateComponents(db::Query& query, QObject* component, const QString& lang, const QString& section);
// One object and the objects reached from it.
void TranslateObject(db::Query& query, QObject* object, const QString& lang, const QString& section);

} // namespace zelm
