/*
 * Builds the company and the documents that the trade window's tests read, and opens the window
 * over them. SetUp makes the objects and keeps their ids by code in ids, so it has to run before
 * the methods that name agents, goods and terminals by those codes. header, row, posting, till and
 * cashDocument insert with triggers switched off through replica, so a document gets just the
 * postings a test adds. activeDocument and payment close their document with triggers on instead,
 * which leaves the postings to the server.
 */
#include "BrunexFixture.h"

#include "controls/mGrid.h"
#include "controls/mGridModel.h"

#include <QTest>
#include <QTreeView>
#include <algorithm>

namespace zelm::test {

void BrunexTest::SetUp() {
    FDataSetTest::SetUp();
    ids["W"] = object("STOCK", "W", "Склад W");
    ids["X"] = object("GOODS", "X", "Товар X");
    ids["Y"] = object("GOODS", "Y", "Товар Y");
    ids["Z"] = object("GOODS", "Z", "Услуга Z");
    ids["B"] = object("CONTRAGENT", "B", "Покупатель B");
    ids["S"] = object("CONTRAGENT", "S", "Поставщик S");
    ids["K"] = object("MOL", "K", "Кассир K");
    ids["T1"] = object("COMPUTERS", "T1", "Касса 1");
    ids["T2"] = object("COMPUTERS", "T2", "Касса 2");
    // TYPEGOODS 3 is what sets Z apart from X and Y, and the sales journal test expects its row to
    // be left out.
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'TYPEGOODS', 3)",
         {Variant(ids["Z"])});
    srm.Login = value("select session_user::text");
    srm.VarID = value("select dbo.VarID()::text");
    // Date_Cur is a day count from 30 December 1899, so 10 March 2024 is stored as 45361.
    srm.Date_Cur = days(QDate(2024, 3, 10));
}

QString BrunexTest::kind(int type) {
    return value("select RowGuid::text from dbo.Object where ClassID = 'VDC' and Code = $1",
                 {Variant(QString::number(type))})
        .toString();
}

void BrunexTest::replica(bool on) {
    // Under the replica role PostgreSQL skips ordinary triggers, foreign key checks included. The
    // setting is local to the transaction and isn't counted: whoever turns it on must turn it off,
    // and a nested call would turn it off early.
    exec(on ? "set local session_replication_role = replica" : "set local session_replication_role = origin");
}

QString BrunexTest::header(int type, const QString& date, const QString& agent, const QString& sum,
                           const Variant& sum1, bool closed, const Variant& typePay) {
    replica(true);
    // The date arrives as text and may carry a time, while Date_Up gets the first of the month:
    // 2024-03-05 gives 2024-03-01. An empty agent becomes null, which makes the document
    // anonymous; any other code must be a key of ids.
    const QString doc =
        value(
            "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID, Contragent, "
            "DocSum, Sum_1, Closed, TypePay) values ($1::uuid, $2, $3::timestamp, date_trunc('month', "
            "$3::date), $4::uuid, $5::uuid, 'W', $6::numeric, $7::numeric, $8, $9::int) returning "
            "Rowguid::text",
            {Variant(kind(type)), Variant(type), Variant(date),
             agent.isEmpty() ? Variant::null() : Variant(ids[agent]), Variant(ids["W"]), Variant(sum), sum1,
             Variant(closed), typePay})
            .toString();
    replica(false);
    return doc;
}

void BrunexTest::row(const QString& doc, const QString& goods, double qty, const QString& sum, double price,
                     int state) {
    replica(true);
    exec("insert into dbo.DocAction (MasterID, Cor_2_ID, Cor_2, CountAction, SumAction, Price, State) "
         "values ($1::uuid, $2::uuid, $3, $4, $5::numeric, $6, $7)",
         {Variant(doc), Variant(ids[goods]), Variant(goods), Variant(qty), Variant(sum), Variant(price),
          Variant(state)});
    replica(false);
}

void BrunexTest::posting(const QString& doc, const QString& source, const QString& date, const QString& debit,
                         const QString& credit) {
    replica(true);
    // One row carries both sides, so a caller passes "0" for the one it doesn't use. The sales
    // journal test gives the sale as its own source for the debit and a different id for a later
    // payment.
    exec("insert into dbo.UnAct (Side, SourceID, DocDate, Date_Up, UnitID, Un_2_ID, Pul_D_A, Pul_C_A) "
         "values (0, $1::uuid, $2::timestamp, date_trunc('month', $2::date), dbo.acc_tema('A_62'), $3::uuid, "
         "$4::numeric, $5::numeric)",
         {Variant(source), Variant(date), Variant(doc), Variant(debit), Variant(credit)});
    replica(false);
}

QString BrunexTest::activeDocument(int type, const QString& date, const QString& agent, const QString& goods,
                                   int qty, const QString& sum, double price) {
    const QString doc =
        value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID, DocSum) "
              "values "
              "($1::uuid, $2, $3::timestamp, date_trunc('month', $3::date), $4::uuid, $5::uuid, $6::numeric) "
              "returning Rowguid::text",
              {Variant(kind(type)), Variant(type), Variant(date), Variant(ids[agent]), Variant(ids["W"]),
               Variant(sum)})
            .toString();
    // The row has to be in before the update that closes the document, since activation needs the
    // goods to post. row also leaves the role at origin, so triggers fire on that update.
    row(doc, goods, qty, sum, price);
    exec("update dbo.DocHeader set Closed = true where Rowguid = $1::uuid", {Variant(doc)});
    return doc;
}

QString BrunexTest::payment(const QString& sale, const QString& date, const QString& sum) {
    const QString doc =
        value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) values ($1::uuid, 13, "
              "$2::timestamp, date_trunc('month', $2::date)) returning Rowguid::text",
              {Variant(kind(13)), Variant(date)})
            .toString();
    // The line names buyer B whatever the sale, so sale must be one of B's.
    exec("insert into dbo.Doc02 (MasterID, Ord, UnitID, CorID, Cor_1_ID, Cor_2_ID, Sum_2) values ($1::uuid, "
         "1, "
         "dbo.acc_tema('A_50'), dbo.acc_tema('A_62'), $2::uuid, $3::uuid, $4::numeric)",
         {Variant(doc), Variant(ids["B"]), Variant(sale), Variant(sum)});
    exec("update dbo.Doc01 set Closed = true where Rowguid = $1::uuid", {Variant(doc)});
    return doc;
}

QString BrunexTest::shift(const QString& date, const QString& terminal, const Variant& opening) {
    return value("insert into dbo.Doc350 (VDCID, DocDate, ComputerID, AgentID, S_0) values "
                 "(dbo.ObjectID('VDC', "
                 "'350'), $1::date, $2::uuid, $3::uuid, $4::numeric) returning Rowguid::text",
                 {Variant(date), Variant(ids[terminal]), Variant(ids["K"]), opening})
        .toString();
}

void BrunexTest::till(const QString& shift, const QString& date, int type, const QString& amount) {
    replica(true);
    // The sign picks the side: "500" gives 500 and 0, "-50" gives 0 and 50, so neither column gets
    // a negative amount.
    exec("insert into dbo.UnAct (Side, TypeDoc, DocDate, Date_Up, UnitID, QivID, Pul_D_A, Pul_C_A) "
         "values (0, $1, $2::timestamp, date_trunc('month', $2::date), dbo.acc_tema('A_50_K'), $3::uuid, "
         "greatest($4::numeric, 0), greatest(-$4::numeric, 0))",
         {Variant(type), Variant(date), Variant(shift), Variant(amount)});
    replica(false);
}

QString BrunexTest::cashDocument(int type, const QString& shift, const QString& date, const QString& sum,
                                 int typePay) {
    replica(true);
    // No posting is written here; a test that wants the shift's cash to change calls till as well.
    const QString doc = value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, Un_1_ID, "
                              "DocSum, ContractID, TypePay, "
                              "Closed) values ($1::uuid, $2, 1, $3::timestamp, date_trunc('month', "
                              "$3::date), $4::uuid, $5::numeric, "
                              "$6::uuid, $7, true) returning Rowguid::text",
                              {Variant(kind(type)), Variant(type), Variant(date), Variant(ids["K"]),
                               Variant(sum), Variant(shift), Variant(typePay)})
                            .toString();
    replica(false);
    return doc;
}

void BrunexTest::selectRows(TmGrid* grid, const QString& field, const QStringList& values) {
    QTreeView* view = grid->view();
    const auto* model = qobject_cast<const GridModel*>(view->model());
    bool first = true;
    for (int row : grid->shownRows())
        if (std::any_of(values.begin(), values.end(),
                        [&](const QString& v) { return sameId(v, grid->value(row, field).toString()); })) {
            // The click needs the row inside the viewport. The first one has no modifier and so
            // drops the earlier selection; if no row matches, that selection stays.
            const QRect r = view->visualRect(model->indexOfRow(row, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              r.center());
            first = false;
        }
}

std::unique_ptr<brunex::TForm_Main> BrunexTest::openForm(int type) {
    auto form = std::make_unique<brunex::TForm_Main>(conn);
    form->DS = &ds;
    form->Srm = &srm;
    form->RoleID = 11;
    form->TypeInterFace = type;
    form->resize(1300, 700);
    // The fields above must be set before prepare runs. When it fails the caller gets a null
    // pointer.
    if (!form->prepare())
        return nullptr;
    form->show();
    return form;
}

} // namespace zelm::test
