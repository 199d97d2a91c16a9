// The balance upkeep of a counterparty: each operation in one transaction, refused for a locked period,
// and the move of its postings and balances to another counterparty.
#include "modules/cards/Hux/HuxUpkeep.h"
#include "HuxFixture.h"
#include "tests/support/PickerActions.h"

#include <QAction>

#include <unistd.h>

using namespace zelm;
using namespace zelm::test;
using namespace zelm::hux;

namespace {

// Reads the stored balances straight from the database, so that the operations can be checked
// without opening the card.
class HuxUpkeepTest : public HuxTest {
protected:
    // Counts the balance rows in which the counterparty is the first analytic, over all accounts
    // and months.
    long saldoRows(const QString& hux) {
        return count(QStringLiteral("select count(*) from dbo.UnSaldo where Un_1_ID = $1::uuid"),
                     {Variant(hux)});
    }
    // The balance at the end of the day as the database function gives it; a debit, money owed to
    // us, comes out positive.
    double closing(const QString& hux, const QDate& day) {
        return value(QStringLiteral("select dbo.P_HuxDateUp(0, $1::uuid, $2::timestamp)"),
                     {Variant(hux), Variant(day.toString(Qt::ISODate))})
            .toDouble();
    }
};

TEST_F(HuxUpkeepTest, WholePeriodRecalculationRunsFromTheFirstPostingToTheMonthShown) {
    const QString hux = object("CONTRAGENT", "601", "Альфа");
    // Without postings there is no first month to start from, so the list is empty even though a
    // month is given.
    EXPECT_TRUE(recalcMonths(conn, Variant(hux), QDate(2024, 3, 1)).isEmpty());
    post(hux, QDate(2024, 1, 20), 100);
    // Both ends are brought to the first of their month and both are included: a posting on 20
    // January and a shown date of 15 March give January, February and March, in that order.
    EXPECT_EQ(recalcMonths(conn, Variant(hux), QDate(2024, 3, 15)),
              (QList<QDate>{QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 3, 1)}));
    // An empty string means the operation went through; a refusal comes back as the text for the
    // user.
    EXPECT_EQ(runUpkeep(conn, Upkeep::RecalcAll, Variant(hux), QDate(2024, 3, 1)), "");
    EXPECT_EQ(closing(hux, QDate(2024, 3, 31)), 100);
}

TEST_F(HuxUpkeepTest, WholePeriodRecalculationWithoutPostingsDeletesEveryBalanceRow) {
    const QString hux = object("CONTRAGENT", "602", "Бета");
    // The other counterparty's posting also creates the accounts, and a62 must be filled before
    // the insert below uses it.
    post(object("CONTRAGENT", "608", "Другой"), QDate(2024, 1, 20), 100);
    // A balance row left behind by postings that are gone.
    exec("insert into dbo.UnSaldo (Date_Up, UnitID, Un_1_ID, Pul_D_S, Pul_D_E) values ('2024-01-01', "
         "$1::uuid, "
         "$2::uuid, 5, 5)",
         {Variant(a62), Variant(hux)});
    // Makes sure the stray row is really there, or its absence afterwards would mean nothing.
    ASSERT_EQ(saldoRows(hux), 1);
    EXPECT_EQ(runUpkeep(conn, Upkeep::RecalcAll, Variant(hux), QDate(2024, 3, 1)), "");
    EXPECT_EQ(saldoRows(hux), 0);
}

// Both refusals are returned as text, not thrown: first for no turnover at all, then for turnover
// on accounts of different currencies.
TEST_F(HuxUpkeepTest, SetOffNeedsTurnoverInOneCurrency) {
    const QString hux = object("CONTRAGENT", "603", "Гамма");
    EXPECT_EQ(runUpkeep(conn, Upkeep::SetOff, Variant(hux), QDate(2024, 2, 1)), "Нет оборотов");
    post(hux, QDate(2024, 2, 3), 150);
    // The second account is given currency 840 while 62.9 has none set. The posting to it falls in
    // the same February as the first, so the month holds both.
    const QString a60 = object("ACCOUNT", "60.2", "Расчеты с поставщиками в валюте");
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'VALUTE', 840)",
         {Variant(a60)});
    // a90 can be used here only because the post() above has already created the accounts.
    exec("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-04', $1::uuid, $2::uuid, null, null, "
         "$3::uuid, "
         "null, null, null, 10)",
         {Variant(a60), Variant(hux), Variant(a90)});
    EXPECT_EQ(runUpkeep(conn, Upkeep::SetOff, Variant(hux), QDate(2024, 2, 1)),
              "В оборотах встречаются счета с разными валютами. В данным случае взаимозачет не возможен");
}

TEST_F(HuxUpkeepTest, MovingDocumentsTakesPostingsAndBalancesAlong) {
    const QString from = object("CONTRAGENT", "604", "Дельта");
    const QString to = object("CONTRAGENT", "605", "Эпсилон");
    post(from, QDate(2024, 2, 3), 150);
    post(to, QDate(2024, 2, 4), 20);
    moveDocuments(conn, Variant(from), Variant(to));
    // A counterparty may stand on either side of a posting, so both analytics are searched for the
    // old one.
    EXPECT_EQ(count("select count(*) from dbo.UnAct where $1::uuid in (Un_1_ID, Cor_1_ID)", {Variant(from)}),
              0);
    EXPECT_EQ(closing(from, QDate(2024, 2, 28)), 0);
    // 150 moved over plus the 20 already there.
    EXPECT_EQ(closing(to, QDate(2024, 2, 28)), 170);
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
}

// As the user does it: the functions menu of the card, the counterparty picked by its code, the question
// answered; the balances follow the documents and the ledger stays sound.
TEST_F(HuxUpkeepTest, DocumentsMovedFromTheCardTakeTheirBalancesAlong) {
    const QString from = object("CONTRAGENT", "611", "Дельта");
    const QString to = object("CONTRAGENT", "612", "Эпсилон");
    post(from, QDate(2024, 2, 3), 150);
    post(to, QDate(2024, 2, 4), 20);
    // The picker is the second window to open, so the modal hook hands it to nested. Both this and
    // the answer to the question must be in place before the card opens, because they are needed
    // while open() is still running.
    nested = [](QWidget* picker) { chooseRowWith(picker, QStringLiteral("612")); };
    dialogs.answers.enqueue(Answer::Yes);
    RecDll rec = record(from);
    open(rec, [&](QWidget* form) {
        QTest::mouseClick(child<QToolButton>(form, "Btn_ATT"), Qt::LeftButton);
        auto* move = child<QAction>(form, "Pop_Move");
        ASSERT_TRUE(move);
        move->trigger();
        // The card is not read again until asked.
        QTest::mouseClick(child<QToolButton>(form, "Btn_Load"), Qt::LeftButton);
        EXPECT_EQ(rows(form, "V_Saldo"), 0);
    });
    // The picker must be the only further window the card opened.
    ASSERT_EQ(shown.size(), 1);
    // The question comes first and the closing message second; only the question has an answer
    // queued.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text,
              "Все документы и платежи от данного контрагента будут перенесены контрагенту < 612  Эпсилон >");
    EXPECT_EQ(dialogs.messages[0].title, "Окно потверждение");
    EXPECT_EQ(dialogs.messages[1].text, "Операция завершена");
    EXPECT_EQ(closing(from, QDate(2024, 2, 28)), 0);
    EXPECT_EQ(closing(to, QDate(2024, 2, 28)), 170);
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
    // The receiving counterparty now has a debit balance of 170, which its own card must show as
    // money owed to us.
    rec = record(to);
    open(rec, [&](QWidget* form) { EXPECT_EQ(child<QLabel>(form, "L_Balans")->text(), "Нам должны"); });
}

// A user locked to today's documents may not touch an earlier month; nothing is changed.
TEST_F(HuxUpkeepTest, ALockedPeriodRefusesTheUpkeep) {
    const QString hux = object("CONTRAGENT", "606", "Дзета");
    const QString to = object("CONTRAGENT", "607", "Эта");
    post(hux, QDate(2024, 2, 3), 150);
    // The process id keeps the login apart from that of another test process running at the same
    // time.
    const QString login = QStringLiteral("zelm_hux_%1").arg(getpid());
    exec("select dbo.Login_Register($1, null)", {Variant(login)});
    const QString user = object("USERS", login);
    exec("select dbo.User_MskSet($1::uuid, 'ROLESUSER', dbo.ObjectID('ROLES', '1001'), true)",
         {Variant(user)});
    // From here the connection acts as the locked user. The login is put into the text because
    // this statement takes a name, not a bound parameter.
    exec(QStringLiteral("set session authorization %1").arg(login));
    const long before = saldoRows(hux);
    for (Upkeep op : {Upkeep::RecalcMonth, Upkeep::RecalcAll, Upkeep::DelZero}) {
        try {
            runUpkeep(conn, op, Variant(hux), QDate(2024, 2, 1));
            // Reached only if the call returned without throwing; the test then goes on to the
            // next operation.
            ADD_FAILURE() << "not refused: " << int(op);
        } catch (const db::DbException& e) {
            EXPECT_EQ(e.error().sqlstate, "ZL081");
        }
    }
    EXPECT_THROW(moveDocuments(conn, Variant(hux), Variant(to)), db::DbException);
    // The checks above are non-fatal, so a failed one does not keep the test from giving the
    // connection its own user back.
    exec("reset session authorization");
    EXPECT_EQ(saldoRows(hux), before);
    // The one posting is still under its old counterparty, so the refused move left nothing half
    // done.
    EXPECT_EQ(count("select count(*) from dbo.UnAct where Un_1_ID = $1::uuid", {Variant(hux)}), 1);
}

} // namespace
