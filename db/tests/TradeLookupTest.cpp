// Trade lookups: prices of price types, batch kinds, quantities over two units, discount cards and the
// goods search of a document row.
#include "DbSession.h"

namespace zelm::dbtest {
namespace {

// Builds small sets of goods, batches, postings and cards in the database and checks what the
// pricing, counting, card and search functions return for them. The fixture's helpers write rows
// and hand back ids; the tests put those ids into tables of cases, and a loop runs the SQL for
// each case, compares the answer as text and names the failing case. Rows have to be written
// before the case tables are built, because the cases hold their ids. The constant none is SQL
// NULL, both as a parameter and as an expected answer.
const Value none;
// Well formed as an id but given to no object here, so a lookup with it runs and finds nothing
// instead of failing on the cast.
const std::string unknown = "7e1c2c1e-0000-4000-8000-000000000001";

class TradeLookupTest : public DbSession {
protected:
    // The column name is spliced into the statement because an identifier cannot be a bound
    // parameter; the value is bound, so none writes NULL.
    void set(const std::string& id, const std::string& column, const Value& v) {
        value("update dbo.Object set " + column + " = $2 where RowGuid = $1", {id, v});
    }
    // Table and column must belong together, such as VarIvl with IVL. This is a plain insert, so a
    // second call for the same owner and field breaks the unique key instead of replacing the
    // value.
    void attribute(const std::string& table, const std::string& column, const std::string& owner,
                   const std::string& field, const std::string& v) {
        value("insert into dbo." + table + " (MasterID, FieldName, " + column + ") values ($1, $2, $3)",
              {owner, field, v});
    }
    // Looks up an account that must already exist and creates nothing; a NULL answer becomes an
    // empty string.
    std::string account(const std::string& code) {
        return value("select dbo.ObjectID('ACCOUNT', $1::text)", {code}).value_or("");
    }
    // Inserts one batch and returns its id. The names in columns must match the values in more in
    // number and order, since the goods id is always put first as MasterID.
    std::string batch(const std::string& goods, const std::string& columns, const std::vector<Value>& more) {
        std::vector<Value> params{goods};
        params.insert(params.end(), more.begin(), more.end());
        std::string values = "$1";
        // Numbers one placeholder per parameter: two extra values give "$1, $2, $3".
        for (size_t i = 2; i <= params.size(); ++i)
            values += ", $" + std::to_string(i);
        return value("insert into dbo.Aso (MasterID, " + columns + ") values (" + values +
                         ") returning Rowguid",
                     params)
            .value_or("");
    }
    // Debit / credit of a posting: account with its first two analytics.
    void post(int type, const std::string& date, const std::string& dr, const Value& dr1, const Value& dr2,
              const std::string& cr, const Value& cr1, const std::string& sum, const std::string& qty,
              const Value& price) {
        // The parameters follow this helper's own argument order while the placeholders follow
        // that of SetAct: the type is $1 yet comes last, and the price, $10, stands before sum and
        // quantity. Adding or moving a parameter means renumbering both sides together.
        value(
            "select dbo.SetAct(3, null, null, null, 1, $2::timestamp, null, $3, $4, $5, null, $6, $7, null, "
            "null, $10::numeric, $8::numeric, $9::numeric, 0, null, 0, $1::integer)",
            {std::to_string(type), date, dr, dr1, dr2, cr, cr1, sum, qty, price});
    }
};

TEST_F(TradeLookupTest, PricesOfPriceTypes) {
    const std::string goods = object("GOODS", "TG1"), bare = object("GOODS", "TG2");
    set(goods, "Price", "10");
    const std::string dollar = object("RATEMONEY", "840");
    // One dollar costs 2 from the start of 2024 and type T3 is kept in currency 840, so the goods'
    // price of 10 becomes 10 / 2 = 5.
    value("insert into dbo.VarQiv (MasterID, DateStart, Price) values ($1, '2024-01-01', 2)", {dollar});
    attribute("VarIvl", "IVL", object("PRICETYPE", "T3"), "VALUTE", "840");
    const std::string s1 = object("STOCK", "TS1"), s2 = object("STOCK", "TS2");
    const std::string a41 = account("41"), a60 = account("60");
    // In each posting the sum divided by the quantity equals the price (50 / 5 = 10), so the
    // expected figures hold whichever of the two is read.
    post(310, "2024-01-10", a41, s1, goods, a60, none, "50", "5", "10");
    post(931, "2024-02-10", a41, s2, goods, a60, none, "60", "5", "12");
    post(312, "2024-03-01", a41, s1, goods, a60, none, "495", "5", "99"); // not from a supplier
    // The batch costs 8.5 and 7 differ from the goods' own price and from every receipt price, so
    // the number returned shows which source was used.
    const std::string own = batch(goods, "Code, Price", {"L1", "8.5"});
    const std::string foreign = batch(bare, "Code, Price", {"L2", "7"});

    struct Case {
        const char* what;
        Value type, date, stock, goods, series, price;
    };
    // With type 1 the batch's cost comes first, then the receipts. With no stock or date the
    // February receipt at 12 wins, being later than January's 10; naming the first stock brings
    // back 10, and a date of January 9 leaves nothing, hence NULL. The later posting at 99 must
    // never show up.
    const Case cases[] = {
        {"sale price: the goods' own", "2", none, none, goods, none, "10"},
        {"whatever the date, stock and batch", "0", "2024-03-01", s1, goods, own, "10"},
        {"in the type's currency at the date", "T3", "2024-03-01", none, goods, none, "5"},
        {"purchase: the batch's cost", "1", none, none, goods, own, "8.5"},
        {"purchase: a batch of other goods is not asked", "1", none, none, goods, foreign, "12"},
        {"purchase: receipts up to the date", " 1 ", "2024-01-31", none, goods, none, "10"},
        {"purchase: the stock's own receipt first", "1", none, s1, goods, none, "10"},
        {"purchase: nothing received yet", "1", "2024-01-09", none, goods, none, none},
        {"goods without a price", "2", none, none, bare, none, none},
        {"unknown goods", "2", none, none, unknown, none, none},
        {"no goods", "1", none, none, none, none, none},
    };
    // trim_scale drops trailing zeros, so the text does not depend on the scale of the numeric; a
    // missing price stays NULL and is not turned into 0.
    for (const Case& c : cases)
        EXPECT_EQ(value("select trim_scale(dbo.P_Price($1, $2, $3, $4, $5))::text",
                        {c.type, c.date, c.stock, c.goods, c.series}),
                  c.price)
            << c.what;
    // Price types given as numbers.
    EXPECT_EQ(value("select trim_scale(dbo.P_Price(1, null, null, $1, null))::text", {goods}), "12");
}

TEST_F(TradeLookupTest, BatchKindsFollowWhatTheBatchesCarry) {
    const std::string serial = object("SERNUM", "SN-1");
    struct Case {
        const char* what;
        std::vector<std::string> batches; // columns of one batch each: "SerID", "DateID", "" (none)
        bool barcode;
        Value kind;
    };
    // The cases fix the precedence: a serial number wins over a date and a barcode (1), a date
    // wins over a barcode (3), and a barcode counts only when the batches carry neither (2).
    const Case cases[] = {
        {"nothing", {""}, false, "0"},
        {"serial numbers", {"SerID", "DateID"}, true, "1"},
        {"validity dates", {"", "DateID"}, true, "3"},
        {"barcodes of its own", {""}, true, "2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Fresh goods for each case, so batches and barcodes of an earlier case cannot change the
        // kind.
        const std::string goods = object("GOODS", "TK" + std::to_string(++n));
        for (const std::string& column : c.batches) {
            if (column == "SerID")
                batch(goods, "SerID", {serial});
            else if (column == "DateID")
                batch(goods, "DateID", {"2025-06-30"});
            else
                batch(goods, "Code", {"L"});
        }
        if (c.barcode)
            value("insert into dbo.AsoBC (GoodsID, BarCode) values ($1, 'B' || $2::text)", {goods, goods});
        EXPECT_EQ(value("select dbo.GoodsAso($1)", {goods}), c.kind) << c.what;
    }
    // Unknown and missing goods give kind 0, not NULL.
    EXPECT_EQ(value("select dbo.GoodsAso($1)", {unknown}), "0");
    EXPECT_EQ(value("select dbo.GoodsAso(null)"), "0");
}

TEST_F(TradeLookupTest, QuantitiesOverTheGoodsTwoUnits) {
    // Creates a unit and, when a rate is given, its RATE value. The rate is spliced in as SQL, not
    // bound, so that an expression such as 1.0 / 3 is worked out by the database.
    const auto unit = [&](const std::string& code, const Value& rate) {
        const std::string id = object("MEASURE", code);
        if (rate)
            value("insert into dbo.VarFvl (MasterID, FieldName, FVL) values ($1, 'RATE', " + *rate + ")",
                  {id});
        return id;
    };
    const std::string piece = unit("T796", none);
    // All goods here share the piece as their first unit; without a second one no Measure_2 row is
    // written at all.
    const auto goods = [&](const std::string& code, const Value& second) {
        const std::string id = object("GOODS", code);
        attribute("VarRvl", "RVL", id, "MEASURE", piece);
        if (second)
            attribute("VarRvl", "RVL", id, "Measure_2", *second);
        return id;
    };
    const std::string box = goods("TBOX", unit("TBOX12", "12"));
    const std::string pack = goods("TPACK", unit("TPC20", "0.05"));
    const std::string third = goods("TTHIRD", unit("TPC3", "1.0 / 3"));
    const std::string plain = goods("TPLAIN", none);
    const std::string unrated = goods("TUNRATED", unit("TNORATE", none));

    struct Case {
        const char* what;
        std::string goods;
        const char *qty, *base, *second, *text;
    };
    // For a rate of 12, 25 splits into 2 boxes and 1 piece, and -25 gives both parts a minus. For
    // a rate below one the whole part stays in the first unit: 2.35 is 2 packs and 0.35 / 0.05 = 7
    // pieces. The text leaves out a zero second part, yet keeps a zero first part, as in 0/2.
    const Case cases[] = {
        {"boxes of 12", box, "25", "1", "2", "1/2"},
        {"whole boxes", box, "24", "0", "2", "0/2"},
        {"negative", box, "-25", "-1", "-2", "-1/-2"},
        {"pieces of a pack", pack, "2.35", "2", "7", "2/7"},
        {"whole packs", pack, "2", "2", "0", "2"},
        {"a third, kept to 7 decimals", third, "2.3333333", "2", "1", "2/1"},
        {"no second unit", plain, "2.5", "2.5", "0", "2.5"},
        {"a second unit without a rate", unrated, "3", "3", "0", "3"},
    };
    for (const Case& c : cases) {
        // The last column feeds both parts back into Count_0M and must return the starting
        // quantity. For the third, 2 + 1/3 comes back as 2.3333333, which holds only with rounding
        // to 7 decimals.
        const Result r = run("select trim_scale(dbo.Count_12M($1, null, $2, 1))::text, "
                             "trim_scale(dbo.Count_12M($1, null, $2, 2))::text, dbo.Count_12T($1, $2, null), "
                             "trim_scale(dbo.Count_0M($1::text, null, dbo.Count_12M($1, null, $2, 1), "
                             "dbo.Count_12M($1, null, $2, 2)))::text",
                             {c.goods, c.qty});
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.rows[0], (std::vector<Value>{c.base, c.second, c.text, c.qty})) << c.what;
    }
    // The id is also accepted in capitals and braces: 1 + 2 * 12 = 25, shown here with its full
    // scale of 7 decimals.
    EXPECT_EQ(value("select dbo.Count_0M(upper('{' || $1 || '}'), null, 1, 2)", {box}), "25.0000000");
    // Without a second unit the two parts are simply added: 2.5 + 1 = 3.5.
    EXPECT_EQ(value("select trim_scale(dbo.Count_0M($1, null, 2.5, 1))", {plain}), "3.5");
    // A goods code is not an id, and the answer is NULL, not an error. The same goes for a part
    // number other than 1 or 2 and for missing goods.
    EXPECT_EQ(value("select dbo.Count_0M('TBOX', null, 1, 2)"), none);
    EXPECT_EQ(value("select dbo.Count_12M($1, null, 25, 3)", {box}), none);
    EXPECT_EQ(value("select dbo.Count_12M(null, null, 25, 1)"), none);
    EXPECT_EQ(value("select dbo.Count_12T(null, 25, null)"), none);
}

TEST_F(TradeLookupTest, DiscountCardPercentageAndPoints) {
    const std::string card = object("DISCOUNT", "TK1");
    set(card, "Price", "7.555");
    set(card, "ValidTo", "2024-06-30");
    const std::string big = object("DISCOUNT", "TK2"), negative = object("DISCOUNT", "TK3");
    set(big, "Price", "150");
    set(negative, "Price", "-5");
    const std::string plain = object("DISCOUNT", "TK4"), goods = object("GOODS", "TG1");
    set(goods, "Price", "10");

    struct Percent {
        const char* what;
        Value card;
        const char* amount;
        Value date;
        Value percent;
    };
    // The percentage is rounded to 2 decimals and held between 0 and 100: 7.555 gives 7.56, 150
    // gives 100 and -5 gives 0. A missing date means today, which is past the card's last day, so
    // it gives 0 as well.
    const Percent percents[] = {
        {"the card's own, to 2 decimals", card, "0", "2024-03-15", "7.56"},
        {"whatever the amount", card, "100000", "2024-03-15", "7.56"},
        {"after the card's validity", card, "0", "2024-07-01", "0"},
        {"before it", card, "0", "1991-10-26", "0"},
        {"today", card, "0", none, "0"},
        {"at most 100", big, "0", "2024-03-15", "100"},
        {"at least 0", negative, "0", "2024-03-15", "0"},
        {"a card without a percentage", plain, "0", "2024-03-15", "0"},
        {"not a card", goods, "0", "2024-03-15", "0"},
        {"no card", none, "0", "2024-03-15", "0"},
    };
    for (const Percent& p : percents)
        EXPECT_EQ(value("select trim_scale(dbo.KroPrc($1, $2, $3))::text", {p.card, p.amount, p.date}),
                  p.percent)
            << p.what;

    const std::string bonus = account("62.Б");
    // Credit on the bonus account adds points and debit spends them: 40 - 15 = 25.
    post(100, "2024-03-10", account("75"), none, none, bonus, card, "40", "0", none);
    post(331, "2024-03-20 12:00", bonus, card, none, account("62"), none, "15", "0", none);
    struct Points {
        Value card, date;
        Value points;
    };
    // The whole day asked for is counted: the spending at noon on March 20 already lowers the
    // balance for that date.
    const Points points[] = {
        {card, "2024-03-09", "0"}, {card, "2024-03-10", "40"}, {card, "2024-03-20", "25"},
        {card, none, "25"},        {plain, "2024-03-20", "0"}, {none, "2024-03-20", "0"},
    };
    for (const Points& p : points)
        EXPECT_EQ(value("select trim_scale(dbo.KroSum($1, $2))::text", {p.card, p.date}), p.points)
            << p.date.value_or("today");
}

TEST_F(TradeLookupTest, GoodsSearchOfADocumentRow) {
    const std::string goods = object("GOODS", "TG-1"), other = object("GOODS", "TG-2");
    set(goods, "Price", "10");
    set(goods, "BarCode", "4600000000017");
    set(object("SIZE", "TXL"), "Title", "Очень большой");
    // The size is written in lower case to show that it is matched to TXL regardless of case and
    // returned as its title, while the colour comes back as stored.
    value(
        "insert into dbo.AsoBC (GoodsID, BarCode, SizeG, ColorG) values ($1, '4600000000024', 'txl', 'RED')",
        {goods});
    const std::string row = "7e1c2c1e-0000-4000-8000-000000000002";
    const std::string own =
        batch(goods, "Code, SerID, RowID, Price", {"L-1", object("SERNUM", "SN-001"), row, "8.5"});
    const std::string foreign = batch(other, "Code", {"L-2"});
    const std::string kind = object("VDC", "TV1");
    // Gives the document kind price type 1, used when the call names no type; with the own batch
    // that yields its cost of 8.5, not the goods' price of 10.
    attribute("VarMvl", "MVL", kind, "PRICETYPE", "1");

    struct Case {
        const char* what;
        Value kind, type, code, goods, series;
        const char* ext;
        std::vector<Value> found; // GoodsID, SeriesID, RowID, Price, San, Mode, Size, Color, Txt
    };
    // Mode tells how the goods were found: 1 by code or given id, 2 by barcode, 3 by serial
    // number, 0 not at all. A serial number is tried only with the last argument true, and then
    // also fills in the batch and its row. A miss is still one row, with zeros and a message that
    // repeats the code as given, quotes included.
    const Case cases[] = {
        {"an extra barcode",
         none,
         "2",
         "4600000000024",
         none,
         none,
         "f",
         {goods, none, none, "10", "1", "2", "Очень большой", "RED", ""}},
        {"the goods' barcode",
         none,
         "2",
         "4600000000017",
         none,
         none,
         "f",
         {goods, none, none, "10", "1", "2", none, none, ""}},
        {"the goods' code, any case",
         none,
         "2",
         " tg-1 ",
         none,
         none,
         "f",
         {goods, none, none, "10", "1", "1", none, none, ""}},
        {"a serial number only when asked",
         none,
         "2",
         "SN-001",
         none,
         none,
         "f",
         {none, none, none, "0", "0", "0", none, none, "Товар с кодом «SN-001» не найден"}},
        {"a serial number",
         none,
         "2",
         "sn-001",
         none,
         none,
         "t",
         {goods, own, row, "10", "1", "3", none, none, ""}},
        {"given goods and batch, priced by the kind's type",
         kind,
         none,
         none,
         goods,
         own,
         "f",
         {goods, own, row, "8.5", "1", "1", none, none, ""}},
        {"a batch of other goods is dropped",
         none,
         "2",
         none,
         goods,
         foreign,
         "f",
         {goods, none, none, "10", "1", "1", none, none, ""}},
        {"unknown goods",
         none,
         "2",
         none,
         unknown,
         none,
         "f",
         {none, none, none, "0", "0", "0", none, none, "Товар не найден"}},
        {"nothing to look for",
         none,
         "2",
         "  ",
         none,
         none,
         "t",
         {none, none, none, "0", "0", "0", none, none, "Не указан код товара"}},
        {"a code with quotes",
         none,
         "2",
         "x'; --",
         none,
         none,
         "t",
         {none, none, none, "0", "0", "0", none, none, "Товар с кодом «x'; --» не найден"}},
    };
    for (const Case& c : cases) {
        const Result r = run(
            "select BarCode, GoodsID, SeriesID, RowID, trim_scale(Price)::text, trim_scale(San)::text, Mode, "
            "Size, Color, Txt, Prc from dbo.GetGoods(310, $1, '2024-03-15', null, null, $2, $3, $4, $5, $6)",
            {c.kind, c.type, c.code, c.goods, c.series, c.ext});
        ASSERT_TRUE(r.ok) << r.message;
        // The row starts with the code exactly as passed, spaces included, and ends with Prc,
        // which is 0 as no card is given.
        std::vector<Value> expected{c.code};
        expected.insert(expected.end(), c.found.begin(), c.found.end());
        expected.push_back("0");
        EXPECT_EQ(r.rows[0], expected) << c.what;
    }
}

} // namespace
} // namespace zelm::dbtest
