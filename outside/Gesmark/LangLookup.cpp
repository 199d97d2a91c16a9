/*
 * Finds the translation of a text with one query per call on the Lang table, keyed by language
 * number, section and exact text, and gives the text back when there is none.
 */
#include "LangLookup.h"

#include "platform/db/Query.h"

namespace zelm::gesmark {

LangLookup::LangLookup(db::Connection* connection, int langId, QString section)
    : connection_(connection), langId_(langId), section_(std::move(section)) {}

int LangLookup::languageNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    // The length is that of the trimmed text: " 7 " gives 7, while "4190" and "-1" both give 419.
    if (trimmed.isEmpty() || trimmed.size() > 3 || !ok || number < 0)
        return 419;
    return number;
}

QString LangLookup::translate(const QString& text) const {
    if (!connection_ || text.trimmed().isEmpty())
        return text;
    // md5 first, so that the lookup rides the table's unique index.
    db::Query q(*connection_, QStringLiteral("select Txt from dbo.Lang where LangID = $1 and ClassID = $2 "
                                             "and md5(Code) = md5($3::text) and Code = $3::text"));
    q.setParams({Variant(langId_), Variant(section_), Variant(text)});
    if (!q.open() || q.rowCount() == 0)
        return text;
    const QString found = q.value(0).toString();
    return found.isEmpty() ? text : found;
}

} // namespace zelm::gesmark
