/*
 * Builds a small ledger in the database and opens the ledger window on it. SetUp looks up the
 * accounts, creates the stock, the goods and two counterparties, then writes five documents in
 * date order. Each row's id goes into ids under a short key, and later steps read it back by that
 * key, so the order of the steps matters. The document helpers write a header with one line and
 * then activate it; openForm hands the form its dataset and session, and rows turns a dataset into
 * text for comparison.
 */
#include "GastrelFixture.h"

namespace zelm::test {

void GastrelTest::SetUp() {
    FDataSetTest::SetUp();
    // The accounts are looked up by code, not created, so the database must already hold this
    // chart.
    for (const char* code : {"41", "50", "60", "62", "80", "90.1", "90.2"})
        ids[QString::fromLatin1(code)] = account(QString::fromLatin1(code));
    ids[QStringLiteral("W")] =
        object(QStringLiteral("STOCK"), QStringLiteral("W"), QStringLiteral("Склад W"));
    ids[QStringLiteral("X")] =
        object(QStringLiteral("GOODS"), QStringLiteral("X"), QStringLiteral("Товар X"));
    ids[QStringLiteral("S")] =
        object(QStringLiteral("CONTRAGENT"), QStringLiteral("S"), QStringLiteral("Поставщик S"));
    ids[QStringLiteral("B")] =
        object(QStringLiteral("CONTRAGENT"), QStringLiteral("B"), QStringLiteral("Покупатель B"));

    // The opening document gets only a header here; its two postings are written directly with
    // SetAct below.
    ids[QStringLiteral("D1")] =
        value(
            QStringLiteral("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) values ($1::uuid, 100, "
                           "'2024-01-05', '2024-01-05') returning Rowguid::text"),
            {Variant(kind(100))})
            .toString();
    // Mode 1 puts 1000 on the debit of 50 and mode 2 puts 1000 on the credit of 80. The same
    // account id fills both the account and the correspondent, so each row posts an account
    // against itself.
    for (const auto& [code, mode] : {std::pair{"50", 1}, std::pair{"80", 2}})
        value(QStringLiteral(
                  "select dbo.SetAct($1, $2::uuid, '2024-01-01', $3::uuid, 1, '2024-01-05', null, $4::uuid, "
                  "null, null, null, $4::uuid, null, null, null, null, 1000, 0, 0, 0, 0, 100)"),
              {Variant(mode), Variant(ids[QStringLiteral("D1")]), Variant(kind(100)),
               Variant(ids[QString::fromLatin1(code)])});
    activate(QStringLiteral("D1"));
    // Both goods documents must exist before the payments, which name D3 and D2 as analytics. A
    // missing key in ids would yield an empty string instead of an error.
    goodsDocument(QStringLiteral("D2"), 310, QStringLiteral("2024-01-10"), QStringLiteral("S"), 10,
                  QStringLiteral("300"), 30);
    goodsDocument(QStringLiteral("D3"), 330, QStringLiteral("2024-01-20"), QStringLiteral("B"), 4,
                  QStringLiteral("200"), 50);
    cashDocument(QStringLiteral("D4"), 13, QStringLiteral("2024-02-03"), QStringLiteral("50"),
                 Variant::null(), Variant::null(), QStringLiteral("62"), Variant(ids[QStringLiteral("B")]),
                 Variant(ids[QStringLiteral("D3")]), QStringLiteral("150"));
    cashDocument(QStringLiteral("D5"), 23, QStringLiteral("2024-02-15"), QStringLiteral("60"),
                 Variant(ids[QStringLiteral("S")]), Variant(ids[QStringLiteral("D2")]), QStringLiteral("50"),
                 Variant::null(), Variant::null(), QStringLiteral("300"));

    srm.Login = value(QStringLiteral("select session_user::text"));
    srm.VarID = value(QStringLiteral("select dbo.VarID()::text"));
    // Dates travel as days since 1899-12-30, so 2024-01-01 becomes 45292.
    srm.Date_Cur = days(QDate(2024, 1, 1));
}

void GastrelTest::TearDown() {
    FDataSetTest::TearDown();
}

void GastrelTest::goodsDocument(const QString& name, int type, const QString& date, const QString& agent,
                                int count, const QString& sum, double price) {
    // The stock W is written as ContragentID, and the supplier or buyer as AgentID.
    const QString doc =
        value(
            QStringLiteral(
                "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID) "
                "values ($1::uuid, $2, $3::timestamp, $3::date, $4::uuid, $5::uuid) returning Rowguid::text"),
            {Variant(kind(type)), Variant(type), Variant(date), Variant(ids[agent]),
             Variant(ids[QStringLiteral("W")])})
            .toString();
    // The sum is taken from the caller and not computed, so it has to agree with count and price:
    // 10 at 30 is 300, 4 at 50 is 200.
    exec(QStringLiteral(
             "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, Cor_2, CountAction, SumAction, Price) "
             "values ($1::uuid, 1, $2::uuid, 'X', $3, $4, $5)"),
         {Variant(doc), Variant(ids[QStringLiteral("X")]), Variant(count), Variant(sum), Variant(price)});
    // The id is stored first because activate finds the document by its name.
    ids[name] = doc;
    activate(name);
}

void GastrelTest::cashDocument(const QString& name, int type, const QString& date, const QString& dr,
                               const Variant& dr1, const Variant& dr2, const QString& cr, const Variant& cr1,
                               const Variant& cr2, const QString& sum) {
    const QString doc =
        value(QStringLiteral("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) "
                             "values ($1::uuid, $2, $3::timestamp, $3::date) returning Rowguid::text"),
              {Variant(kind(type)), Variant(type), Variant(date)})
            .toString();
    // dr and cr are keys of ids, while the four analytics are row ids already, or null where the
    // account has none.
    exec(QStringLiteral(
             "insert into dbo.Doc02 (MasterID, Ord, UnitID, Un_1_ID, Un_2_ID, CorID, Cor_1_ID, Cor_2_ID, "
             "Sum_2) values ($1::uuid, 1, $2::uuid, $3::uuid, $4::uuid, $5::uuid, $6::uuid, $7::uuid, $8)"),
         {Variant(doc), Variant(ids[dr]), dr1, dr2, Variant(ids[cr]), cr1, cr2, Variant(sum)});
    ids[name] = doc;
    activate(name);
}

void GastrelTest::activate(const QString& name) {
    // A document lives in one of the two tables; the update of the other matches no row, so
    // callers need not know which.
    exec(QStringLiteral("update dbo.DocHeader set Closed = true where Rowguid = $1::uuid"),
         {Variant(ids[name])});
    exec(QStringLiteral("update dbo.Doc01 set Closed = true where Rowguid = $1::uuid"), {Variant(ids[name])});
}

std::unique_ptr<gastrel::TForm_Glk> GastrelTest::openForm(int roleId) {
    auto form = std::make_unique<gastrel::TForm_Glk>(conn);
    form->DS = &ds;
    form->Srm = &srm;
    form->RoleID = roleId;
    form->TypeInterFace = 2;
    form->resize(1200, 800);
    // A null result means that prepare failed, so tests assert the form before using it.
    if (!form->prepare())
        return nullptr;
    form->show();
    return form;
}

QString GastrelTest::rows(db::Dataset& data, const QStringList& fields) {
    QStringList lines;
    if (!data.isActive())
        return {};
    for (int r = 0; r < data.recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) {
            const int column = data.fieldIndex(f);
            // An unknown field shows as a question mark, which sets it apart from an empty value.
            cells << (column < 0 ? QStringLiteral("?") : data.fieldAt(r, column).asString());
        }
        lines << cells.join(u' ');
    }
    return lines.join(u'\n');
}

} // namespace zelm::test
