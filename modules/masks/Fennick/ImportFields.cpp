/*
 * Turns captions and cells into values under fixed keys and tells whether they are well formed.
 * The tables pair each key with its captions; meaningOf searches them in an order that depends on
 * the target, and readRow stores each recognised cell under the key found. checkRow then goes by
 * the key alone to choose between the number, date and length tests. Nothing here touches the
 * database, so whether a code exists is not decided here.
 */
#include "ImportFields.h"

#include <QDate>
#include <QRegularExpression>

namespace zelm::fennick {

namespace {

using Names = std::initializer_list<const char*>;

QStringList list(Names names) {
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromUtf8(n));
    return out;
}

// The captions are UTF-8 literals and the key is plain Latin, hence the two conversions in find.
// The list only refers to its strings' array, which lasts as long as the table it is written in.
struct Meaning {
    const char* key;
    Names captions;
};

// Code, title and photo first: they are recognised before a class's own names.
const Meaning common[] = {
    {"code", {"КОД", "CODE", "KODY"}}, {"title", {"НАИМЕНОВАНИЕ", "TITLE", "ADY"}}, {"photo", {"ФОТО"}}};
// Also the fallback for documents and opening balances, so a caption added here is recognised in
// those modes too.
const Meaning goods[] = {{"group", {"ГРУППА", "GROUP", "TOPAR"}},
                         {"barcode", {"БАРКОД", "BARCODE", "ШТРИХКОД"}},
                         {"related", {"РОДСТВЕННЫЕ КОДЫ"}},
                         {"price", {"ЦЕНА", "PRICE", "BAHA"}},
                         {"price2", {"ЦЕНА РОЗНИЧНАЯ"}},
                         {"price3", {"ЦЕНА ОПТОВАЯ"}},
                         {"measure", {"ЕДИНИЦА ИЗМЕРЕНИЕ", "ИЗМ."}},
                         {"box", {"КОЛИЧЕСТВО В КОРОБКЕ"}},
                         {"pack", {"КОЛИЧЕСТВО В УПАКОВКЕ"}},
                         {"model", {"МОДЕЛЬ", "MODEL"}},
                         {"producer", {"ПРОИЗВОДИТЕЛЬ"}}};
const Meaning contragent[] = {{"group", {"ГРУППА"}},
                              {"region", {"РАЙОН"}},
                              {"address", {"АДРЕС"}},
                              {"phone", {"ТЕЛЕФОН"}},
                              {"agent", {"ТОРГОВЫЙ АГЕНТ"}}};
// The holder's caption gives the same key as the common title, so the holder is written as the
// card object's title.
const Meaning discount[] = {{"cardtype", {"ТИП КАРТЫ"}},  {"title", {"ВЛАДЕЛЕЦ"}},
                            {"percent", {"ПРОЦЕНТ"}},     {"accum", {"НАКОПЛЕНИЯ"}},
                            {"address", {"АДРЕС"}},       {"phone", {"ТЕЛЕФОН"}},
                            {"birth", {"ДАТА РОЖДЕНИЯ"}}, {"contragent", {"КОНТРАГЕНТ"}}};
const Meaning rows[] = {{"quantity", {"КОЛИЧЕСТВО"}}, {"san1", {"КОЛИЧЕСТВО 1"}},
                        {"san2", {"КОЛИЧЕСТВО 2"}},   {"color", {"ЦВЕТ"}},
                        {"size", {"РАЗМЕР"}},         {"shelf", {"СРОК ГОДНОСТИ"}}};
// Address, phone and agent are repeated here because the fallback for a balance is the goods
// table, which has none of them.
const Meaning balance[] = {{"account", {"СЧЕТ"}},  {"stock", {"СКЛАД"}},   {"quantity", {"КОЛИЧЕСТВО"}},
                           {"debit", {"ДЕБЕТ"}},   {"credit", {"КРЕДИТ"}}, {"sum", {"СУММА"}},
                           {"address", {"АДРЕС"}}, {"phone", {"ТЕЛЕФОН"}}, {"agent", {"ТОРГОВЫЙ АГЕНТ"}}};

// The match is exact and case-sensitive, so "КОЛИЧЕСТВО 1" is not taken for "КОЛИЧЕСТВО", and a
// caption in lower case finds nothing.
template <size_t N> QString find(const Meaning (&table)[N], const QString& caption) {
    for (const Meaning& m : table)
        for (const char* c : m.captions)
            if (caption == QString::fromUtf8(c))
                return QString::fromLatin1(m.key);
    return {};
}

// Membership has two effects: readRow strips inner spaces from the value and checkRow demands a
// number. A new numeric key has to be added here to get both.
const QStringList numberKeys = {"price",    "price2", "price3", "box",   "pack",   "percent", "accum",
                                "quantity", "san1",   "san2",   "debit", "credit", "sum"};
// Values whose spaces mean nothing (codes, numbers).
bool packed(const QString& key) {
    return key == u"code" || numberKeys.contains(key);
}

} // namespace

// Each name offered must also stand in a table meaningOf searches for the same target; otherwise
// the user could choose a column that readRow then skips.
QStringList menuNames(const ImportTarget& target) {
    switch (target.mode) {
    case ImportMode::Class:
        if (target.classCode == u"GOODS")
            return list({"КОД", "НАИМЕНОВАНИЕ", "ГРУППА", "МОДЕЛЬ", "ПРОИЗВОДИТЕЛЬ", "БАРКОД",
                         "РОДСТВЕННЫЕ КОДЫ", "ЕДИНИЦА ИЗМЕРЕНИЕ", "КОЛИЧЕСТВО В КОРОБКЕ",
                         "КОЛИЧЕСТВО В УПАКОВКЕ", "ЦЕНА", "ЦЕНА РОЗНИЧНАЯ", "ЦЕНА ОПТОВАЯ", "ФОТО"});
        if (target.classCode == u"CONTRAGENT")
            return list(
                {"КОД", "НАИМЕНОВАНИЕ", "ГРУППА", "РАЙОН", "АДРЕС", "ТЕЛЕФОН", "ТОРГОВЫЙ АГЕНТ", "ФОТО"});
        if (target.classCode == u"DISCOUNT")
            return list({"КОД", "ВЛАДЕЛЕЦ", "ТИП КАРТЫ", "ПРОЦЕНТ", "НАКОПЛЕНИЯ", "АДРЕС", "ТЕЛЕФОН",
                         "ДАТА РОЖДЕНИЯ", "КОНТРАГЕНТ"});
        return list({"КОД", "НАИМЕНОВАНИЕ"});
    case ImportMode::OpeningBalance:
        return list({"СЧЕТ",
                     "КОД",
                     "НАИМЕНОВАНИЕ",
                     "ГРУППА",
                     "МОДЕЛЬ",
                     "ПРОИЗВОДИТЕЛЬ",
                     "БАРКОД",
                     "РОДСТВЕННЫЕ КОДЫ",
                     "ЕДИНИЦА ИЗМЕРЕНИЕ",
                     "КОЛИЧЕСТВО В КОРОБКЕ",
                     "КОЛИЧЕСТВО В УПАКОВКЕ",
                     "КОЛИЧЕСТВО",
                     "ЦЕНА",
                     "СКЛАД",
                     "ФОТО",
                     "СУММА",
                     "ДЕБЕТ",
                     "КРЕДИТ",
                     "АДРЕС",
                     "ТЕЛЕФОН",
                     "ТОРГОВЫЙ АГЕНТ"});
    case ImportMode::Document:
        break;
    }
    return list({"КОД",
                 "НАИМЕНОВАНИЕ",
                 "ГРУППА",
                 "МОДЕЛЬ",
                 "ПРОИЗВОДИТЕЛЬ",
                 "БАРКОД",
                 "ЦВЕТ",
                 "РАЗМЕР",
                 "РОДСТВЕННЫЕ КОДЫ",
                 "СРОК ГОДНОСТИ",
                 "ЕДИНИЦА ИЗМЕРЕНИЕ",
                 "КОЛИЧЕСТВО В КОРОБКЕ",
                 "КОЛИЧЕСТВО В УПАКОВКЕ",
                 "КОЛИЧЕСТВО",
                 "КОЛИЧЕСТВО 1",
                 "КОЛИЧЕСТВО 2",
                 "ЦЕНА",
                 "ЦЕНА РОЗНИЧНАЯ",
                 "ЦЕНА ОПТОВАЯ",
                 "ФОТО"});
}

// The more specific table goes first where two apply: for a balance "ДЕБЕТ" is found in balance,
// while "ЦЕНА" is not there and comes from goods as price.
QString meaningOf(const ImportTarget& target, const QString& caption) {
    QString key = find(common, caption);
    if (!key.isEmpty())
        return key;
    switch (target.mode) {
    case ImportMode::Class:
        if (target.classCode == u"GOODS")
            return find(goods, caption);
        if (target.classCode == u"CONTRAGENT")
            return find(contragent, caption);
        if (target.classCode == u"DISCOUNT")
            return find(discount, caption);
        return {};
    case ImportMode::OpeningBalance:
        key = find(balance, caption);
        return key.isEmpty() ? find(goods, caption) : key;
    case ImportMode::Document:
        key = find(rows, caption);
        return key.isEmpty() ? find(goods, caption) : key;
    }
    return {};
}

ImportRow readRow(const ImportTarget& target, const QStringList& captions, const QStringList& cells,
                  int line) {
    ImportRow row;
    row.line = line;
    // A row with fewer cells than captions simply lacks the last keys, and has() answers false for
    // them as it does for empty cells.
    for (int i = 0; i < captions.size() && i < cells.size(); ++i) {
        const QString key = meaningOf(target, captions[i]);
        if (key.isEmpty())
            continue;
        QString v = cells[i];
        // Spreadsheets may put a no-break space between thousands: "1 234,50" becomes "1234,50",
        // which readNumber accepts. Other texts keep their inner spaces.
        if (packed(key))
            v.remove(u' ').remove(QChar(0x00A0));
        else
            v = v.trimmed();
        row.values.insert(key, v);
    }
    return row;
}

bool readNumber(const QString& text, double* value) {
    // Accepts "12", "12,5", "-3." and ",5"; refuses "1e5", "+3" and "1,234.5", where both
    // separators appear.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!number.match(text).hasMatch())
        return false;
    QString t = text;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // On failure the target keeps what it held, so a caller can preset a default; a null pointer
    // asks for the check alone.
    if (ok && value)
        *value = v;
    return ok;
}

bool readDate(const QString& text, QDate* date) {
    static const char* forms[] = {"dd.MM.yyyy", "d.M.yyyy",   "dd/MM/yyyy", "d/M/yyyy",
                                  "yyyy-MM-dd", "dd-MM-yyyy", "dd.MM.yy",   "d.M.yy"};
    for (const char* f : forms) {
        QDate d = QDate::fromString(text, QString::fromLatin1(f));
        if (d.isValid()) {
            // Qt puts two-digit years in the 1900s: "01.02.24" is read as 1924 and moved to 2024,
            // while "01.02.85" stays 1985. Four-digit forms do not end in ".yy" and are left
            // alone.
            if (QString::fromLatin1(f).endsWith(QLatin1String(".yy")))
                d = d.addYears(d.year() < 1950 ? 100 : 0);
            if (date)
                *date = d;
            return true;
        }
    }
    return false;
}

// Stops at the first problem met. The hash has no fixed order, so which one is reported for a row
// with several may vary.
ImportReason checkRow(const ImportRow& row) {
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
        const QString& key = it.key();
        const QString& v = it.value();
        // An empty cell is well formed; whether the row may lack it is for ImportWriter::check to
        // say.
        if (v.isEmpty())
            continue;
        if (numberKeys.contains(key) && !readNumber(v, nullptr))
            return {QStringLiteral("«%1» — не число"), v};
        // Nine digits at most keep the value within the int it is later converted to.
        if (key == u"cardtype" && !QRegularExpression(QStringLiteral("^-?\\d{1,9}$")).match(v).hasMatch())
            return {QStringLiteral("тип карты «%1» — не целое число"), v};
        if ((key == u"shelf" || key == u"birth") && !readDate(v, nullptr))
            return {QStringLiteral("«%1» — дата в неизвестной форме"), v};
        // A title's 200 is also the length by which ImportWriter compares titles when it looks an
        // object up.
        const int limit = key == u"code" ? 50 : key == u"title" ? 200 : key == u"photo" ? 1000 : 255;
        if (v.size() > limit)
            return {QStringLiteral("текст длиннее %1 знаков"), QString::number(limit)};
    }
    return {};
}

} // namespace zelm::fennick
