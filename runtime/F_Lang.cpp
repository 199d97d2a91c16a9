/*
 * Collects texts from the given object, or from all it owns, into a LangPass that keeps the form
 * rules, then has a single run translate them for the section over the query's connection.
 */
#include "F_Lang.h"

#include "LangPass.h"
#include "LangWalk.h"
#include "platform/db/Query.h"

namespace zelm {

namespace {

LangRules formRules() {
    LangRules rules;
    rules.skipList = lang::SkipList::Forms;
    rules.hintsOfEditsAndTabs = false;
    return rules;
}

QString languageOrDefault(const QString& lang) {
    // Only the test trims, so blanks alone become "419" while any other text goes on unchanged.
    return lang.trimmed().isEmpty() ? QStringLiteral("419") : lang;
}

} // namespace

void TranslateComponents(db::Query& query, QObject* component, const QString& lang, const QString& section) {
    LangPass pass(formRules());
    forEachOwned(component, [&pass](QObject* o) { collectTexts(o, pass); });
    pass.run(&query.connection(), languageOrDefault(lang), section);
}

void TranslateObject(db::Query& query, QObject* object, const QString& lang, const QString& section) {
    LangPass pass(formRules());
    collectTexts(object, pass);
    pass.run(&query.connection(), languageOrDefault(lang), section);
}

} // namespace zelm
