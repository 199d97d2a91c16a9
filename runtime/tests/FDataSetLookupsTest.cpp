// Documents, goods, money and employee lookups. Routines whose rules live elsewhere are replaced inside
// the test's transaction by stand-ins that answer what reached them, so the arguments can be seen.
#include "FDataSetFixture.h"
#include "runtime/F_DataSet.h"

#include <QDate>
#include <functional>

namespace zelm::test {
namespace {

class LookupsTest : public FDataSetTest {
protected:
    // Replaces a routine for the length of the test.
    void standIn(const QString& drop, const QString& create) {
        exec(QStringLiteral("drop routine if exists ") + drop);
        exec(create);
    }
    // Makes an object of class VDC and hangs the type number (as text) and the active flag on it
    // as separate values. GetVdcIDDft chooses by these two values, so passing active = false
    // yields a kind that exists but is passed over as a default.
    QString kind(const QString& code, const QString& typeDoc, bool active = true) {
        const QString id = object("VDC", code, QStringLiteral("Вид ") + code);
        WriteMvl(Q_Var, id, "TYPEDOC", typeDoc);
        WriteLvl(Q_Var, id, "ACTIVEDOC", active);
        return id;
    }
    // A mid-month date, so that tests can put start and end dates on both sides of it, such as a
    // rate starting on 1 March or a card valid to 31 March.
    const Variant march = Variant::fromDate(QDate(2024, 3, 15));
};

// Each case leaves a key null or empty and expects the neutral value of that helper's return type:
// 0, null, an empty text or, for GetMsrRate, 1.
TEST_F(LookupsTest, EmptyKeysAnswerWithoutAStatement) {
    const Variant none = Variant::null();
    // Built from a default QString instead of Variant::null(), because a field left blank has to
    // count as no key just as a null does.
    const Variant blank(QString{});
    // A well-formed key for the remaining arguments, so that the neutral answer can only be due to
    // the null or blank one beside it.
    const Variant some("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    struct Case {
        const char* what;
        std::function<bool()> neutral;
    };
    // GetMsrRate answers 1 and not 0 because the rate is a multiplier: a missing unit must leave a
    // quantity as it is instead of wiping it out.
    const Case cases[] = {
        {"GetDocType", [&] { return GetDocType(dead, none) == 0; }},
        {"GetDocnum", [&] { return GetDocnum(dead, blank, 2024).isNull(); }},
        {"GetDocFileName", [&] { return GetDocFileName(dead, none).isEmpty(); }},
        {"GetDocTitle", [&] { return GetDocTitle(dead, blank).isEmpty(); }},
        {"GetVdcID", [&] { return GetVdcID(dead, none).isNull(); }},
        {"GetDocDllName", [&] { return GetDocDllName(dead, none).isEmpty(); }},
        {"CalcFormula", [&] { return CalcFormula(dead, none, some) == 0; }},
        {"GetGoodsPrice", [&] { return GetGoodsPrice(dead, 2, some, march, blank, some) == 0; }},
        {"GetAsoID", [&] { return GetAsoID(dead, none, "L1", "", march).isNull(); }},
        {"GetGoodsAso", [&] { return GetGoodsAso(dead, blank) == 0; }},
        {"GetMsrTitle", [&] { return GetMsrTitle(dead, none, some, 1).isEmpty(); }},
        {"GetMsrRate goods", [&] { return GetMsrRate(dead, none, some) == 1; }},
        {"GetMsrRate unit", [&] { return GetMsrRate(dead, some, blank) == 1; }},
        {"GetSizeTitle", [&] { return GetSizeTitle(dead, none).isNull(); }},
        {"GetColorTitle", [&] { return GetColorTitle(dead, blank).isNull(); }},
        {"GetCount12", [&] { return GetCount12(dead, none, 1, 5) == Variant(0); }},
        {"GetCount0M", [&] { return GetCount0M(dead, QString(), 1, 2) == 0; }},
        {"GetPriceValute", [&] { return GetPriceValute(dead, blank) == 0; }},
        {"GetAccountID", [&] { return GetAccountID(dead, none, "DBT").isNull(); }},
        {"GetAccountCode", [&] { return GetAccountCode(dead, none, "CRT").isNull(); }},
        {"GetKroSum", [&] { return GetKroSum(dead, none, march) == 0; }},
        {"GetKroPrc", [&] { return GetKroPrc(dead, none, 100, march) == 0; }},
        {"GetPersonTypeSalary", [&] { return GetPersonTypeSalary(dead, none, march).isNull(); }},
        {"GetPersonOccupation", [&] { return GetPersonOccupation(dead, blank, march).isNull(); }},
        {"GetPersonGra", [&] { return GetPersonGra(dead, none, march).isNull(); }},
        {"GetPersonPosition", [&] { return GetPersonPosition(dead, none, none).isNull(); }},
        {"GetPersonDepartment",
         [&] {
             // The kind is compared too, so a null fails here, although GetPersonGra and
             // GetPersonPosition do answer null for a missing person.
             const Variant d = GetPersonDepartment(dead, none, march);
             return d.kind() == Variant::Kind::Text && d.toString().isEmpty();
         }},
        {"GetPersonDepartmentTitle",
         [&] { return GetPersonDepartmentTitle(dead, 1, blank, march).isEmpty(); }},
    };
    for (const Case& c : cases) {
        // Starts as false, so a helper that throws fails both checks under its own name and the
        // loop still goes on to the next case.
        bool neutral = false;
        EXPECT_NO_THROW(neutral = c.neutral()) << c.what;
        EXPECT_TRUE(neutral) << c.what;
    }
}

// The helpers receive nothing but a row's id, so they have to find out for themselves which of the
// five tables holds it.
TEST_F(LookupsTest, DocumentsOfEveryHeaderTable) {
    const QString goods = kind("T310", "310");
    const QString cash = kind("T13", "13");
    const QString pay = kind("T73", "73");
    const QString card = kind("T70", "70");
    // A shift without a kind of its own has the default kind of its type.
    const QString shift = GetVdcIDDft(Q_Var, 350).toString();
    // The test creates no kind of type 350 and relies on the database having one. Without it the
    // Doc350 row would be compared with an empty id, so the test stops here.
    ASSERT_FALSE(shift.isEmpty());
    const Variant person(object("PERSON", "P1"));
    // In the insert text $1 stands for the kind and $2 for the person; a statement may leave out
    // both, but not use $2 without $1.
    struct Doc {
        QString table;
        QString insert;
        QString vdc;
        int type;
    };
    // Only the DocHeader and Doc01 rows carry a type number of their own. For HDP03 and RLS01 the
    // expected 73 and 70 are written nowhere but in the TYPEDOC of the kind, and the Doc350 row is
    // given neither kind nor type.
    const Doc docs[] = {
        {"DocHeader",
         "insert into dbo.DocHeader (VDCID, TypeDoc, DocNum, DocDate, Date_Up) values ($1::uuid, 310, 7, "
         "'2024-03-15 10:30', '2024-03-01') returning Rowguid",
         goods, 310},
        {"Doc01",
         "insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up) values ($1::uuid, 13, 8, "
         "'2024-03-16', "
         "'2024-03-01') returning Rowguid",
         cash, 13},
        {"HDP03",
         "insert into dbo.HDP03 (VDCID, DocNum, DocDate, Date_Up) values ($1::uuid, 9, '2024-03-17', "
         "'2024-03-01') "
         "returning RowGuid",
         pay, 73},
        {"Doc350", "insert into dbo.Doc350 (DocDate, Ord) values ('2024-03-18', 3) returning Rowguid", shift,
         350},
        {"RLS01",
         "insert into dbo.RLS01 (VdcID, Date_Up, PersonId) values ($1::uuid, '2024-03-01', $2::uuid) "
         "returning RowGuid",
         card, 70},
    };
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.table.toStdString());
        std::vector<Variant> params;
        // PostgreSQL rejects a statement that is given more parameters than its text refers to, so
        // a value is added only when its placeholder occurs. The kind goes in first to keep the
        // positions in line with $1 and $2.
        if (d.insert.contains("$1"))
            params.push_back(Variant(d.vdc));
        if (d.insert.contains("$2"))
            params.push_back(person);
        const QString id = value(d.insert, params).toString();
        // An empty id would make the lookups below give their neutral answers and hide the failed
        // insert. The assertion leaves the whole test, so the tables after this one are not tried.
        ASSERT_FALSE(id.isEmpty());
        EXPECT_EQ(GetDocType(Q_Var, id), d.type);
        EXPECT_EQ(GetVdcID(Q_Var, id).toString(), d.vdc);
        if (d.table == "DocHeader") {
            // The number as the row holds it: the numbering may have replaced the one written.
            const QString num =
                value("select DocNum::text from dbo.DocHeader where Rowguid = $1::uuid", {Variant(id)})
                    .toString();
            // The file name joins the kind's code, the number and the date as yyyyMMdd, and the
            // time 10:30 is dropped. With number 7 this is T310_7_20240315.
            EXPECT_EQ(GetDocFileName(Q_Var, id), "T310_" + num + "_20240315");
            // The title starts from the kind's title, "Вид T310", and not from its code, and
            // writes the date as dd.MM.yyyy.
            EXPECT_EQ(GetDocTitle(Q_Var, id), "Вид T310 № " + num + " от 15.03.2024");
        }
    }
    // A valid id that belongs to no row. Here the statements do run and find nothing, and the
    // answers must be the same as for an empty key.
    const Variant nothing("{00000000-0000-4000-8000-000000000000}");
    EXPECT_EQ(GetDocType(Q_Var, nothing), 0);
    EXPECT_TRUE(GetVdcID(Q_Var, nothing).isNull());
    EXPECT_EQ(GetDocFileName(Q_Var, nothing), "");
    EXPECT_EQ(GetDocTitle(Q_Var, nothing), "");
}

TEST_F(LookupsTest, FileNamesHoldOnlySafeCharacters) {
    // Three letters, a slash, three letters and a space make eight characters to be replaced, each
    // by one underscore. The digit 1 is kept and the ninth underscore is the separator before the
    // number.
    const QString k = kind("Наш/вид 1", "310");
    const QString id =
        value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) values ($1::uuid, 310, "
              "'2024-01-02', '2024-01-01') returning Rowguid",
              {Variant(k)})
            .toString();
    // The insert gives no DocNum, so the number in the middle is left open and only the two ends
    // of the name are checked.
    const QString name = GetDocFileName(Q_Var, id);
    EXPECT_TRUE(name.startsWith("________1_")) << name.toStdString();
    EXPECT_TRUE(name.endsWith("_20240102")) << name.toStdString();
}

// The default is the active kind with the lowest code. 9001 is lower but switched off, and 9002
// wins over 9010 although it was created later, so the order of creation plays no part.
TEST_F(LookupsTest, DefaultKindOfAType) {
    kind("9001", "9310", false);
    const QString ten = kind("9010", "9310");
    const QString two = kind("9002", "9310");
    EXPECT_EQ(GetVdcIDDft(Q_Var, 9310).toString(), two);
    EXPECT_TRUE(GetVdcIDDft(Q_Var, 9999).isNull());
    // Switching 9002 off between two calls must move the answer to 9010, which it could not do if
    // the first answer had been remembered.
    WriteLvl(Q_Var, two, "ACTIVEDOC", false);
    EXPECT_EQ(GetVdcIDDft(Q_Var, 9310).toString(), ten);
}

// The library named by the kind's own DLLID comes first; if that gives no name, the DLLID of the
// document type is used. The four kinds below cover a named library, a nameless one, no link at
// all and a type without an object.
TEST_F(LookupsTest, LibraryOfADocumentKind) {
    const QString own = object("CLASS_DLL", "OWN");
    // Gets no DLL_NAME on purpose: a link to it is present but leads to no file name.
    const QString none = object("CLASS_DLL", "NONE");
    const QString byType = object("CLASS_DLL", "BYTYPE");
    WriteMvl(Q_Var, own, "DLL_NAME", "Merrow.dll");
    WriteMvl(Q_Var, byType, "DLL_NAME", "Yarvel.dll");
    // A kind is tied to this object by value, not by id: the text 9062 in the kind's TYPEDOC
    // equals the code here.
    const QString type = object("TYPEDOC", "9062");
    WriteRvl(Q_Var, type, "DLLID", byType);

    const QString direct = kind("A", "9062");
    WriteRvl(Q_Var, direct, "DLLID", own);
    const QString fallback = kind("B", "9062");
    WriteRvl(Q_Var, fallback, "DLLID", none);
    const QString bare = kind("C", "9062");
    // The test creates no TYPEDOC object with code 9404, so neither step finds a library and the
    // answer is an empty text.
    const QString lost = kind("D", "9404");
    EXPECT_EQ(GetDocDllName(Q_Var, direct), "Merrow.dll");
    EXPECT_EQ(GetDocDllName(Q_Var, fallback), "Yarvel.dll");
    EXPECT_EQ(GetDocDllName(Q_Var, bare), "Yarvel.dll");
    EXPECT_EQ(GetDocDllName(Q_Var, lost), "");
}

TEST_F(LookupsTest, EventsReachTheJournalUnchanged) {
    standIn("dbo.SetEvent",
            "create procedure dbo.SetEvent(p_type integer, p_text text default null, "
            "p_object uuid default null) language sql as "
            "$$ insert into dbo.Events (Type, TextEvent, ObjID) values (p_type, p_text, p_object) $$");
    const QString doc = object("TESTDOC", "1");
    // Quotes and semicolons would end or split a statement if the text were pasted into it, and
    // the Cyrillic and Turkmen letters would show a loss in conversion.
    const QString error = QStringLiteral("Ошибка: 'кавычки'; точка с запятой; ňžşýäöüç");
    struct Case {
        Variant text, object;
    };
    // The four combinations of text and object, each present or null. Every one must leave a row,
    // and a null must arrive as null and not as an empty text.
    for (const Case& c : {Case{Variant::null(), Variant::null()}, Case{error, Variant::null()},
                          Case{Variant::null(), doc}, Case{error, doc}})
        LogEvent(Q_Var, 900, c.text, c.object);
    // In SQL a null operand makes the whole concatenation null, so both columns are turned into
    // '-' first. Ord brings the rows back in the order of the calls.
    db::Query rows(
        conn, QStringLiteral("select coalesce(TextEvent, '-') || '|' || coalesce(upper(ObjID::text), '-') "
                             "from dbo.Events where Type = 900 order by Ord"));
    ASSERT_TRUE(rows.open());
    QStringList got;
    for (; !rows.eof(); rows.next())
        got << rows.value(0).toString();
    // Cuts the braces off the 38-character id. PostgreSQL prints a uuid without braces and in
    // lower case, which is why the query applies upper() to its side.
    const QString id = doc.mid(1, 36);
    EXPECT_EQ(got, QStringList({"-|-", error + "|-", "-|" + id, error + "|" + id}));
}

TEST_F(LookupsTest, WithoutTheEventProcedureNothingIsLogged) {
    exec("drop routine if exists dbo.SetEvent");
    EXPECT_NO_THROW(LogEvent(Q_Var, 900, "текст", Variant::null()));
    // The count also needs a transaction that still works. PostgreSQL refuses further statements
    // after an error until a rollback, so the missing procedure must not leave the transaction in
    // a failed state.
    EXPECT_EQ(count("select count(*) from dbo.Events where Type = 900"), 0);
}

TEST_F(LookupsTest, GoodsUnitsBatchesSizesAndColours) {
    const QString piece = object("MEASURE", "T796", "шт");
    const QString box = object("MEASURE", "TBOX", "коробка");
    WriteFvl(Q_Var, box, "RATE", 12);
    // Has no RATE. It is not the goods' own unit either, and its rate still comes out as 1.
    const QString pack = object("MEASURE", "TPACK", "пачка");
    const QString goods = object("GOODS", "G1", "Чай");
    WriteRvl(Q_Var, goods, "MEASURE", piece);
    // Without a unit the title is that of the goods' MEASURE; a unit that is given takes
    // precedence, as the next line shows.
    EXPECT_EQ(GetMsrTitle(Q_Var, goods, Variant(), 1), "шт");
    EXPECT_EQ(GetMsrTitle(Q_Var, goods, box, 1), "коробка");
    EXPECT_EQ(GetMsrRate(Q_Var, goods, box), 12);
    EXPECT_EQ(GetMsrRate(Q_Var, goods, piece), 1);
    EXPECT_EQ(GetMsrRate(Q_Var, goods, pack), 1);

    object("SIZE", "XL", "Очень большой");
    // The size is stored as 'xl' while the SIZE object has the code XL, so the title below is
    // found only if case is ignored. No object is made for RED.
    const QString bc =
        value("insert into dbo.AsoBC (GoodsID, BarCode, SizeG, ColorG) values ($1::uuid, '4600000000017', "
              "'xl', 'RED') returning RowGuid",
              {Variant(goods)})
            .toString();
    // This batch has a code, a barcode row and a date, whereas the second one has only a code.
    // Each criterion used alone below can thus point to one batch.
    const QString lot = value("insert into dbo.Aso (MasterID, Code, BarID, DateID) values ($1::uuid, 'L-1', "
                              "$2::uuid, '2025-06-30') returning Rowguid",
                              {Variant(goods), Variant(bc)})
                            .toString();
    const QString other =
        value("insert into dbo.Aso (MasterID, Code) values ($1::uuid, 'L-2') returning Rowguid",
              {Variant(goods)})
            .toString();
    EXPECT_EQ(GetAsoID(Q_Var, goods, "l-1", Variant(), Variant()).toString(), lot);
    EXPECT_EQ(GetAsoID(Q_Var, goods, Variant(), "4600000000017", Variant()).toString(), lot);
    EXPECT_EQ(GetAsoID(Q_Var, goods, Variant(), Variant(), Variant::fromDate(QDate(2025, 6, 30))).toString(),
              lot);
    EXPECT_EQ(GetAsoID(Q_Var, goods, "L-2", Variant(), Variant()).toString(), other);
    // The criteria must all hold together: L-1 exists, but its date is 30 June, so asking for 1
    // July finds nothing.
    EXPECT_TRUE(GetAsoID(Q_Var, goods, "L-1", Variant(), Variant::fromDate(QDate(2025, 7, 1))).isNull());
    EXPECT_TRUE(GetAsoID(Q_Var, goods, "x'; --", Variant(), Variant()).isNull());

    // Takes the id of a barcode row directly or, on the next line, the id of a batch, from which
    // BarID leads to the same row.
    EXPECT_EQ(GetSizeTitle(Q_Var, bc).toString(), "Очень большой");
    EXPECT_EQ(GetSizeTitle(Q_Var, lot).toString(), "Очень большой");
    // With no colour object created by the test, the stored code itself is the answer. The batch
    // without a barcode row gives null.
    EXPECT_EQ(GetColorTitle(Q_Var, lot).toString(), "RED");
    EXPECT_TRUE(GetColorTitle(Q_Var, other).isNull());
}

TEST_F(LookupsTest, BatchKindsOfGoods) {
    const QString goods = object("GOODS", "G1");
    exec("insert into dbo.AsoBC (GoodsID, BarCode) values ($1::uuid, '4600000000017')", {Variant(goods)});
    EXPECT_EQ(GetGoodsAso(Q_Var, goods), 2);
    exec("drop routine if exists dbo.GoodsAso");
    EXPECT_EQ(GetGoodsAso(Q_Var, goods), 0);

    // Only a missing routine means "no batches"; other failures are the caller's to see.
    standIn("dbo.GoodsAso", "create function dbo.GoodsAso(p_goods uuid) returns integer language sql as "
                            "$$ select 1 / 0 $$");
    db::Transaction inner(conn);
    EXPECT_THROW(GetGoodsAso(Q_Var, goods), db::DbException);
}

TEST_F(LookupsTest, GoodsSearchGetsItsArgumentsAndAnswersItsOutputs) {
    // The arguments come back joined in the BarCode column. concat_ws skips nulls, so each
    // argument that may be null is first turned into the word 'null' to keep its place. p_series
    // is handed back in its own column, and p_goods is not echoed.
    standIn(
        "dbo.GetGoods",
        "create function dbo.GetGoods(p_typedoc integer, p_vdcid uuid, p_date date, p_stock uuid, p_hux "
        "uuid, "
        "p_typeprice text, p_barcode text, p_goods uuid, p_series uuid, p_ext boolean) "
        "returns table (BarCode text, GoodsID uuid, SeriesID uuid, RowID uuid, Price numeric(14, 4), "
        "San numeric(14, 7), Prc integer, Mode integer, Size text, Color text, Txt text) language sql as $$ "
        "select concat_ws('|', p_typedoc, coalesce(p_vdcid::text, 'null'), coalesce(p_date::text, 'null'), "
        "coalesce(p_stock::text, 'null'), coalesce(p_hux::text, 'null'), coalesce(p_typeprice, 'null'), "
        "coalesce(p_barcode, 'null'), p_ext), "
        "'6f9619ff-8b86-d011-b42d-00c04fc964ff'::uuid, p_series, null::uuid, 12.5, 3.25, 7, 2, 'XL', 'RED', "
        "'найден' $$");
    // The barcode goes in as an argument and comes back as a result, so the same variable later
    // holds the joined list.
    Variant barcode("46'00;");
    Variant goodsId, seriesId("{00000000-0000-4000-8000-000000000001}"), rowId, size, color;
    double price = 99, count = 99;
    int prc = 99, mode = 99;
    QString txt = "old";
    ExecGetGoods(Q_Var, 310, Variant(), march, Variant(QString()), Variant::null(), "2", barcode, goodsId,
                 seriesId, rowId, price, count, prc, mode, size, color, txt, false);
    // In order: type 310, no kind, the date, no stock, no p_hux, price type 2, the barcode with
    // its quote intact, and false for the last flag. The stock was passed as an empty text and has
    // to arrive as null.
    EXPECT_EQ(barcode.toString().toStdString(), "310|null|2024-03-15|null|null|2|46'00;|f");
    EXPECT_EQ(goodsId.toString(), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    EXPECT_EQ(seriesId.toString(), "{00000000-0000-4000-8000-000000000001}");
    EXPECT_TRUE(rowId.isNull());
    EXPECT_EQ(price, 12.5);
    EXPECT_EQ(count, 3.25);
    EXPECT_EQ(prc, 7);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(size.toString(), "XL");
    EXPECT_EQ(color.toString(), "RED");
    EXPECT_EQ(txt, "найден");

    Variant none;
    // The reverse selection: a stock is given while date, price type and barcode are missing, and
    // the flag is true. The null barcode must reach the routine as null.
    ExecGetGoods(Q_Var, 331, Variant(), Variant(), "{00000000-0000-4000-8000-000000000002}", Variant(),
                 Variant(), none, goodsId, seriesId, rowId, price, count, prc, mode, size, color, txt, true);
    EXPECT_EQ(none.toString().toStdString(),
              "331|null|null|00000000-0000-4000-8000-000000000002|null|null|null|t");
}

TEST_F(LookupsTest, GoodsSearchFindsAScannedBarcode) {
    const QString goods = object("GOODS", "G1");
    exec("update dbo.Object set Price = 12.5 where RowGuid = $1::uuid", {Variant(goods)});
    exec("insert into dbo.AsoBC (GoodsID, BarCode, SizeG, ColorG) values ($1::uuid, '4600000000024', 'XL', "
         "'RED')",
         {Variant(goods)});
    Variant barcode("4600000000024"), goodsId, seriesId, rowId, size, color;
    double price = 0, count = 0;
    int prc = 99, mode = 0;
    QString txt;
    ExecGetGoods(Q_Var, 331, Variant(), march, Variant(), Variant(), "2", barcode, goodsId, seriesId, rowId,
                 price, count, prc, mode, size, color, txt, false);
    EXPECT_EQ(goodsId.toString(), goods);
    EXPECT_TRUE(seriesId.isNull());
    EXPECT_EQ(price, 12.5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(prc, 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(size.toString(), "XL");
    EXPECT_EQ(color.toString(), "RED");
    EXPECT_EQ(txt, "");

    // The goods found stay in the row; a new code is searched for a row without goods.
    barcode = "0000";
    goodsId = Variant();
    ExecGetGoods(Q_Var, 331, Variant(), march, Variant(), Variant(), "2", barcode, goodsId, seriesId, rowId,
                 price, count, prc, mode, size, color, txt, false);
    // An unknown code is no error for the caller: the goods stay null, the quantity drops from 1
    // to 0 and the reason is given in txt.
    EXPECT_TRUE(goodsId.isNull());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(txt, "Товар с кодом «0000» не найден");
}

// A box holds 12, so 25 pieces are 2 boxes and 1 loose piece. Part 2 gives the boxes, part 1 the
// remainder, part 3 zero, and part 0 both as text with the remainder first, "1/2".
TEST_F(LookupsTest, QuantitiesInUnits) {
    const QString box = object("MEASURE", "TBOX", "коробка");
    WriteFvl(Q_Var, box, "RATE", 12);
    const QString goods = object("GOODS", "G1");
    WriteRvl(Q_Var, goods, "MEASURE_2", box);
    EXPECT_EQ(GetCount12(Q_Var, goods, 2, 25).toDouble(), 2);
    EXPECT_EQ(GetCount12(Q_Var, goods, 1, 25).toDouble(), 1);
    EXPECT_EQ(GetCount12(Q_Var, goods, 3, 25), Variant(0));
    EXPECT_EQ(GetCount12(Q_Var, goods, 0, 25).toString(), "1/2");
    // The way back: 1 loose piece plus 2 boxes of 12 is 25 again.
    EXPECT_EQ(GetCount0M(Q_Var, goods, 1, 2), 25);
}

TEST_F(LookupsTest, PricesOfGoods) {
    const QString goods = object("GOODS", "G1");
    exec("update dbo.Object set Price = 10 where RowGuid = $1::uuid", {Variant(goods)});
    const QString lot =
        value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L-1', 8.5) returning Rowguid",
              {Variant(goods)})
            .toString();
    // The code 840 ties this currency to the VALUTE of price type 93 below. Its rate of 2 starts
    // on 1 March 2024.
    const QString dollar = object("RATEMONEY", "840");
    exec("insert into dbo.VarQiv (MasterID, DateStart, Price) values ($1::uuid, '2024-03-01', 2)",
         {Variant(dollar)});
    WriteIvl(Q_Var, object("PRICETYPE", "93"), "VALUTE", 840);
    // Type 2 takes the 10 stored with the goods and type 1 the 8.5 stored with the batch, though
    // both calls get the same two ids.
    EXPECT_EQ(GetGoodsPrice(Q_Var, 2, Variant(), Variant(), goods, lot), 10);
    EXPECT_EQ(GetGoodsPrice(Q_Var, 1, Variant(), Variant(), goods, lot), 8.5);
    // The price of 10 divided by the rate of 2 gives 5. On 29 February, the day before the first
    // rate, there is nothing to divide by and the price stays 10.
    EXPECT_EQ(GetGoodsPrice(Q_Var, 93, Variant(), march, goods, Variant()), 5);
    EXPECT_EQ(GetGoodsPrice(Q_Var, 93, Variant(), Variant::fromDate(QDate(2024, 2, 29)), goods, Variant()),
              10);
    // Without a batch the batch price is 0; it does not fall back to the 10 of the goods.
    EXPECT_EQ(GetGoodsPrice(Q_Var, 1, Variant(), Variant(), goods, Variant()), 0);
}

TEST_F(LookupsTest, PriceTypesAndReasons) {
    const QString rub = object("PRICETYPE", "91");
    WriteIvl(Q_Var, rub, "VALUTE", 643);
    object("PRICETYPE", "A");
    // The code may come as text, as a number or with blanks and a leading zero: " 091 " is read as
    // 91. Codes that are not numbers give 0 instead of an error.
    EXPECT_EQ(GetPriceValute(Q_Var, "91"), 643);
    EXPECT_EQ(GetPriceValute(Q_Var, 91), 643);
    EXPECT_EQ(GetPriceValute(Q_Var, " 091 "), 643);
    EXPECT_EQ(GetPriceValute(Q_Var, "A"), 0);
    EXPECT_EQ(GetPriceValute(Q_Var, "99"), 0);

    const QString reason = object("PAYREASON", "R1");
    const QString debit = object("ACCOUNT", "T50");
    const QString credit = object("ACCOUNT", "T62.1");
    WriteRvl(Q_Var, reason, "DBT", debit);
    WriteRvl(Q_Var, reason, "CRT", credit);
    // The second argument names the link to follow, in either case. GetAccountCode goes one step
    // further, from the linked account to its code.
    EXPECT_EQ(GetAccountID(Q_Var, reason, "DBT").toString(), debit);
    EXPECT_EQ(GetAccountID(Q_Var, reason, "crt").toString(), credit);
    EXPECT_TRUE(GetAccountID(Q_Var, reason, "GROUP").isNull());
    EXPECT_EQ(GetAccountCode(Q_Var, reason, "DBT").toString(), "T50");
    EXPECT_EQ(GetAccountCode(Q_Var, reason, "CRT").toString(), "T62.1");
    EXPECT_TRUE(GetAccountCode(Q_Var, object("PAYREASON", "R2"), "DBT").isNull());
}

TEST_F(LookupsTest, MoneyRoutinesGetTheirArgumentsInOrder) {
    // The parameter types limit the drop to this one overload of GetRate; a bare name fails when
    // several routines share it.
    standIn("dbo.GetRate(integer, timestamp)",
            "create function dbo.GetRate(p_valute integer, p_date timestamp) returns double precision "
            "language sql as $$ select (p_valute + coalesce(extract(day from p_date), 0) / 100)::double "
            "precision $$");
    standIn("dbo.PulCur",
            "create function dbo.PulCur(p_v1 integer, p_curs double precision, p_amount numeric, "
            "p_v2 integer, p_date timestamp) returns numeric language sql as "
            "$$ select case when p_curs = 0 and p_date is null then p_amount * p_v1 + p_v2 end $$");
    // The case has no else branch, so a wrong date or a p_an2 or p_an3 that is not null gives null
    // instead of a number.
    const QString check =
        "returns numeric language sql as $$ select case when p_an2 is null and p_an3 is null "
        "and p_date = '2024-03-15' then p_valute * 1000 + p_mode + p_price end $$";
    const QString args =
        "(p_valute integer, p_unit uuid, p_an1 uuid, p_an2 uuid, p_an3 uuid, p_price numeric, "
        "p_date timestamp, p_mode integer) ";
    standIn("dbo.V_Pul", "create function dbo.V_Pul" + args + check);
    // replace() alters the string it is called on, so it works on a copy and check keeps the 1000
    // used for V_Pul.
    standIn("dbo.P_Pul", "create function dbo.P_Pul" + args + QString(check).replace("1000", "2000"));

    // 10 * 3 + 4 = 34, provided that the rate arrives as 0 and the date as null.
    EXPECT_EQ(ConvertCurrency(Q_Var, 3, 4, 10), 34);
    // 840 plus day 15 divided by 100 is 840.15. A missing date adds nothing, which gives 840 on
    // the next line.
    EXPECT_DOUBLE_EQ(GetValuteRate(Q_Var, 840, march), 840.15);
    EXPECT_DOUBLE_EQ(GetValuteRate(Q_Var, "840", Variant()), 840);
    const QString account = object("ACCOUNT", "T41");
    // 1 * 1000 + 5 - 1 = 1004. The empty text passed for p_an2 must have become null on the way.
    EXPECT_EQ(
        GetVPul(Q_Var, 1, account, Variant(), Variant(QString()), Variant::null(), -1, march, 5).toDouble(),
        1004);
    EXPECT_EQ(GetPPul(Q_Var, 0, account, Variant(), Variant(), Variant(), 0, march, 41).toDouble(), 41);
}

TEST_F(LookupsTest, DiscountCards) {
    const QString card = object("DISCOUNT", "K1");
    exec("update dbo.Object set Price = 7.5, ValidTo = '2024-03-31' where RowGuid = $1::uuid",
         {Variant(card)});
    // The answer is the card's Price as a percentage. The card is valid to 31 March, so a day
    // later it gives 0.
    EXPECT_EQ(GetKroPrc(Q_Var, card, 100, march), 7.5);
    EXPECT_EQ(GetKroPrc(Q_Var, card, 100, Variant::fromDate(QDate(2024, 4, 1))), 0);
    // Points credited to the card on the bonus account.
    exec("select dbo.SetAct(3, null, null, null, 1, '2024-03-10', null, dbo.ObjectID('ACCOUNT', '75'), null, "
         "null, null, dbo.TemaUnitID('A_62_B'), $1::uuid, null, null, null, 40, 0, 0, null, 0, 100)",
         {Variant(card)});
    // The 40 points are dated 10 March: they count on the 15th but not on the 9th. The posting
    // above looks up account 75 and theme A_62_B, which the test does not create.
    EXPECT_EQ(GetKroSum(Q_Var, card, march), 40);
    EXPECT_EQ(GetKroSum(Q_Var, card, Variant::fromDate(QDate(2024, 3, 9))), 0);
}

TEST_F(LookupsTest, FormulasGetTheirArguments) {
    standIn("dbo.Formula_Calc",
            "create function dbo.Formula_Calc(p_type uuid, p_row uuid) returns numeric "
            "language sql as $$ select case when p_row is null then 1.005 else 2.5 end $$");
    const QString type = object("KNU", "T100");
    // The result is rounded to two decimals. As a double 1.005 lies just below the half, so plain
    // rounding of the double would give 1.00 and not 1.01.
    EXPECT_EQ(CalcFormula(Q_Var, type, Variant()), 1.01);
    EXPECT_EQ(CalcFormula(Q_Var, type, type), 2.5);
}

TEST_F(LookupsTest, EmployeesAtADate) {
    const QString person = object("PERSON", "P1");
    const QString accounts = object("DEPARTMENT", "D1", "Бухгалтерия");
    const QString sales = object("DEPARTMENT", "D2", "Отдел продаж");
    const QString clerk = object("WorkPosition", "1", "Бухгалтер");
    const QString seller = object("WorkPosition", "2", "Продавец");
    // The department id also fills GraID and TypeSalaryID, and the position id also fills
    // TypeOccupationId. Two expected ids per move are therefore enough for five lookups.
    exec("insert into dbo.PersonMove (PersonID, DateStart, DepartmentId, CodePositionId, GraID, "
         "TypeOccupationId, "
         "TypeSalaryID) values ($1::uuid, '2023-01-10', $2::uuid, $3::uuid, $2::uuid, $3::uuid, $2::uuid), "
         "($1::uuid, '2024-02-01', $4::uuid, $5::uuid, $4::uuid, $5::uuid, $4::uuid)",
         {Variant(person), Variant(accounts), Variant(clerk), Variant(sales), Variant(seller)});
    struct Case {
        Variant date;
        QString department, position, title;
    };
    // The move in force is the last one that started on or before the date. 1 February 2024
    // already belongs to the second move, a null date means the latest one, and a date before the
    // first move gives empty answers.
    for (const Case& c :
         {Case{Variant::fromDate(QDate(2023, 6, 1)), accounts, clerk, "Бухгалтерия"},
          Case{march, sales, seller, "Отдел продаж"}, Case{Variant(), sales, seller, "Отдел продаж"},
          Case{Variant::fromDate(QDate(2024, 2, 1)), sales, seller, "Отдел продаж"},
          Case{Variant::fromDate(QDate(2022, 1, 1)), {}, {}, {}}}) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(GetPersonDepartment(Q_Var, person, c.date).toString(), c.department);
        EXPECT_EQ(GetPersonGra(Q_Var, person, c.date).toString(), c.department);
        EXPECT_EQ(GetPersonTypeSalary(Q_Var, person, c.date).toString(), c.department);
        EXPECT_EQ(GetPersonPosition(Q_Var, person, c.date).toString(), c.position);
        EXPECT_EQ(GetPersonOccupation(Q_Var, person, c.date).toString(), c.position);
        EXPECT_EQ(GetPersonDepartmentTitle(Q_Var, 1, person, c.date), c.title);
    }

    // Must come before the PERSONID link is written below, since it checks the answer for a user
    // tied to no person.
    EXPECT_TRUE(GetUserPersonID(Q_Var).isNull());
    // The user is found through the login of the session, so the database must already hold a
    // USERS object whose code is that name.
    const Variant me = value("select dbo.ObjectID('USERS', session_user::text)");
    ASSERT_FALSE(me.isNull());
    WriteRvl(Q_Var, me, "PERSONID", person);
    EXPECT_EQ(GetUserPersonID(Q_Var).toString(), person);
}

} // namespace
} // namespace zelm::test
