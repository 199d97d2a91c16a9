/*
 * Translates in two steps: texts are first collected into a LangPass, then the pass runs once over
 * what was collected. pass_ is set only while collecting, and it decides whether TranslateObject
 * adds texts or starts a translation of its own. The free Translate functions need no form and no
 * pass; they share translateAll, which answers with the text itself where no translation is found.
 */
#include "mLang.h"

#include "LangPass.h"
#include "LangWalk.h"
#include "ZelmLibIni.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QScopedValueRollback>
#include <optional>

namespace zelm {

namespace {

// Gesmark's export: the query, the object, the language number and the section. Outside modules take
// their query as a dataset.
using SetTxtFn = void(db::Dataset*, QObject*, TextBuffer*, TextBuffer*);

const QString defaultLanguage = QStringLiteral("419");

} // namespace

void TmLang::translate(const std::function<void()>& collect, LangPass& pass) {
    {
        // The rollback restores pass_ even when collect throws, so no pointer to a caller's local
        // pass stays behind. It also ends before run starts.
        const QScopedValueRollback<LangPass*> collecting(pass_, &pass);
        collect();
    }
    pass.run(DataSet ? &DataSet->connection() : nullptr, LangID, PathStr);
}

void TmLang::LoadLanguage(QObject* component, const QString& lang, const QString& path) {
    PathStr = path;
    // A language of blanks alone counts as empty; any other is kept untrimmed.
    LangID = lang.trimmed().isEmpty() ? defaultLanguage : lang;
    if (!component || !DataSet)
        return;

    LangRules rules;
    // Gesmark lives for this translation only; a missing library or export just means no hook.
    std::optional<Module> gesmark;
    // handOver keeps references to the carrier and both buffers, so they are declared before the
    // pass and outlive it.
    std::optional<db::Dataset> carrier; // the form's connection, in the form outside modules take it
    TextBuffer language;
    TextBuffer section;
    if (libload) {
        gesmark.emplace(QStringLiteral("Gesmark"));
        auto* setTxt = gesmark->isLoaded() ? gesmark->function<SetTxtFn>("SetTxt") : nullptr;
        if (setTxt) {
            carrier.emplace(&DataSet->connection());
            writeText(&language, LangID);
            writeText(&section, PathStr);
            rules.handOver = [setTxt, &carrier, &language, &section](QObject* o) {
                setTxt(&*carrier, o, &language, &section);
            };
        }
    }
    LangPass pass(std::move(rules));
    translate([&] { forEachOwned(component, [this](QObject* o) { TranslateObject(o); }); }, pass);
}

void TmLang::TranslateObject(QObject* object) {
    if (pass_) {
        collectTexts(object, *pass_);
        return;
    }
    if (!DataSet)
        return;
    // Called on its own: a translation of this object alone, through the (overridable) call itself.
    LangPass pass{LangRules()};
    // The inner call finds pass_ set and takes the collecting branch, so the recursion ends there.
    translate([&] { TranslateObject(object); }, pass);
}

void TmLang::addText(const QString& text, std::function<void(const QString&)> apply) {
    if (pass_)
        pass_->add(text, std::move(apply));
}

QString Translate(db::Query& query, const QString& section, const QString& text) {
    return Translate(query, ReadLangID(), section, text);
}

namespace {

QHash<QString, QString> translateAll(db::Query& query, const QString& lang, const QString& section,
                                     const QStringList& texts) {
    QHash<QString, QString> out;
    QStringList looked;
    for (const QString& text : texts) {
        // Every text is entered as its own answer first, so the early return below still gives a
        // complete map.
        out.insert(text, text);
        if (lang::isLookedUp(text, lang::SkipList::Routine))
            looked << text;
    }
    // "1049" has four characters and so becomes "419".
    const std::optional<int> language =
        lang::languageNumber(lang.trimmed().isEmpty() || lang.size() > 3 ? defaultLanguage : lang);
    if (!language || looked.isEmpty())
        return out;
    const QHash<QString, QString> found = lang::lookUp(query.connection(), *language, section, looked);
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (!it.value().isEmpty())
            out.insert(it.key(), it.value());
    return out;
}

} // namespace

QString Translate(db::Query& query, const QString& lang, const QString& section, const QString& text) {
    return translateAll(query, lang, section, {text}).value(text);
}

QHash<QString, QString> TranslateAll(db::Query& query, const QString& section, const QStringList& texts) {
    return translateAll(query, ReadLangID(), section, texts);
}

} // namespace zelm
