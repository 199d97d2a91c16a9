/*
 * Creates a whole trading company in a database without postings: it plans goods, stocks,
 * counterparties, documents and payments in memory, loads them with COPY, writes the matching
 * postings and balances directly, and can then add the demo parts. generate does the work in one
 * transaction, with Session carrying the connection and the error text and Random feeding ids and
 * amounts from one seeded stream. Positions in the docs vector tie payments to what they settle,
 * so nothing may be removed from it once payments are added. Documents and postings are built from
 * the same lines, so a changed amount rule has to change in both.
 */
#include "Generator.h"

#include "DemoParts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace zelm::generator {
namespace {

using Field = std::optional<std::string>;

struct ResultCloser {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultCloser>;

// Holds one connection for both plain statements and COPY. Between copyBegin and copyEnd the
// connection is in COPY state, so exec must not be called there. The caller owns the connection
// and the error string, and both have to outlive the session.
class Session {
public:
    Session(PGconn* conn, std::string* error) : conn_(conn), error_(error) {}

    // A statement with parameters; null (and error set) on failure.
    PgResult exec(const std::string& sql, const std::vector<Field>& params = {}) {
        std::vector<const char*> values;
        for (const Field& p : params)
            values.push_back(p ? p->c_str() : nullptr);
        PgResult r(PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr,
                                nullptr, 0));
        const ExecStatusType st = PQresultStatus(r.get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            *error_ = PQresultErrorMessage(r.get());
            return nullptr;
        }
        return r;
    }

    // COPY ... FROM STDIN in text format: begin, rows, end.
    bool copyBegin(const std::string& sql) {
        PgResult r(PQexec(conn_, sql.c_str()));
        if (PQresultStatus(r.get()) != PGRES_COPY_IN) {
            *error_ = PQresultErrorMessage(r.get());
            return false;
        }
        buffer_.clear();
        return true;
    }
    // Adds one row to the buffer in COPY text format. Failures are not returned here: a failed
    // send is remembered in ok_ and reported by copyEnd, so a caller has to check copyEnd. The
    // fields must come in the column order of the COPY statement.
    void copyRow(std::initializer_list<Field> fields) {
        bool first = true;
        for (const Field& f : fields) {
            if (!first)
                buffer_ += '\t';
            first = false;
            // \N is NULL in COPY text, while an empty string writes nothing between the tabs and
            // stays an empty string.
            if (!f) {
                buffer_ += "\\N";
                continue;
            }
            for (char c : *f) {
                // A backslash before one of these characters makes COPY read it as data; a bare
                // tab or newline would end the field or the row.
                if (c == '\\' || c == '\t' || c == '\n' || c == '\r')
                    buffer_ += '\\';
                buffer_ += c;
            }
        }
        buffer_ += '\n';
        if (buffer_.size() > (1 << 20))
            flush();
    }
    bool copyEnd() {
        flush();
        // ok_ is tested first, so after a failed send no end marker goes out. It is never set back
        // to true, so later copies in the same session fail too.
        if (!ok_ || PQputCopyEnd(conn_, nullptr) != 1) {
            *error_ = PQerrorMessage(conn_);
            return false;
        }
        // Constraint and conversion errors in the rows show up in this result, not when the data
        // is sent.
        PgResult r(PQgetResult(conn_));
        const bool ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
        if (!ok)
            *error_ = PQresultErrorMessage(r.get());
        // libpq accepts no new command until PQgetResult has returned null, so what is left is
        // read and freed.
        while (PgResult rest{PQgetResult(conn_)}) {
        }
        return ok;
    }

private:
    void flush() {
        if (!buffer_.empty() && PQputCopyData(conn_, buffer_.data(), int(buffer_.size())) != 1)
            ok_ = false;
        buffer_.clear();
    }

    PGconn* conn_;
    std::string* error_;
    std::string buffer_;
    bool ok_ = true;
};

// Amounts are kept in hundredths as integers and written as exact decimals.
std::string money(int64_t cents) {
    char text[32];
    // The sign is written separately because integer division loses it for small amounts: -5 gives
    // a / 100 = 0 and a % 100 = 5, so the text is -0.05.
    const int64_t a = cents < 0 ? -cents : cents;
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(a / 100),
                  static_cast<long long>(a % 100));
    return text;
}

struct Day {
    int year, month, day;
    std::string text() const {
        char t[16];
        std::snprintf(t, sizeof t, "%04d-%02d-%02d", year, month, day);
        return t;
    }
    std::string monthKey() const { return Day{year, month, 1}.text(); }
    bool operator<(const Day& o) const {
        return std::tie(year, month, day) < std::tie(o.year, o.month, o.day);
    }
};

// Counts months from year 0, so that a shift over a year's end needs no special case: year 2024,
// month 1 and n = -1 give 24287, which is year 2023 and month 24287 % 12 + 1 = 12. The result is
// the first day of the month.
Day addMonths(int year, int month, int n) {
    const int index = year * 12 + (month - 1) + n;
    return Day{index / 12, index % 12 + 1, 1};
}

int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// n must not be negative, since the loop only carries forward. Day 25 of January plus 12 gives 37,
// then 37 - 31 = 6 in February.
Day addDays(Day d, int n) {
    d.day += n;
    while (d.day > daysIn(d.year, d.month)) {
        d.day -= daysIn(d.year, d.month);
        d = Day{addMonths(d.year, d.month, 1).year, addMonths(d.year, d.month, 1).month, d.day};
    }
    return d;
}

// One engine serves ids, dates, quantities and choices, so an extra or missing draw anywhere
// changes the values after it for the same seed.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    int64_t range(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(engine_); }
    bool chance(int percent) { return range(1, 100) <= percent; }
    // Version-4 shaped identifiers from the seeded stream, so the same options give the same rows.
    std::string uuid() {
        std::array<uint64_t, 2> v{engine_(), engine_()};
        // Sets the version digit, the first of the third group, to 4; the next line sets the top
        // two bits of the fourth group to binary 10, so that group starts with 8, 9, a or b.
        v[0] = (v[0] & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
        v[1] = (v[1] & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
        char t[40];
        std::snprintf(
            t, sizeof t, "%08llx-%04llx-%04llx-%04llx-%012llx", static_cast<unsigned long long>(v[0] >> 32),
            static_cast<unsigned long long>((v[0] >> 16) & 0xffff),
            static_cast<unsigned long long>(v[0] & 0xffff), static_cast<unsigned long long>(v[1] >> 48),
            static_cast<unsigned long long>(v[1] & 0xffffffffffffULL));
        return t;
    }

private:
    std::mt19937_64 engine_;
};

struct Object {
    std::string id, code;
};

struct Goods {
    std::string id, code;
    int64_t cost;  // purchase price, hundredths
    int64_t price; // sale price, hundredths
};

struct Line {
    std::string id;
    size_t goods;
    int64_t count;
};

// party indexes suppliers for types 310 and 23 and buyers for 330 and 13. Receipts and sales have
// lines and leave rowId empty; payments have rowId and paid and no lines. The opening document has
// neither, and its sum stays 0.
struct Document {
    std::string id;
    int type; // 310 receipt, 330 sale, 13 cash receipt, 23 bank payment, 100 opening balances
    Day date;
    int number = 0;
    size_t party = 0; // supplier or buyer
    size_t stock = 0;
    std::vector<Line> lines{};
    int64_t sum = 0;
    std::string rowId{}; // the single row of a payment
    size_t paid = 0;     // the document a payment settles (index)
};

// One posting row as the activation writes it.
struct Posting {
    std::string entry;
    int side = 0;
    int origin = 1;
    const Document* doc = nullptr;
    Field rowId;
    std::string unitCode, unit;
    Field un1Code, un1, un2Code, un2;
    std::string corCode, cor;
    Field cor1Code, cor1, cor2Code, cor2;
    int64_t debit = 0, credit = 0; // hundredths
    int64_t qtyDebit = 0, qtyCredit = 0;
    Field price;
};

// Names of the demo: a list's entries in turn, then again with a number once the list is used up.
std::string named(const std::vector<std::string>& list, size_t i) {
    const std::string& base = list[i % list.size()];
    return i < list.size() ? base : base + " " + std::to_string(i / list.size() + 1);
}

const std::vector<std::string> stockNames{"Основной склад",      "Склад «Ашхабад»", "Склад «Мары»",
                                          "Склад «Туркменабат»", "Склад «Дашогуз»", "Склад «Балканабат»"};
const std::vector<std::string> supplierNames{
    "ООО «Агроснаб»",     "«Ak Bugdaý» HJ",    "ООО «ТоргИнвест»", "«Türkmen Gurluşyk» HJ",
    "ЗАО «Восток-Трейд»", "«Altyn Gaýa» HJ",   "ИП Сапаров Д. М.", "ООО «Каспий Логистик»",
    "«Ýaşyl Ýaýla» HJ",   "ОАО «Мелькомбинат»"};
const std::vector<std::string> buyerNames{
    "ООО «Гулистан»",   "«Bereket» HJ",     "ИП Аннаева Г. Р.", "ООО «Мир продуктов»", "«Nusaý» dükany",
    "ИП Ковалёв С. А.", "«Lebap Söwda» HJ", "ООО «Дастархан»",  "ИП Мамедов Б. К.",    "«Ahal Azyk» HJ",
    "ООО «Сеть Рахат»", "ИП Оразова М. Т.", "«Merw Bazar» HJ",  "ООО «Хлебный дом»",   "ИП Петрова Е. В."};
const std::vector<std::string> goodsNames{
    "Мука пшеничная, 50 кг",   "Сахар-песок, 50 кг",    "Рис длиннозёрный, 25 кг",
    "Масло подсолнечное, 5 л", "Чай зелёный, 100 г",    "Макароны, 400 г",
    "Гречка, 800 г",           "Соль поваренная, 1 кг", "Томатная паста, 800 г",
    "Фасоль красная, 1 кг",    "Мыло хозяйственное",    "Стиральный порошок, 3 кг",
    "Вода минеральная, 1,5 л", "Сок яблочный, 1 л",     "Печенье овсяное, 300 г",
    "Конфеты «Ашхабад», 1 кг", "Хлопковое масло, 1 л",  "Тетрадь, 48 листов",
    "Ручка шариковая",         "Бумага офисная A4",     "Лампа светодиодная, 10 Вт",
    "Кабель медный, 100 м",    "Цемент М400, 50 кг",    "Краска белая, 3 кг",
    "Ковёр текинский, 2×3 м",  "Халат хлопковый",       "Полотенце махровое",
    "Посуда: пиала",           "Чайник фарфоровый",     "Казан чугунный, 10 л"};

} // namespace

Options recentOptions(int64_t postings, int months, int year, int month, int day) {
    Options o;
    o.postings = postings;
    o.months = std::max(months, 1);
    // The end month counts as one of the months, hence months - 1: 12 months ending in month 3 of
    // 2024 give index 24279, so the start is month 4 of 2023.
    const int index = year * 12 + (month - 1) - (o.months - 1);
    o.firstYear = index / 12;
    o.firstMonth = index % 12 + 1;
    o.lastYear = year;
    o.lastMonth = month;
    o.lastDay = day;
    o.demo = true;
    return o;
}

// Up to the commit a failure rolls everything back, the disabled triggers included, since ALTER
// TABLE is transactional in PostgreSQL. The database must already hold the accounts and document
// kinds looked up below, and no postings. The connection must not be inside a transaction, because
// this one begins and ends its own.
bool generate(PGconn* conn, const Options& o, Result* result, std::string* error) {
    Session s(conn, error);
    Random rnd(o.seed);
    if (!s.exec("begin"))
        return false;
    auto fail = [&] {
        PgResult(PQexec(conn, "rollback"));
        return false;
    };
    PgResult present = s.exec("select exists (select 1 from dbo.UnAct)");
    if (!present)
        return fail();
    if (std::string(PQgetvalue(present.get(), 0, 0)) == "t") {
        *error = "В базе уже есть проводки: компания создаётся только в пустой базе";
        return fail();
    }

    std::map<std::string, std::string> account;
    for (const char* code : {"41", "50", "51", "60", "62", "80", "90.1", "90.2"}) {
        PgResult r = s.exec("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = $1", {code});
        if (!r)
            return fail();
        // No row means a missing account and several an ambiguous code; either stops the run,
        // since the ids go into the postings.
        if (PQntuples(r.get()) != 1) {
            *error = std::string("В плане счетов нет счёта ") + code;
            return fail();
        }
        account[code] = PQgetvalue(r.get(), 0, 0);
    }
    std::map<int, std::string> kind;
    for (int type : {310, 330, 13, 23, 100}) {
        PgResult r = s.exec("select RowGuid from dbo.Object where ClassID = 'VDC' and Code = $1",
                            {std::to_string(type)});
        if (!r)
            return fail();
        if (PQntuples(r.get()) != 1) {
            *error = "Нет вида документа " + std::to_string(type);
            return fail();
        }
        kind[type] = PQgetvalue(r.get(), 0, 0);
    }

    // Sizes follow the number of postings asked for: a receipt row gives 2 postings, a sale row 4, a payment
    // 2; documents have 10 rows on average and three of four goods documents are sales. The dictionaries
    // follow the yearly volume, so a longer history of the same company has the same goods and
    // counterparties.
    const int64_t n = std::max<int64_t>(o.postings, 1000);
    const int months = std::max(o.months, 1);
    // 38 is about the postings per document: four documents make one receipt of 10 * 2 and three
    // sales of 10 * 4, 140 in all or 35 each, plus about 2.5 for payments. One million postings
    // over 12 months give 1000000 / 38 / 12 = 2192 documents a month. The minimum of four plans at
    // least one receipt and three sales.
    const int64_t perMonth = std::max<int64_t>(n / 38 / months, 4);
    const int64_t yearly = n * 12 / months;
    // For a million postings a year these give 5000 goods, 3 stocks, 200 suppliers and 1000
    // buyers. The smallest company gets 30 goods, 2 stocks, 5 suppliers and 10 buyers.
    const size_t goodsCount = size_t(std::clamp<int64_t>(yearly / 200, 30, 20000));
    const size_t stockCount = size_t(std::clamp<int64_t>(yearly / 1000000 + 2, 2, 12));
    const size_t supplierCount = size_t(std::clamp<int64_t>(yearly / 5000, 5, 500));
    // The demo scripts pick buyers at offsets 0 to 9, so the lower bound of 10 must not go down.
    const size_t buyerCount = size_t(std::clamp<int64_t>(yearly / 1000, 10, 5000));

    auto objects = [&](const char* prefix, size_t count, int width) {
        std::vector<Object> list;
        for (size_t i = 1; i <= count; ++i) {
            char code[32];
            // The prefix separates suppliers from buyers, which share the class CONTRAGENT, and
            // the demo scripts find buyers by the leading B. Width 2 turns 1 into W01; a longer
            // number isn't cut.
            std::snprintf(code, sizeof code, "%s%0*zu", prefix, width, i);
            list.push_back({rnd.uuid(), code});
        }
        return list;
    };
    const std::vector<Object> stocks = objects("W", stockCount, 2);
    const std::vector<Object> suppliers = objects("S", supplierCount, 4);
    const std::vector<Object> buyers = objects("B", buyerCount, 5);
    std::vector<Goods> goods;
    for (const Object& g : objects("G", goodsCount, 6)) {
        // Cost is 1.00 to 500.00. The sale price adds 30 percent and rounds down to a whole
        // hundredth: 101 gives 1313 / 10 = 131.
        const int64_t cost = rnd.range(100, 50000);
        goods.push_back({g.id, g.code, cost, cost * 13 / 10});
    }

    if (!s.copyBegin("copy dbo.Object (RowGuid, ClassID, Code, Title) from stdin"))
        return fail();
    auto title = [&](const char* plain, const std::vector<std::string>& names, size_t i) {
        return o.demo ? named(names, i) : plain + std::to_string(i + 1);
    };
    for (size_t i = 0; i < stocks.size(); ++i)
        s.copyRow({stocks[i].id, "STOCK", stocks[i].code, title("Склад ", stockNames, i)});
    for (size_t i = 0; i < suppliers.size(); ++i)
        s.copyRow({suppliers[i].id, "CONTRAGENT", suppliers[i].code, title("Поставщик ", supplierNames, i)});
    for (size_t i = 0; i < buyers.size(); ++i)
        s.copyRow({buyers[i].id, "CONTRAGENT", buyers[i].code, title("Покупатель ", buyerNames, i)});
    for (size_t i = 0; i < goods.size(); ++i)
        s.copyRow({goods[i].id, "GOODS", goods[i].code, title("Товар ", goodsNames, i)});
    if (!s.copyEnd() || !s.exec("analyze dbo.Object"))
        return fail();

    // Documents: the opening balances in the month before the first one, then every month's receipts and
    // sales with the payments that follow them.
    std::vector<Document> docs;
    const Day first = addMonths(o.firstYear, o.firstMonth, 0);
    const Day end = addMonths(o.firstYear, o.firstMonth, months);
    const Day before = addMonths(o.firstYear, o.firstMonth, -1);
    // The opening document must stay at index 0: the sort, the removal of empty documents and the
    // payment loop skip it by starting at 1. It is dated on the last day before the history.
    docs.push_back({rnd.uuid(), 100, Day{before.year, before.month, daysIn(before.year, before.month)}});
    const int64_t openingCount = 100;
    // The demo's last day; past it no document is dated.
    const std::optional<Day> last =
        o.lastYear > 0 ? std::optional<Day>(Day{o.lastYear, o.lastMonth, o.lastDay}) : std::nullopt;
    for (int m = 0; m < months; ++m) {
        const Day month = addMonths(first.year, first.month, m);
        int lastDayOfMonth = daysIn(month.year, month.month);
        // Only the month the history ends in is shortened; the clamp keeps the bound between 1 and
        // the month's real length.
        if (last && last->year == month.year && last->month == month.month)
            lastDayOfMonth = std::clamp(last->day, 1, lastDayOfMonth);
        for (int64_t k = 0; k < perMonth; ++k) {
            Document d{rnd.uuid(), k % 4 == 0 ? 310 : 330,
                       Day{month.year, month.month, int(rnd.range(1, lastDayOfMonth))}};
            d.stock = size_t(rnd.range(0, int64_t(stocks.size()) - 1));
            d.party = size_t(rnd.range(0, int64_t(d.type == 310 ? suppliers.size() : buyers.size()) - 1));
            const int64_t lines = rnd.range(1, 19);
            for (int64_t l = 0; l < lines; ++l) {
                const size_t g = size_t(rnd.range(0, int64_t(goods.size()) - 1));
                const int64_t count = d.type == 310 ? rnd.range(5, 60) : rnd.range(1, 8);
                d.lines.push_back({rnd.uuid(), g, count});
                d.sum += count * (d.type == 310 ? goods[g].cost : goods[g].price);
            }
            docs.push_back(std::move(d));
        }
    }
    // Sales take no more than the stock holds at the end of their day, so every issue is covered by the
    // goods' single price cell and its cost is count times that price.
    {
        std::vector<size_t> order(docs.size() - 1);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i + 1;
        // Within a day receipts come before sales because 310 is less than 330, so goods received
        // that day can be sold that day. The stable sort keeps equal documents in the order they
        // were made, which keeps the outcome the same for the same seed.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (docs[a].date < docs[b].date || docs[b].date < docs[a].date)
                return docs[a].date < docs[b].date;
            return docs[a].type < docs[b].type;
        });
        std::map<std::pair<size_t, size_t>, int64_t> stock;
        for (size_t i : order) {
            Document& d = docs[i];
            d.sum = 0;
            std::vector<Line> kept;
            for (Line l : d.lines) {
                // A stock and goods pair starts from the opening quantity the first time it is
                // met, which must agree with the opening postings.
                auto it = stock.try_emplace({d.stock, l.goods}, openingCount).first;
                // With 3 left, a sale of 8 is cut to 3; the next sale of the same goods gets 0 and
                // loses its row, until a receipt adds stock.
                if (d.type == 330)
                    l.count = std::min(l.count, it->second);
                if (l.count <= 0)
                    continue;
                it->second += d.type == 310 ? l.count : -l.count;
                d.sum += l.count * (d.type == 310 ? goods[l.goods].cost : goods[l.goods].price);
                kept.push_back(l);
            }
            d.lines = std::move(kept);
        }
        // A sale whose rows were all dropped goes away. This has to happen before payments exist,
        // because Document::paid holds positions that a removal would shift. begin() + 1 spares
        // the opening document, which has no rows either.
        docs.erase(
            std::remove_if(docs.begin() + 1, docs.end(), [](const Document& d) { return d.lines.empty(); }),
            docs.end());
    }
    // Taken before the loop, which appends payments to the same vector; otherwise payments would
    // be paid in turn.
    const size_t goodsDocs = docs.size();
    // Every document is paid within a few days, a third of the sales in two instalments; what falls after the
    // last month stays open.
    for (size_t i = 1; i < goodsDocs; ++i) {
        // Copies: appending payments moves the documents.
        const int type = docs[i].type;
        const size_t party = docs[i].party;
        const int parts = type == 330 && rnd.chance(33) ? 2 : 1;
        int64_t left = docs[i].sum;
        Day when = docs[i].date;
        for (int part = parts; part > 0; --part) {
            // Each instalment counts on from the one before, so the second is never earlier than
            // the first.
            when = addDays(when, int(rnd.range(0, 12)));
            Document p{rnd.uuid(), type == 310 ? 23 : 13, when};
            p.party = party;
            p.paid = i;
            // The last part takes what is left, so the parts add up to the document: 101 splits
            // into 50 and 51.
            p.sum = part == 1 ? left : left / 2;
            left -= p.sum;
            p.rowId = rnd.uuid();
            // end is excluded and the last day included. A payment past either isn't stored,
            // though its draws were taken, and the document stays unpaid by that part.
            if (when < end && (!last || !(*last < when)))
                docs.push_back(std::move(p));
        }
    }

    // Numbers as the server hands them out: per kind and year, in the order the documents are written.
    std::map<std::pair<int, int>, int> counter;
    // DocHeader and Doc01 are loaded without a number, so this count has to match the server's:
    // receipts and sales first, then the opening and the payments, just as the two copies run. A
    // changed order would give postings a DocNum other than their document's.
    auto number = [&](Document& d) { d.number = ++counter[{d.type, d.date.year}]; };
    for (Document& d : docs)
        if (d.type == 310 || d.type == 330)
            number(d);
    for (Document& d : docs)
        if (d.type != 310 && d.type != 330)
            number(d);

    if (!s.copyBegin(
            "copy dbo.DocHeader (Rowguid, VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID, DocSum) "
            "from stdin"))
        return fail();
    for (const Document& d : docs)
        if (d.type == 310 || d.type == 330)
            s.copyRow({d.id, kind[d.type], std::to_string(d.type), d.date.text(), d.date.text(),
                       d.type == 310 ? suppliers[d.party].id : buyers[d.party].id, stocks[d.stock].id,
                       money(d.sum)});
    if (!s.copyEnd())
        return fail();
    if (!s.copyBegin(
            "copy dbo.DocAction (RowGuid, MasterID, Ord, Cor_2_ID, Cor_2, CountAction, SumAction, Price) "
            "from stdin"))
        return fail();
    for (const Document& d : docs) {
        int ord = 0;
        for (const Line& l : d.lines) {
            const int64_t price = d.type == 310 ? goods[l.goods].cost : goods[l.goods].price;
            s.copyRow({l.id, d.id, std::to_string(++ord), goods[l.goods].id, goods[l.goods].code,
                       std::to_string(l.count), money(l.count * price), money(price)});
        }
    }
    if (!s.copyEnd())
        return fail();
    // The demo's cash documents also name in their header the cash or bank account, the counterparty and
    // the account it is settled on, as the forms fill them; their postings come from their rows.
    if (!s.copyBegin("copy dbo.Doc01 (Rowguid, VDCID, TYPEDOC, DocDate, Date_Up, DocSum, UnitID, Unit, "
                     "Un_1_ID, CorID, Cor, Cor_1_ID) from stdin"))
        return fail();
    for (const Document& d : docs) {
        if (d.type == 310 || d.type == 330)
            continue;
        // Without demo these six fields stay empty and go in as NULL, as they do for the opening
        // document either way.
        Field unitId, unit, un1, corId, cor, cor1;
        if (o.demo && d.type == 13)
            unitId = account["50"], unit = "50", corId = account["62"], cor = "62", cor1 = buyers[d.party].id;
        else if (o.demo && d.type == 23)
            unitId = account["60"], unit = "60", un1 = suppliers[d.party].id, corId = account["51"],
            cor = "51";
        s.copyRow({d.id, kind[d.type], std::to_string(d.type), d.date.text(), d.date.text(), money(d.sum),
                   unitId, unit, un1, corId, cor, cor1});
    }
    if (!s.copyEnd())
        return fail();
    if (!s.copyBegin(
            "copy dbo.Doc02 (RowGuid, MasterID, Ord, UnitID, Un_1_ID, Un_2_ID, CorID, Cor_1_ID, Cor_2_ID, "
            "Sum_2) from stdin"))
        return fail();
    // One row per payment, with the settled document as the last analytic. For type 13 the debit
    // is account 50 and the buyer stands on the corresponding side; for type 23 the debit is
    // account 60 with the supplier, and 51 corresponds. The opening document gets no row.
    for (const Document& d : docs) {
        if (d.type == 13)
            s.copyRow({d.rowId,
                       d.id,
                       "1",
                       account["50"],
                       {},
                       {},
                       account["62"],
                       buyers[d.party].id,
                       docs[d.paid].id,
                       money(d.sum)});
        else if (d.type == 23)
            s.copyRow({d.rowId,
                       d.id,
                       "1",
                       account["60"],
                       suppliers[d.party].id,
                       docs[d.paid].id,
                       account["51"],
                       {},
                       {},
                       money(d.sum)});
    }
    if (!s.copyEnd())
        return fail();

    for (const char* table : {"dbo.DocHeader", "dbo.DocAction", "dbo.Doc01", "dbo.Doc02", "dbo.DocCounter"})
        if (!s.exec(std::string("analyze ") + table))
            return fail();

    // The postings, staged and then written a month per statement.
    if (!s.exec(
            "create temporary table gen_unact (seq bigint, EntryID uuid, Side smallint, Origin smallint, "
            "SourceID uuid, RowID uuid, VDCID uuid, Vdc text, TypeDoc integer, DocNum integer, DocDate "
            "timestamp, "
            "Date_Up date, Unit citext, UnitID uuid, Un_1 citext, Un_1_ID uuid, Un_2 citext, Un_2_ID uuid, "
            "Cor citext, CorID uuid, Cor_1 citext, Cor_1_ID uuid, Cor_2 citext, Cor_2_ID uuid, Pul_D_A "
            "numeric, "
            "Pul_C_A numeric, San_D_A numeric, San_C_A numeric, Price numeric, TypePay integer) on commit "
            "drop"))
        return fail();
    // No column list, so write must give its fields in exactly the order of the create statement.
    if (!s.copyBegin("copy gen_unact from stdin"))
        return fail();
    int64_t seq = 0;
    // Writes one posting row, taking the document's fields from p.doc. A row with side 0 gets no
    // entry id; the pair check leaves it out, so it needs no mirror.
    auto write = [&](const Posting& p) {
        const Document& d = *p.doc;
        s.copyRow({std::to_string(++seq),
                   p.side ? Field(p.entry) : Field(),
                   std::to_string(p.side),
                   std::to_string(p.origin),
                   d.id,
                   p.rowId,
                   kind[d.type],
                   std::to_string(d.type),
                   std::to_string(d.type),
                   std::to_string(d.number),
                   d.date.text(),
                   d.date.monthKey(),
                   p.unitCode,
                   p.unit,
                   p.un1Code,
                   p.un1,
                   p.un2Code,
                   p.un2,
                   p.corCode,
                   p.cor,
                   p.cor1Code,
                   p.cor1,
                   p.cor2Code,
                   p.cor2,
                   money(p.debit),
                   money(p.credit),
                   std::to_string(p.qtyDebit),
                   std::to_string(p.qtyCredit),
                   p.price,
                   d.type == 13 || d.type == 23 ? Field("0") : Field()});
        ++result->postings;
    };
    // An entry is a pair of mirror rows: debit cell (code, id, analytics), credit cell, amount, quantity.
    struct Cell {
        std::string code, id;
        Field c1{}, a1{}, c2{}, a2{};
    };
    // The quantity stays on the goods side, as the activation writes it.
    auto entry = [&](const Document& d, const Field& row, const Cell& dr, const Cell& cr, int64_t amount,
                     int64_t qty, const Field& price) {
        const bool drGoods = dr.code == "41", crGoods = cr.code == "41";
        Posting p;
        p.entry = rnd.uuid();
        p.doc = &d;
        p.rowId = row;
        p.price = price;
        p.side = 1;
        p.unitCode = dr.code, p.unit = dr.id, p.un1Code = dr.c1, p.un1 = dr.a1, p.un2Code = dr.c2,
        p.un2 = dr.a2;
        p.corCode = cr.code, p.cor = cr.id, p.cor1Code = cr.c1, p.cor1 = cr.a1, p.cor2Code = cr.c2,
        p.cor2 = cr.a2;
        // A receipt debits 41, so its debit row has the quantity and the mirror has 0; the cost of
        // a sale credits 41, so the debit row has 0 and the mirror has the quantity. With no goods
        // on either side both rows take qty, and the calls below pass 0 there.
        p.debit = amount, p.qtyDebit = drGoods || !crGoods ? qty : 0;
        write(p);
        p.side = 2;
        // The mirror keeps entry, document, row and price; account and corresponding account
        // change places with their analytics, and the amount moves to the credit.
        std::swap(p.unitCode, p.corCode), std::swap(p.unit, p.cor), std::swap(p.un1Code, p.cor1Code);
        std::swap(p.un1, p.cor1), std::swap(p.un2Code, p.cor2Code), std::swap(p.un2, p.cor2);
        p.debit = 0, p.qtyDebit = 0, p.credit = amount, p.qtyCredit = crGoods || !drGoods ? qty : 0;
        write(p);
    };
    auto single = [&](const Document& d, const Cell& cell, int64_t debit, int64_t credit, int64_t qty,
                      const Field& price) {
        // An opening balance has no corresponding account: the cell names its own account on both
        // sides, and Side and Origin are 0.
        Posting p;
        p.side = 0;
        p.origin = 0;
        p.doc = &d;
        p.price = price;
        p.unitCode = p.corCode = cell.code;
        p.unit = p.cor = cell.id;
        p.un1Code = cell.c1, p.un1 = cell.a1, p.un2Code = cell.c2, p.un2 = cell.a2;
        p.debit = debit, p.credit = credit, p.qtyDebit = qty;
        write(p);
    };
    const Cell c50{"50", account["50"]}, c51{"51", account["51"]}, c80{"80", account["80"]};
    const Cell c901{"90.1", account["90.1"]}, c902{"90.2", account["90.2"]};
    auto goodsCell = [&](size_t stock, size_t g) {
        return Cell{"41", account["41"], stocks[stock].code, stocks[stock].id, goods[g].code, goods[g].id};
    };
    // The document is the second analytic, so payments must pass the document they settle, not
    // themselves, for the debt to close in the same cell.
    auto partyCell = [&](const char* acc, const Object& party, const Document& d) {
        return Cell{acc, account[acc], party.code, party.id, std::to_string(d.number), d.id};
    };
    for (const Document& d : docs) {
        switch (d.type) {
        case 100: {
            // 50000000.00 of opening money on account 51. Goods at cost are added stock by stock,
            // and account 80 gets the total on the credit side, so it must come last for the
            // opening to balance. Two stocks with 30 goods make 60 goods rows and two others.
            int64_t total = 5000000000;
            single(d, c51, total, 0, 0, {});
            for (size_t w = 0; w < stocks.size(); ++w)
                for (size_t g = 0; g < goods.size(); ++g) {
                    single(d, goodsCell(w, g), openingCount * goods[g].cost, 0, openingCount,
                           money(goods[g].cost));
                    total += openingCount * goods[g].cost;
                }
            single(d, c80, 0, total, 0, {});
            break;
        }
        case 310:
            for (const Line& l : d.lines)
                entry(d, l.id, goodsCell(d.stock, l.goods), partyCell("60", suppliers[d.party], d),
                      l.count * goods[l.goods].cost, l.count, money(goods[l.goods].cost));
            break;
        case 330:
            // Two entries for each sale row: revenue at the sale price without quantity, then cost
            // at the purchase price with it. That makes the four postings the sizing counts on.
            for (const Line& l : d.lines) {
                entry(d, l.id, partyCell("62", buyers[d.party], d), c901, l.count * goods[l.goods].price, 0,
                      {});
                entry(d, l.id, c902, goodsCell(d.stock, l.goods), l.count * goods[l.goods].cost, l.count,
                      money(goods[l.goods].cost));
            }
            break;
        case 13:
            entry(d, d.rowId, c50, partyCell("62", buyers[d.party], docs[d.paid]), d.sum, 0, {});
            break;
        case 23:
            entry(d, d.rowId, partyCell("60", suppliers[d.party], docs[d.paid]), c51, d.sum, 0, {});
            break;
        }
    }
    if (!s.copyEnd())
        return fail();

    const std::string columns =
        "EntryID, Side, Origin, SourceID, RowID, VDCID, Vdc, TypeDoc, DocNum, DocDate, Date_Up, "
        "Unit, UnitID, Un_1, Un_1_ID, Un_2, Un_2_ID, Cor, CorID, Cor_1, Cor_1_ID, Cor_2, Cor_2_ID, "
        "Pul_D_A, Pul_C_A, San_D_A, San_C_A, Price, TypePay";
    // The ledger's statement triggers check pairs and keep balances cell by cell; for a whole company at
    // once it is far cheaper to write the postings bare, check the pairs in one pass and build every
    // balance from the postings with the routine the consistency check uses. Balances go in month by month,
    // as the ledger writes them, so that a month's rows sit together.
    for (const char* sql : {"alter table dbo.UnAct disable trigger unact_b_pair_insert",
                            "alter table dbo.UnAct disable trigger unact_c_saldo_insert"})
        if (!s.exec(sql))
            return fail();
    if (!s.exec("insert into dbo.UnAct (" + columns + ") select " + columns +
                " from gen_unact order by seq") ||
        !s.exec("analyze dbo.UnAct"))
        return fail();
    // Sides 1 and 2 look for each other through 3 - Side. A row counts as broken when its partner
    // is missing, has another account or document, or its debit differs from the partner's credit.
    PgResult unpaired =
        s.exec("select count(*) from dbo.UnAct t left join dbo.UnAct p on p.EntryID = t.EntryID and p.Side = "
               "3 - t.Side "
               "where t.Side <> 0 and (p.Ord is null or p.UnitID <> t.CorID or p.Pul_D_A <> t.Pul_C_A "
               "or p.Pul_C_A <> t.Pul_D_A or p.SourceID <> t.SourceID)");
    if (!unpaired)
        return fail();
    if (std::string(PQgetvalue(unpaired.get(), 0, 0)) != "0") {
        *error = "Созданные проводки не сходятся по парам";
        return fail();
    }
    // The triggers come back only after dbo.UnSaldo is filled. The select * depends on saldo_build
    // returning its columns in the order of the insert list.
    for (const char* sql : {"update dbo.SaldoHorizon set LastMonth = (select max(Date_Up) from dbo.UnAct)",
                            "insert into dbo.UnSaldo (Date_Up, UnitID, Unit, Un_1_ID, Un_1, Un_2_ID, Un_2, "
                            "Un_3_ID, Un_3, Price, "
                            "Pul_D_S, Pul_C_S, Pul_D_A, Pul_C_A, Pul_D_E, Pul_C_E, San_D_S, San_D_A, "
                            "San_C_A, San_D_E, CONTRAGENTID) "
                            "select * from dbo.saldo_build(null) order by Date_Up, UnitID",
                            "alter table dbo.UnAct enable trigger unact_b_pair_insert",
                            "alter table dbo.UnAct enable trigger unact_c_saldo_insert"})
        if (!s.exec(sql))
            return fail();
    // The documents are active with the postings just written; their activation trigger would post them
    // again.
    for (const char* sql : {"alter table dbo.DocHeader disable trigger docheader_closed",
                            "alter table dbo.Doc01 disable trigger doc01_closed",
                            "update dbo.DocHeader set Closed = true where not Closed and Rowguid in (select "
                            "SourceID from gen_unact)",
                            "update dbo.Doc01 set Closed = true where not Closed and Rowguid in (select "
                            "SourceID from gen_unact)",
                            "alter table dbo.DocHeader enable trigger docheader_closed",
                            "alter table dbo.Doc01 enable trigger doc01_closed"}) {
        // The activation triggers stay off from the first statement to the last, and gen_unact
        // limits the updates to documents written here; a failure in between brings the triggers
        // back through the rollback.
        if (!s.exec(sql))
            return fail();
    }
    const Day lastMonth =
        last ? Day{last->year, last->month, 1} : addMonths(first.year, first.month, months - 1);
    // The order matters: goods comes first because trade copies the groups it sets and plan reads
    // the units, and plan comes last because its balances sum the postings then in dbo.UnAct.
    if (o.demo)
        for (auto* fill : {fillDemoGoods, fillDemoPayroll, fillDemoPrinting, fillDemoReports, fillDemoRights,
                           fillDemoCards, fillDemoTrade, fillDemoDictionaries, fillDemoPlan})
            if (!fill(conn, lastMonth.year, lastMonth.month, error))
                return fail();
    PgResult counts = s.exec("select (select count(*) from dbo.UnSaldo), "
                             "(select count(*) from dbo.DocHeader) + (select count(*) from dbo.Doc01)");
    if (!counts)
        return fail();
    result->balances = std::stoll(PQgetvalue(counts.get(), 0, 0));
    result->documents = std::stoll(PQgetvalue(counts.get(), 0, 1));
    if (!s.exec("commit"))
        return fail();
    // The company is committed by now: a failure here returns false but leaves the data in place,
    // and a repeated call would stop at the check for existing postings.
    for (const char* table : {"dbo.UnAct", "dbo.UnSaldo", "dbo.DocHeader", "dbo.DocAction", "dbo.Doc01",
                              "dbo.Doc02", "dbo.Object"})
        if (!s.exec(std::string("analyze ") + table))
            return false;
    return true;
}

} // namespace zelm::generator
