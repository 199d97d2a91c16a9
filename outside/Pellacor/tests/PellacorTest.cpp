// Pellacor loaded as the accounting cards load it: the list page driven with its buttons and the
// member list, the mask dialogs ticked with the keyboard, the Object_Msk rows read back.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using PagePrgFn = QWidget*(QWidget*, WindowHandle, Variant, Variant, Variant, db::Dataset*, VarSrm*);
using MaskDlgFn = void(db::Dataset*, Variant, Variant, Variant, VarSrm*);
using SetPosFn = int(WindowHandle, int, int, int, int);
using DelWFn = void(QObject*);

const Variant newAccount("{6B29FC40-CA47-1067-B31D-00DD010662DA}"); // not saved yet: no Object row

class PellacorTest : public test::FDataSetTest {
protected:
    // Runs the base set-up first. A fatal ASSERT here makes googletest skip the test body, so no
    // test calls into a module that failed to load.
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
    }
    // Fn carries the export's full signature and has to be kept in step with it by hand through
    // the aliases above. The check is an EXPECT because googletest allows ASSERT only in functions
    // that return void.
    template <class Fn> Fn* fn(const char* name) {
        auto* f = module.function<Fn>(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    // A class of its own with objects of the given codes.
    void testClass(const QString& classId, const QStringList& codes) {
        object("CLASS", classId, "Проверочный класс " + classId);
        for (const QString& code : codes)
            object(classId, code, "Объект " + code);
    }
    // Reads the stored rows directly, in Ord order, as one text such as "A,Ç,B". For an owner
    // without rows string_agg gives null, which the tests see as an empty text.
    QString members(const QString& mask, const Variant& owner) {
        return value("select string_agg(CodeMsk::text, ',' order by Ord) from dbo.Object_Msk "
                     "where MasterID = $1 and CodeID = $2",
                     {Variant(mask), owner})
            .toString();
    }
    // Asks the server's dbo.MskCode for positions 1 to n one at a time, so it checks the numbering
    // as well as the order. Members beyond n are not seen: pass the full expected count.
    QString positions(const QString& mask, const Variant& owner, int n) {
        QStringList codes;
        for (int i = 1; i <= n; ++i)
            codes << value("select dbo.MskCode($1, $2, $3)", {Variant(mask), owner, Variant(i)}).toString();
        return codes.join(',');
    }
    // The button is looked up by its objectName anywhere below form, so renaming a button in the
    // module breaks the tests here.
    static void click(QWidget* form, const char* button) {
        QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    }

    // Declared first and so destroyed last: the dataset, srm and dialogs handed to the module's
    // functions go before the module object does.
    Module module{QStringLiteral("Pellacor.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
    test::ScriptedDialogs dialogs;
};

} // namespace

// Each step starts from the list the previous one left: A,Ç,B after adding, A,B,Ç after Up, B,A,Ç
// after Down, B,Ç after removing A. Changing one step shifts all the expectations below it.
TEST_F(PellacorTest, ListPageAddsRemovesAndReordersTheMembers) {
    testClass("TESTAN", {"A", "B", "Ç"});
    QWidget card;
    auto* panel = new QWidget(&card);
    test::NoticeRecorder cardWindow;
    // The page comes back as a QPointer, which turns null by itself when the page is destroyed;
    // the last check of the test depends on that.
    QPointer<QWidget> page = fn<PagePrgFn>("P_Pellacor")(panel, cardWindow.handle(), Variant("ACCOUNTAGENT"),
                                                         Variant("TESTAN"), newAccount, &ds, &srm);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->parentWidget(), panel);
    EXPECT_EQ(fn<SetPosFn>("SetPos")(handleOf(page), 0, 0, 300, 200), 1);
    EXPECT_EQ(page->geometry(), QRect(0, 0, 300, 200));
    // The last value is the new width: the page was 300 wide after SetPos and must be 360 after
    // this notice.
    sendNotice(handleOf(page), 0, 360);
    EXPECT_EQ(page->width(), 360);
    auto* grid = page->findChild<QTableWidget*>("V_Msk");
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(page->findChild<QPushButton*>("Btn_Del")->isEnabled());

    // Adding offers the objects not yet in the list; the chooser takes the one the user moves to.
    QStringList offered;
    // How many times Down is pressed before Return. The hook captures it by reference, so it is
    // set before the click it applies to: 0 takes A, then 1 takes Ç out of B and Ç, then 0 takes
    // the remaining B.
    int downs = 0;
    // The hook runs inside the click on Btn_Add, while the chooser is open, so offered and the
    // stored rows are ready to check as soon as click returns.
    ScopedModalHook hook([&](QWidget* chooser) {
        auto* list = chooser->findChild<QListWidget*>("V_Choose");
        offered.clear();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    click(page, "Btn_Add");
    EXPECT_EQ(offered, QStringList({"A — Объект A", "B — Объект B", "Ç — Объект Ç"}));
    downs = 1;
    click(page, "Btn_Add");
    EXPECT_EQ(offered, QStringList({"B — Объект B", "Ç — Объект Ç"}));
    downs = 0;
    click(page, "Btn_Add");
    // New members go to the end, so the list keeps the order of adding and not the order of the
    // codes.
    EXPECT_EQ(members("ACCOUNTAGENT", newAccount), "A,Ç,B");
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 1)->text(), "B");

    // Moving rewrites the order; the position helpers of the server follow it.
    grid->setCurrentCell(2, 1);
    // B in row 2 changes places with Ç above it: A,Ç,B becomes A,B,Ç.
    click(page, "Btn_Up");
    EXPECT_EQ(members("ACCOUNTAGENT", newAccount), "A,B,Ç");
    // The count drops below 3 if a move leaves some Ord at 0 or 4, which reading the codes in
    // order would not reveal.
    EXPECT_EQ(
        count("select count(*) from dbo.Object_Msk where CodeID = $1 and Ord between 1 and 3", {newAccount}),
        3);
    grid->setCurrentCell(0, 1);
    // A goes from row 0 to row 1. The result is read through the position helper this time, so
    // stored order and server numbering are both covered.
    click(page, "Btn_Down");
    EXPECT_EQ(positions("ACCOUNTAGENT", newAccount, 3), "B,A,Ç");
    EXPECT_EQ(grid->currentRow(), 1) << "the moved member stays current";
    grid->setCurrentCell(2, 1);
    EXPECT_FALSE(page->findChild<QPushButton*>("Btn_Down")->isEnabled()) << "the last member goes no lower";
    // Makes A in row 1 current again, since both clicks on Btn_Del below act on the current
    // member.
    grid->setCurrentCell(1, 1);

    // Removing asks first and takes the member's comment with it.
    const Variant rowA =
        value("select RowGuid from dbo.Object_Msk where CodeID = $1 and CodeMsk = 'A'", {newAccount});
    // The comment hangs on the RowGuid of the member's own row, which had to be read before the
    // removal: afterwards there is no row left to look it up from.
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'COMMENT', 'примечание')", {rowA});
    // The answers are used up in order: the first click on Btn_Del gets No and changes nothing,
    // the second gets Yes.
    dialogs.answers << Answer::No << Answer::Yes;
    click(page, "Btn_Del");
    EXPECT_EQ(members("ACCOUNTAGENT", newAccount), "B,A,Ç");
    click(page, "Btn_Del");
    EXPECT_EQ(positions("ACCOUNTAGENT", newAccount, 2), "B,Ç");
    EXPECT_EQ(count("select count(*) from dbo.VarMvl where MasterID = $1", {rowA}), 0);
    // Ç moved up into row 1, the row A had held, and has to be the current one there.
    EXPECT_EQ(grid->item(grid->currentRow(), 1)->text(), "Ç") << "the next member becomes current";
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Удалить «A — Объект A» из списка?");

    // With every object in the list, there is nothing to offer.
    click(page, "Btn_Add");
    // The click before this one put A back, because downs is still 0 and A was the only object on
    // offer. Now the whole class is in the list, and a message takes the place of the chooser.
    click(page, "Btn_Add");
    EXPECT_EQ(dialogs.messages.last().text, "Нет объектов класса «TESTAN», которых ещё нет в списке");
    EXPECT_TRUE(cardWindow.notices.isEmpty());

    fn<DelWFn>("DelW")(page);
    // A deleteLater takes effect only when its event is delivered, and no event loop runs here, so
    // pending deletions are carried out by hand before the QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
}

// Opens the same mask twice, first cancelled and then saved. The second half relies on the first
// having left R1,X9 in place.
TEST_F(PellacorTest, ObjectMskStoresTheTickedMembersAndKeepsCodeOnlyOnes) {
    testClass("TESTROLE", {"R1", "R2", "R3"});
    const Variant reason("{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    // R1 is stored by the object's RowGuid, X9 by its code alone. No object of TESTROLE has the
    // code X9, so the dialog cannot list it, and saving must still keep it.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('ROLEREASON', $1, "
         "(select RowGuid from dbo.Object where ClassID = 'TESTROLE' and Code = 'R1'))",
         {reason});
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLEREASON', $1, 'X9')", {reason});
    auto* objectMsk = fn<MaskDlgFn>("ObjectMsk");

    // Ticks changed and the dialog closed with Escape: nothing is stored.
    QStringList shown;
    ScopedModalHook cancel([&](QWidget* form) {
        auto* list = form->findChild<QListWidget*>("V_Check");
        // Each entry is the tick as 1 or 0 followed by the item's text, taken before any key is
        // pressed: "1R1 — Объект R1" is a ticked R1.
        for (int i = 0; i < list->count(); ++i)
            shown << QString::number(list->item(i)->checkState() == Qt::Checked) + list->item(i)->text();
        // Space unticks R1, so that Escape has a real change to throw away.
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    objectMsk(&ds, Variant("ROLEREASON"), Variant("TESTROLE"), reason, &srm);
    EXPECT_EQ(shown, QStringList({"1R1 — Объект R1", "0R2 — Объект R2", "0R3 — Объект R3"}));
    EXPECT_EQ(members("ROLEREASON", reason), "R1,X9");

    // The earlier hook is still in scope; the test counts on this newer one answering the second
    // dialog.
    ScopedModalHook save([&](QWidget* form) {
        auto* list = form->findChild<QListWidget*>("V_Check");
        QTest::keyClick(list, Qt::Key_Space); // R1 off
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space); // R3 on
        click(form, "Btn_Save");
    });
    objectMsk(&ds, Variant("ROLEREASON"), Variant("TESTROLE"), reason, &srm);
    // R1 is gone, X9 stays although it was never shown, and the new R3 comes after it.
    EXPECT_EQ(members("ROLEREASON", reason), "X9,R3");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The reverse of ObjectMsk: there the owner is fixed and its members are ticked, here the member
// (a stock) is fixed and the ticks choose which owners hold it.
TEST_F(PellacorTest, Msk12TicksTheOwnersWhoseMaskHoldsTheObject) {
    testClass("TESTUSR", {"U1", "U2", "U3"});
    const QString stock = object("STOCK", "ŞK-1", "Склад");
    const QString otherStock = object("STOCK", "ŞK-2", "Другой склад");
    auto user = [&](const char* code) {
        return value("select RowGuid from dbo.Object where ClassID = 'TESTUSR' and Code = $1",
                     {Variant(code)});
    };
    // U1 starts with both stocks while the dialog edits only the first, so unticking U1 must
    // remove one row and leave ŞK-2.
    for (const QString& s : {stock, otherStock})
        exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('STOCKUSER', $1, $2)",
             {user("U1"), Variant(s)});

    QString caption;
    QStringList ticked;
    ScopedModalHook hook([&](QWidget* form) {
        caption = form->windowTitle();
        auto* list = form->findChild<QListWidget*>("V_Check");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ticked << list->item(i)->text();
        QTest::keyClick(list, Qt::Key_Space); // U1 off
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space); // U2 on
        click(form, "Btn_Save");
    });
    fn<MaskDlgFn>("Msk_12")(&ds, Variant("STOCKUSER"), Variant("TESTUSR"), Variant(stock), &srm);

    EXPECT_EQ(caption, "Список STOCKUSER: Склад");
    EXPECT_EQ(ticked, QStringList({"U1 — Объект U1"}));
    EXPECT_EQ(members("STOCKUSER", user("U1")), "ŞK-2") << "the user's other warehouses stay";
    EXPECT_EQ(members("STOCKUSER", user("U2")), "ŞK-1");
    EXPECT_EQ(members("STOCKUSER", user("U3")), "");
}

TEST_F(PellacorTest, MissingKeysGiveAMessageAndNoPageOrDialog) {
    bool shown = false;
    ScopedModalHook hook([&](QWidget* form) {
        shown = true;
        // Closes a dialog that should not have opened, so that the test fails on shown instead of
        // waiting for input.
        form->close();
    });
    QWidget panel;
    EXPECT_EQ(fn<PagePrgFn>("P_Pellacor")(&panel, 0, Variant("LIST"), Variant("ACCOUNT"), Variant::null(),
                                          &ds, &srm),
              nullptr);
    fn<MaskDlgFn>("ObjectMsk")(&ds, Variant(""), Variant("ROLES"), newAccount, &srm);
    fn<MaskDlgFn>("Msk_12")(&ds, Variant("STOCKUSER"), Variant::null(), newAccount, &srm);
    EXPECT_FALSE(shown);
    // A refused page must not leave half-built widgets behind in the caller's panel.
    EXPECT_TRUE(panel.children().isEmpty());
    QStringList texts;
    for (const MessageRequest& m : dialogs.messages)
        texts << m.text;
    // One message for each call, in the order of the calls: a null owner, an empty list name, a
    // null class.
    EXPECT_EQ(texts, QStringList({"Не указан владелец списка", "Не указано имя списка",
                                  "Не указан класс объектов списка"}));
}
