#include "LangLookup.h"

#include "ZelmLibValues.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <libpq-fe.h>
#include <optional>

namespace zelm::lang {

namespace {

// Blanks and control characters off both ends, as the forms' own trimming did.
QString trimmed(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

// A text array parameter in the server's array syntax: every element quoted, so none reads as NULL.
QString textArray(const QStringList& items) {
    QStringList quoted;
    quoted.reserve(items.size());
    for (QString item : items) {
        item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        quoted << u'"' + item + u'"';
    }
    return u'{' + quoted.join(u',') + u'}';
}

struct Found {
    std::optional<QString> own; // the section's row, its translation possibly empty
    QString other;              // the best translation from another section
    bool otherIsCopy = true;
    QString otherSection;
};

// Another section's translation replaces a weaker one: a real translation before a copy of the text,
// then the first section by name, so the choice does not depend on the server's row order.
void offer(Found& f, const QString& code, const QString& txt, const QString& section) {
    if (txt.isEmpty())
        return;
    const bool copy = txt == code;
    const bool better =
        f.other.isEmpty() || (f.otherIsCopy && !copy) || (f.otherIsCopy == copy && section < f.otherSection);
    if (better) {
        f.other = txt;
        f.otherIsCopy = copy;
        f.otherSection = section;
    }
}

// A key as the object model writes it: 32 hexadecimal digits in groups, with or without braces.
bool isGuid(const QString& t) {
    static const QRegularExpression guid(QStringLiteral(
        "^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
    return guid.match(t).hasMatch();
}

// Digits with signs, separators and blanks only: an amount, a count or a number of a document.
bool isNumber(const QString& t) {
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9][0-9 .,]*%?$"));
    return number.match(t).hasMatch();
}

// Inside the caller's transaction a statement runs on a savepoint, so a failure stays its own.
// False when there is nothing to look up or the connection cannot take a statement now.
bool openSavepoint(db::Connection& connection, const QStringList& texts,
                   std::optional<db::Transaction>& savepoint) {
    if (texts.isEmpty() || !connection.isOpen())
        return false;
    try {
        const PGTransactionStatusType status = PQtransactionStatus(connection.handle());
        if (status == PQTRANS_INTRANS)
            savepoint.emplace(connection);
        else if (status != PQTRANS_IDLE)
            return false;
    } catch (const db::DbException&) {
        return false;
    }
    return true;
}

} // namespace

bool isLookedUp(const QString& text, SkipList list) {
    const QString t = trimmed(text);
    const QString upper = text.toUpper();
    if (t.isEmpty() || text.contains(u'\'') || isGuid(t) || isNumber(t))
        return false;
    for (const char* word : {"№", "ICO", "JPG", "PNG", "*", "=", "+", "-", "/", ",", ".", "%"})
        if (t == QString::fromUtf8(word))
            return false;
    for (const char* word : {"BACK", "DEL", "ENTER", "ESC", "NONE"})
        if (upper == QLatin1String(word))
            return false;
    if (text == QLatin1String("..."))
        return false;
    switch (list) {
    case SkipList::Component:
        return !IsDigits(text);
    case SkipList::Routine:
        return !IsDigits(text) && t != QLatin1String("X");
    case SkipList::Forms:
        return !IsFloatStr(text) && t != QLatin1String("BMP") && upper != QLatin1String("TAB");
    }
    return true;
}

std::optional<int> languageNumber(const QString& lang) {
    bool ok = false;
    const int number = trimmed(lang).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QHash<QString, QString> lookUp(db::Connection& connection, int language, const QString& section,
                               const QStringList& texts) {
    QHash<QString, QString> result;
    std::optional<db::Transaction> savepoint;
    if (!openSavepoint(connection, texts, savepoint))
        return result;

    // The whole section, and the rows the texts have in other sections.
    db::Query read(connection,
                   QStringLiteral("select Code, Txt, ClassID, ClassID = $2::text as Own from dbo.Lang "
                                  "where LangID = $1::integer and (ClassID = $2::text or md5(Code) = any "
                                  "(array(select md5(t) from unnest($3::text[]) as t)))"));
    read.setParams({Variant(language), Variant(section), Variant(textArray(texts))});
    if (!read.open())
        return result;
    QHash<QString, Found> found;
    found.reserve(texts.size());
    for (const QString& text : texts)
        found.insert(text, {});
    for (read.first(); !read.eof(); read.next()) {
        const QString code = read.value(0).toString();
        const auto it = found.find(code);
        if (it == found.end())
            continue;
        const QString txt = read.value(1).toString();
        if (read.value(3).toBool())
            it->own = txt;
        else
            offer(*it, code, txt, read.value(2).toString());
    }

    QStringList newCodes;
    QStringList newTexts;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (it->own) {
            const bool copy = it->own->isEmpty() || *it->own == it.key();
            result.insert(it.key(), copy && !it->otherIsCopy ? it->other : copy ? it.key() : *it->own);
        } else {
            newCodes << it.key();
            newTexts << (it->other.isEmpty() ? it.key() : it->other);
        }
    }
    if (!newCodes.isEmpty()) {
        db::Query add(connection, QStringLiteral("insert into dbo.Lang (LangID, ClassID, Code, Txt) "
                                                 "select $1::integer, $2::text, u.Code, u.Txt "
                                                 "from unnest($3::text[], $4::text[]) as u(Code, Txt) "
                                                 "on conflict do nothing"));
        add.setParams({Variant(language), Variant(section), Variant(textArray(newCodes)),
                       Variant(textArray(newTexts))});
        if (!add.exec())
            return result; // the texts found stand; the savepoint goes back
        for (qsizetype i = 0; i < newCodes.size(); ++i)
            result.insert(newCodes[i], newTexts[i]);
    }
    if (savepoint)
        savepoint->commit();
    return result;
}

QHash<QString, QString> find(db::Connection& connection, int language, const QStringList& texts) {
    QHash<QString, QString> result;
    std::optional<db::Transaction> savepoint;
    if (!openSavepoint(connection, texts, savepoint))
        return result;
    db::Query read(connection,
                   QStringLiteral("select Code, Txt from dbo.Lang where LangID = $1::integer "
                                  "and md5(Code) = any (array(select md5(t) from unnest($2::text[]) "
                                  "as t)) and Txt <> '' and Txt <> Code order by ClassID"));
    read.setParams({Variant(language), Variant(textArray(texts))});
    if (!read.open())
        return result;
    for (read.first(); !read.eof(); read.next()) {
        const QString code = read.value(0).toString();
        if (texts.contains(code) && !result.contains(code))
            result.insert(code, read.value(1).toString());
    }
    if (savepoint)
        savepoint->commit();
    return result;
}

} // namespace zelm::lang
