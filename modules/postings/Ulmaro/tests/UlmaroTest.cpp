// The posting dialog opened through its export on the ledger fixture: editing with keys, picks through
// Domain, saving and deleting through the ledger, refusals; and which dialog each export opens.
#include "UlmaroFixture.h"
#include "tests/support/PlainUser.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

using namespace zelm;
using namespace zelm::test;

namespace {

// Gives null when the form has no such button, as does findChild for a wrong type, so a renamed
// button shows up at the caller's use of it.
QPushButton* button(QWidget* form, const char* name) {
    return form->findChild<QPushButton*>(QString::fromLatin1(name));
}
// ASSERT_TRUE returns from this helper alone: a missing action is reported as a failure, but the
// test that called goes on with its next step.
void trigger(QWidget* form, const char* name) {
    auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_TRUE(action) << name;
    action->trigger();
}
QString caption(QWidget* form, const char* name) {
    auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}
// Domain: the typed code searched and the first object found chosen. Any other picker is closed
// without a choice.
void chooseInDomain(QWidget* picker, const QString& code) {
    auto* search = picker->findChild<QLineEdit*>(QStringLiteral("C_Search"));
    auto* tree = picker->findChild<QTreeView*>(QStringLiteral("TreeDomain"));
    // A picker without these two widgets is not Domain. Returning leaves it as it is, and the hook
    // in the fixture's open() then closes it, which counts as no choice.
    if (!search || !tree)
        return;
    // The order matters: Enter in the search field has to move the tree to the found object before
    // Enter in the tree chooses it.
    QTest::keyClicks(search, code);
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(tree, Qt::Key_Return);
}

} // namespace

// Runs the real exports with a hook that notes the object name of the form shown and closes it, so
// the modal call can return. The first part names one dialog for each export; the second covers
// Doc_100, whose dialog depends on the record's account.
TEST_F(UlmaroTest, EachExportOpensItsDialog) {
    const struct {
        const char* name;
        const char* dialog;
    } cases[] = {
        {"Doc_Prg", "TDlg_Accounting"}, {"Doc_02", "TDlg_Doc02"},          {"Doc_Action", "TDlg_Form"},
        {"Doc_Goods", "TDlg_GoodsINW"}, {"Doc_GoodsInw", "TDlg_GoodsINW"}, {"Doc_Inw", "TDoc_Inw"},
        {"Doc_S41", "TDoc_S41"},
    };
    for (const auto& c : cases) {
        auto* fn = module.function<exports::DocumentForm>(c.name);
        ASSERT_TRUE(fn) << c.name;
        QString shown;
        // The recorder is shared by the whole test, so it is emptied for each export; otherwise
        // one export's message would fail the cases after it.
        dialogs.messages.clear();
        {
            ScopedModalHook hook([&](QWidget* form) {
                shown = form->objectName();
                form->close();
            });
            // A real row is passed, the debit of 1000 on account 50 from the opening balances, so
            // that each dialog has something to load.
            RECDOC rec = record(rowOf("D1", "a50"));
            db::Dataset ds(&conn);
            fn(&ds, opener.handle(), &rec, &srm);
        }
        EXPECT_EQ(shown, QLatin1String(c.dialog)) << c.name;
        EXPECT_TRUE(dialogs.messages.isEmpty())
            << c.name << ": " << dialogs.messages.value(0).text.toStdString();
    }

    // Doc_100 chooses by the account's theme, on the caller's own dataset.
    auto* doc100 = module.function<exports::DocumentForm>("Doc_100");
    ASSERT_TRUE(doc100);
    // Account 01 is not among the codes SetUp puts into ids, so it is looked up here.
    const Variant a01 = value("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and Code = '01'");
    // Three choices: no account and account 41 both lead to TDoc_S41, account 01 leads to
    // TDoc_100_A01.
    for (const auto& [account, dialog] : {std::pair{Variant::null(), "TDoc_S41"},
                                          std::pair{id("a41"), "TDoc_S41"}, std::pair{a01, "TDoc_100_A01"}}) {
        dialogs.messages.clear();
        // record(0) leaves DocID null, so the account set next is what tells the three cases
        // apart.
        RECDOC rec = record(0);
        rec.Account = account;
        db::Dataset ds(&conn);
        // The dataset is opened with a harmless query first; without that, the check of isActive()
        // below could not show what Doc_100 did to the caller's dataset.
        ds.setSql(QStringLiteral("select 1"));
        ASSERT_TRUE(ds.open());
        QString shown;
        {
            ScopedModalHook hook([&](QWidget* form) {
                shown = form->objectName();
                form->close();
            });
            doc100(&ds, opener.handle(), &rec, &srm);
        }
        EXPECT_EQ(shown, QLatin1String(dialog));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // With an account the caller's dataset must be active after the call; without one it must
        // come back closed and with its SQL emptied.
        EXPECT_EQ(ds.isActive(), !account.isNull());
        if (account.isNull()) {
            EXPECT_TRUE(ds.sql().isEmpty());
        }
    }
}

// Follows one edit through the dialog to the ledger: the typed debit must reach the credit of the
// mirror row, both trial balances and the opener.
TEST_F(UlmaroTest, EditedAmountMovesTheMirrorRowAndTheTrialBalance) {
    // Account 50 stands at 1000 + 150 - 300 = 850 after D1, D4 and D5; this credit of 40 brings it
    // to 810.
    const qint64 ord = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    EXPECT_EQ(closing("a50", "2024-02-01"), "810.00");
    bool saveBefore = true, saveWhileEditing = false, saveAfter = true;
    QString title;
    open(ord, [&](QWidget* form) {
        title = form->windowTitle();
        saveBefore = button(form, "Btn_Save")->isEnabled();
        EXPECT_EQ(edit(form, "C_Pul_D_A")->text(), "40.00");
        EXPECT_EQ(edit(form, "C_Unit")->text(), "90.2");
        // The amount is typed with a decimal comma and must be shown with a point and two
        // decimals, "45.50", after saving.
        type(form, "C_Pul_D_A", "45,5");
        saveWhileEditing = button(form, "Btn_Save")->isEnabled();
        // Ctrl+End saves. The save button tells the state around it: off on opening, on once a
        // field has changed, off again after the save.
        key(form, Qt::Key_End, Qt::ControlModifier);
        saveAfter = button(form, "Btn_Save")->isEnabled();
        EXPECT_EQ(edit(form, "C_Pul_D_A")->text(), "45.50");
    });
    EXPECT_EQ(title, "  Учетный месяц - 01.02.2024");
    EXPECT_FALSE(saveBefore);
    EXPECT_TRUE(saveWhileEditing);
    EXPECT_FALSE(saveAfter);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    // The two rows of an entry share EntryID; Side 2 is the credit row, whose Pul_C_A has to
    // follow the debit edited on Side 1.
    EXPECT_EQ(value("select p.Pul_C_A::text from dbo.UnAct d join dbo.UnAct p on p.EntryID = d.EntryID and "
                    "p.Side = 2 "
                    "where d.Ord = $1",
                    {Variant(ord)})
                  .toString(),
              "45.5000");
    // 850 - 45.50 = 804.50 on account 50, and 120 from the cost of D3 plus 45.50 = 165.50 on 90.2.
    // A mirror row left at 40 would still give 810 here.
    EXPECT_EQ(closing("a50", "2024-02-01"), "804.50");
    EXPECT_EQ(closing("a90.2", "2024-02-01"), "165.50");
    // 903 is the MessageID that record() puts into the RECDOC; the second number is the action, 1
    // after a save.
    EXPECT_EQ(opener.notices, QList<NoticeRecorder::Notice>({{903, 1}}));
}

// Changes the credit account of an entry from 50 to 75 through the picker, then types the analytic
// that the new account asks for. The caption is read on both sides of the pick, since it has to
// change with the account before the code B can be understood as a counterparty.
TEST_F(UlmaroTest, AccountsAndAnalyticsArePickedThroughDomain) {
    const qint64 ord = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    QString before, after, stock;
    open(
        ord,
        [&](QWidget* form) {
            before = caption(form, "Cor_1");
            trigger(form, "C_Cor_Btn"); // picks 75, whose analytic 1 is a counterparty
            after = caption(form, "Cor_1");
            type(form, "C_Cor_1", "B");
            key(form, Qt::Key_End, Qt::ControlModifier);
        },
        [&](QWidget* picker) { chooseInDomain(picker, QStringLiteral("75")); });
    EXPECT_EQ(before, "--");
    EXPECT_EQ(after, "Контрагенты");
    // The mirror row must hold the new account, its analytic and its code. Both sides are put in
    // upper case because GUID text may differ in case, and mid(1, 36) takes the bare 36 characters
    // out of the braced form.
    EXPECT_EQ(
        value("select p.UnitID::text || ' ' || p.Un_1_ID::text || ' ' || p.Unit from dbo.UnAct d "
              "join dbo.UnAct p on p.EntryID = d.EntryID and p.Side = 2 where d.Ord = $1",
              {Variant(ord)})
            .toString()
            .toUpper(),
        (value("select RowGuid::text from dbo.Object where ClassID = 'ACCOUNT' and Code = '75'").toString() +
         " " + id("B").toString().mid(1, 36) + " 75")
            .toUpper());
    // The entry no longer touches account 50, so its balance is back at 850, as if the 40 had not
    // been posted.
    EXPECT_EQ(closing("a50", "2024-02-01"), "850.00");
}

// Each case tries to save one forbidden amount and expects the same outcome: one message with the
// given reason, the edit still pending in the dialog, no notice to the opener and every ledger
// amount unchanged.
TEST_F(UlmaroTest, EditsThatWouldUnbalanceOrTouchADocumentAreRefusedAndWriteNothing) {
    const qint64 pair = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    const struct {
        const char* what;
        // The row is found by a function, not a stored number, because two cases first switch D1
        // between inactive and active, and that has to happen just before their own dialog opens.
        std::function<qint64()> row;
        const char* field;
        const char* text;
        const char* told;
    } cases[] = {
        {"an opening balance line of an inactive document",
         [&] {
             // D1 consists of single rows, 50 debit 1000 and 80 credit 1000. With the document
             // inactive the line itself may be open to editing, but 900 on account 50 would leave
             // 1000 on account 80 unmatched.
             setClosed("D1", false);
             return rowOf("D1", "a50");
         },
         "C_Pul_D_A", "900", "дебет и кредит документа перестанут сходиться"},
        {"a credit sum on the debit row of an entry", [&] { return pair; }, "C_Pul_C_A", "10",
         "это дебетовая строка проводки"},
        {"a line of an active document",
         [&] {
             // Puts D1 back to active. This case needs it so, and it also undoes the first case,
             // so the cases depend on their order.
             setClosed("D1", true);
             return rowOf("D1", "a80");
         },
         "C_Pul_C_A", "900", "Проводки активного документа нельзя изменить"},
        {"a posting of a document's activation", [&] { return rowOf("D4", "a50"); }, "C_Pul_D_A", "1",
         "Проводку документа нельзя изменить"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 ord = c.row();
        // Taken after c.row(), so a change made by closing or reopening D1 is not mistaken for
        // something the dialog wrote.
        const QString before =
            value("select string_agg(Ord || ':' || Pul_D_A || ':' || Pul_C_A, ',' order by Ord) "
                  "from dbo.UnAct")
                .toString();
        dialogs.messages.clear();
        opener.notices.clear();
        bool stillEditing = false;
        open(ord, [&](QWidget* form) {
            type(form, c.field, QString::fromLatin1(c.text));
            key(form, Qt::Key_End, Qt::ControlModifier);
            stillEditing = button(form, "Btn_Save")->isEnabled();
        });
        // An ASSERT, since the next check reads messages[0] and would go out of range on an empty
        // list.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.told)))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(stillEditing);
        EXPECT_TRUE(opener.notices.isEmpty());
        EXPECT_EQ(
            value(
                "select string_agg(Ord || ':' || Pul_D_A || ':' || Pul_C_A, ',' order by Ord) from dbo.UnAct")
                .toString(),
            before);
    }
}

// First an entry without a document, deleted after one refusal and one consent; then a row of D4,
// where consent is not enough.
TEST_F(UlmaroTest, DeleteAsksAndTakesTheMirrorRowAlong) {
    const qint64 ord = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    const Variant entryId = value("select EntryID from dbo.UnAct where Ord = $1", {Variant(ord)});
    // The answers are used in order: No for the first click, after which both rows must still
    // exist, and Yes for the second, which removes both.
    dialogs.answers << Answer::No << Answer::Yes;
    open(ord, [&](QWidget* form) {
        QTest::mouseClick(button(form, "Btn_Del"), Qt::LeftButton);
        EXPECT_EQ(count("select count(*) from dbo.UnAct where EntryID = $1", {entryId}), 2);
        QTest::mouseClick(button(form, "Btn_Del"), Qt::LeftButton);
    });
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Вы уверены что хотите удалить запись?");
    EXPECT_EQ(dialogs.messages[0].title, "Окно потверждение");
    EXPECT_EQ(count("select count(*) from dbo.UnAct where EntryID = $1", {entryId}), 0);
    // A single notice with action 3: the click answered with No must not tell the opener anything.
    EXPECT_EQ(opener.notices, QList<NoticeRecorder::Notice>({{903, 3}}));
    EXPECT_EQ(closing("a50", "2024-02-01"), "850.00");

    // A posting of an active document stays.
    dialogs.messages.clear();
    // One answer for two messages: the first is the question, the second the ledger's refusal,
    // which needs no decision.
    dialogs.answers << Answer::Yes;
    const qint64 d4 = rowOf("D4", "a50");
    open(d4, [&](QWidget* form) { QTest::mouseClick(button(form, "Btn_Del"), Qt::LeftButton); });
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("нельзя")))
        << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(count("select count(*) from dbo.UnAct where Ord = $1", {Variant(d4)}), 1);
}

// The goods entry is made at 30 while the batch L1 is priced at 31, so a price of 31 can have come
// from nowhere but the batch.
TEST_F(UlmaroTest, BatchCodeOfTheGoodsIsCheckedAndCarriesItsPrice) {
    const qint64 ord = entry("a41", id("W"), id("X"), "a50", 30, 1);
    const QString lot =
        value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L1', 31) returning Rowguid",
              {id("X")})
            .toString();
    QStringList captions;
    open(ord, [&](QWidget* form) {
        for (const char* name : {"Un_1", "Un_2", "Un_3", "Cor_1"})
            captions << caption(form, name);
        // X has no batch L9, so this is told at once. The count is checked before L1 is typed, and
        // again after saving, to show that L1 adds no message.
        type(form, "C_Un_3", "L9");
        EXPECT_EQ(dialogs.messages.size(), 1);
        type(form, "C_Un_3", "L1");
        EXPECT_EQ(edit(form, "C_price")->text(), "31.00");
        key(form, Qt::Key_End, Qt::ControlModifier);
    });
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Не правильная серия");
    EXPECT_EQ(dialogs.messages[0].title, "Окно сообщений");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_NE(captions[0], "--");
    EXPECT_NE(captions[2], "--");
    EXPECT_EQ(captions[3], "--"); // 50 has no analytics
    // Read from the credit row: the goods are its corresponding side, so the batch appears there
    // as Cor_3_ID, together with the new price.
    EXPECT_EQ(value("select upper(p.Cor_3_ID::text) || ' ' || p.Price from dbo.UnAct d "
                    "join dbo.UnAct p on p.EntryID = d.EntryID and p.Side = 2 where d.Ord = $1",
                    {Variant(ord)})
                  .toString(),
              lot.mid(1, 36) + " 31.0000");
}

// The dialog does not know the order of the opener's list. It sends a notice and then shows
// whatever row the opener has put into the shared RECDOC.
TEST_F(UlmaroTest, MovingAndNewAskTheOpenerWhichRowToShow) {
    const qint64 first = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    const qint64 second = entry("a90.2", Variant::null(), Variant::null(), "a50", 70);
    RECDOC rec = record(first);
    // Plays the opener: action 5 (next) leads to the second entry, 4 (prior) to the first, and 2
    // (new) gets a null DocID, which shows as an empty form. It writes to the same rec that is
    // passed to open(), so that must be taken by reference.
    opener.onNotice = [&](int, qint64 action) {
        rec.DocID = action == 5 ? Variant(second) : action == 4 ? Variant(first) : Variant::null();
    };
    QStringList sums;
    bool saveAfterNew = true, delAfterNew = true;
    open(rec, [&](QWidget* form) {
        sums << edit(form, "C_Pul_D_A")->text();
        type(form, "C_Pul_D_A", "41"); // dropped by moving on
        QTest::mouseClick(button(form, "Btn_Next"), Qt::LeftButton);
        sums << edit(form, "C_Pul_D_A")->text();
        QTest::mouseClick(button(form, "Btn_Prior"), Qt::LeftButton);
        sums << edit(form, "C_Pul_D_A")->text();
        QTest::mouseClick(button(form, "Btn_New"), Qt::LeftButton);
        sums << edit(form, "C_Pul_D_A")->text();
        saveAfterNew = button(form, "Btn_Save")->isEnabled();
        delAfterNew = button(form, "Btn_Del")->isEnabled();
        // Home closes the dialog by itself; the check that follows must see it hidden before the
        // hook would close it.
        key(form, Qt::Key_Home);
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(sums, QStringList({"40.00", "70.00", "40.00", ""}));
    EXPECT_FALSE(saveAfterNew);
    EXPECT_FALSE(delAfterNew);
    // No action 1 in the list: the typed 41 was dropped, not saved, and the stored amount is still
    // 40.
    EXPECT_EQ(opener.notices, QList<NoticeRecorder::Notice>({{903, 5}, {903, 4}, {903, 2}}));
    EXPECT_EQ(value("select Pul_D_A::text from dbo.UnAct where Ord = $1", {Variant(first)}).toString(),
              "40.0000");
}

// Works on both rows of one goods entry. The quantity belongs to the row on account 41, whichever
// row of the pair the user has open.
TEST_F(UlmaroTest, ButtonsComputeAndPickAndTheQuantityStaysOnTheGoodsSide) {
    const qint64 ord = entry("a41", id("W"), id("X"), "a50", 30, 1);
    const qint64 mirror = value("select p.Ord from dbo.UnAct d join dbo.UnAct p on p.EntryID = d.EntryID and "
                                "p.Side = 2 where d.Ord = $1",
                                {Variant(ord)})
                              .toInt64();
    object("TYPEPAY", "2", "Безналичные");
    QString missing;
    open(
        ord,
        [&](QWidget* form) {
            // The button multiplies the price by the quantity of that moment: 32 x 1 = 32. The
            // quantity typed afterwards does not recompute the sum, hence 32.0000 beside 2.0 in
            // the row read below.
            type(form, "C_price", "32");
            trigger(form, "C_price_Btn");
            type(form, "C_San_D_A", "2");
            key(form, Qt::Key_End, Qt::ControlModifier);
            // No Ctrl+End follows these actions, yet the rows read back must carry pay type 2 and
            // rate 1.
            trigger(form, "C_TypePay_Btn");
            trigger(form, "C_Curs_Btn");
            trigger(form, "C_Un_2_Btn"); // no goods picker answers: nothing changes
            missing = dialogs.messages.isEmpty() ? QString() : dialogs.messages.last().text;
        },
        [&](QWidget* picker) { chooseInDomain(picker, QStringLiteral("2")); });
    // Only the missing goods picker was told; the row keeps its goods.
    EXPECT_LE(dialogs.messages.size(), 1) << missing.toStdString();
    QString row = QStringLiteral("select Pul_D_A || ' ' || Pul_C_A || ' ' || San_D_A::numeric(9,1) || ' ' || "
                                 "San_C_A::numeric(9,1) || ' ' || TypePay || ' ' || Curs || ' ' || Un_2 "
                                 "from dbo.UnAct where Ord = $1");
    EXPECT_EQ(value(row, {Variant(ord)}).toString(), "32.0000 0.0000 2.0 0.0 2 1 X");
    // The mirror has the sum on its credit side and no quantity at all, and it names X as the
    // corresponding goods, so Cor_2 is read instead of Un_2.
    EXPECT_EQ(
        value(row.replace(QStringLiteral("Un_2"), QStringLiteral("Cor_2")), {Variant(mirror)}).toString(),
        "0.0000 32.0000 0.0 0.0 2 1 X");

    // A quantity typed on the cash side of the entry goes to its goods side.
    open(mirror, [&](QWidget* form) {
        type(form, "C_San_C_A", "3");
        key(form, Qt::Key_End, Qt::ControlModifier);
    });
    // Each part reads side:debit/credit. The 3 typed on the cash row has replaced the 2 on side 1,
    // and side 2 stays at zero.
    EXPECT_EQ(
        value("select string_agg(Side || ':' || San_D_A::numeric(9,1) || '/' || San_C_A::numeric(9,1), ' ' "
              "order by Side) from dbo.UnAct where Ord in ($1, $2)",
              {Variant(ord), Variant(mirror)})
            .toString(),
        "1:3.0/0.0 2:0.0/0.0");
}

TEST_F(UlmaroTest, ThePriceGivesTheSumInExactDecimals) {
    // 1125.0743 x 34.5 is 38815.06335: half up gives ...0634, binary floating point ...0633.
    const qint64 ord = entry("a41", id("W"), id("X"), "a50", 30, 1);
    // Quantity and price both have to be in place before the button computes the sum. The price
    // must keep its four decimals too: cut to 1125.07 it would give 38814.915.
    open(ord, [&](QWidget* form) {
        type(form, "C_San_D_A", "34,5");
        type(form, "C_price", "1125,0743");
        trigger(form, "C_price_Btn");
        key(form, Qt::Key_End, Qt::ControlModifier);
    });
    EXPECT_EQ(value("select Pul_D_A::text from dbo.UnAct where Ord = $1", {Variant(ord)}).toString(),
              "38815.0634");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}

TEST_F(UlmaroTest, TypedTextThatIsNoValueIsToldAndLeavesTheRow) {
    const qint64 ord = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    QStringList shown;
    bool saveEnabled = true;
    open(ord, [&](QWidget* form) {
        // The last character is the letter O, not a zero; the date below has the right form but
        // names a day that does not exist.
        type(form, "C_Pul_D_A", "4O");
        type(form, "C_DocDate", "31.02.2024");
        shown << edit(form, "C_Pul_D_A")->text() << edit(form, "C_DocDate")->text();
        saveEnabled = button(form, "Btn_Save")->isEnabled();
    });
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "«4O» — неверное значение для этого поля");
    // Both fields fall back to the stored values, 40.00 and the date entry() gave the row, so
    // nothing is left to save and the button stays off.
    EXPECT_EQ(shown, QStringList({"40.00", "20.02.2024"}));
    EXPECT_FALSE(saveEnabled);
}

TEST_F(UlmaroTest, APlainUserSavesAPostingAndIsRefusedADocumentsOne) {
    const qint64 ord = entry("a90.2", Variant::null(), Variant::null(), "a50", 40);
    // The entry is created before the switch of user; the returned login goes to the dialog
    // through srm, which open() hands to Doc_Prg.
    srm.Login = Variant(becomePlainUser(conn));
    open(ord, [&](QWidget* form) {
        type(form, "C_Pul_D_A", "45,5");
        key(form, Qt::Key_End, Qt::ControlModifier);
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    EXPECT_EQ(closing("a50", "2024-02-01"), "804.50");

    // A document's posting stays its document's, for this user as for any.
    const qint64 documents = rowOf("D2", "a41");
    open(documents, [&](QWidget* form) {
        type(form, "C_Pul_D_A", "1");
        key(form, Qt::Key_End, Qt::ControlModifier);
    });
    // Here the wording of the refusal does not matter, just that one was shown and that the 300 of
    // receipt D2 is untouched.
    EXPECT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(value("select Pul_D_A::numeric(19,2)::text from dbo.UnAct where Ord = $1", {Variant(documents)})
                  .toString(),
              "300.00");
}
