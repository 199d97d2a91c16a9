/*
 * Holds the texts one translation pass gathers and, in run, fetches all their translations with a
 * single lookUp and hands each one to the setter stored with its text; two separate pointer sets
 * remember which objects were walked and which were handed over.
 */
#include "LangPass.h"

#include "platform/db/Connection.h"

namespace zelm {

namespace {

bool firstTime(QSet<const void*>& set, const void* thing) {
    if (set.contains(thing))
        return false;
    set.insert(thing);
    return true;
}

} // namespace

void LangPass::add(const QString& text, Apply apply) {
    if (lang::isLookedUp(text, rules_.skipList))
        texts_.emplace_back(text, std::move(apply));
}

bool LangPass::visit(const void* thing) {
    return firstTime(visited_, thing);
}

bool LangPass::handOver(const void* thing) {
    return firstTime(handed_, thing);
}

void LangPass::run(db::Connection* connection, const QString& lang, const QString& section) {
    const std::optional<int> language = lang::languageNumber(lang);
    if (!connection || !language || texts_.empty())
        return;
    QStringList texts;
    QSet<QString> distinct;
    for (const auto& [text, apply] : texts_)
        if (!distinct.contains(text)) {
            distinct.insert(text);
            texts << text;
        }
    const QHash<QString, QString> found = lang::lookUp(*connection, *language, section, texts);
    for (const auto& [text, apply] : texts_) {
        // lookUp leaves out texts a database error concerned; value() then gives an empty string,
        // so their setters, like those of unchanged texts, are not called.
        const QString translation = found.value(text);
        if (!translation.isEmpty() && translation != text)
            apply(translation);
    }
}

} // namespace zelm
