// The warehouse card: type, account, department, users, the star in the name, and a new identifier carried
// into everything that names the warehouse, or into nothing.
#include "QivFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

using namespace zelm;
using namespace zelm::test;

namespace {

// Fixture for the warehouse card. The helpers drive the card through its widgets, as a user would,
// while the results are read from the server with SQL, so a test compares what the card shows with
// what was stored.
class StockCard : public QivTest {
protected:
    void SetUp() override {
        QivTest::SetUp();
        // Both types have to exist before a card opens, because choose finds them by title in its
        // list. The code is what gets stored: picking "Розничный" is later read back as 3. Rows
        // already present are kept.
        exec("insert into dbo.Object (ClassID, Code, Title) values ('TYPESTOCK', '1', 'Оптовый'), "
             "('TYPESTOCK', '3', 'Розничный') on conflict do nothing");
    }
    static void choose(QWidget* form, const QString& item) {
        auto* c = child<QComboBox>(form, "C_TypeStock");
        const int at = c->findText(item);
        ASSERT_GE(at, 0) << item.toStdString();
        c->setCurrentIndex(at);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is sent by hand. The assertion above leaves only this helper;
        // the calling test runs on.
        emit c->activated(at);
    }
    // The code's context menu, its only item chosen with the keys.
    static void rekeyFromMenu(QWidget* form) {
        // The timer is set before the event is sent because the keys must arrive while the menu is
        // open. It fires from the event loop that runs during the menu, and the callers check the
        // outcome as soon as this helper returns.
        QTimer::singleShot(0, [] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_TRUE(qobject_cast<QMenu*>(menu));
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        auto* code = child<QLineEdit>(form, "C_Code");
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), code->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(code, &event);
    }
    // Rows that name the warehouse, table by table.
    QString references(const QString& id) {
        // Eight counts joined by semicolons, in the order of the tables below. A count is never
        // null, so no field drops out and two results can be compared as plain strings. A
        // DocAction row counts only when both of its columns hold the identifier, so a
        // half-changed row shows up as 0.
        return value("select concat_ws(';', (select count(*) from dbo.Object where RowGuid = $1::uuid), "
                     "(select count(*) from dbo.DocHeader where AgentID = $1::uuid), "
                     "(select count(*) from dbo.DocAction where Cor_1_ID = $1::uuid and Un_1_ID = $1::uuid), "
                     "(select count(*) from dbo.UnAct where Un_1_ID = $1::uuid), "
                     "(select count(*) from dbo.UnSaldo where Un_1_ID = $1::uuid), "
                     "(select count(*) from dbo.VarIvl where MasterID = $1::uuid), "
                     "(select count(*) from dbo.VarRvl where MasterID = $1::uuid), "
                     "(select count(*) from dbo.Object_Msk where MskID = $1::uuid))",
                     {Variant(id)})
            .toString();
    }
    // A warehouse named by a document with a row, a posting pair with its balance, attributes and a user.
    QString namedStock() {
        // The object comes first, since every row below refers to its identifier.
        const QString id = object("STOCK", "S9", "Склад проверки");
        exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'TYPESTOCK', 3)",
             {Variant(id)});
        exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'ACCOUNT', "
             "dbo.ObjectID('ACCOUNT', '41'))",
             {Variant(id)});
        const QString doc =
            value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID) "
                  "values (dbo.ObjectID('VDC', '62'), 62, '2026-02-03', '2026-02-01', $1::uuid) "
                  "returning Rowguid::text",
                  {Variant(id)})
                .toString();
        // The same identifier goes into both columns, because references counts the row only then.
        exec("insert into dbo.DocAction (MasterID, Ord, Cor_1_ID, Un_1_ID) values ($1::uuid, 1, $2::uuid, "
             "$2::uuid)",
             {Variant(doc), Variant(id)});
        // The identifier made in the with clause is shared by the two rows, which makes them one
        // entry: side 1 has account 41 against 60 with 10 and 0, side 2 has them swapped with 0
        // and 10. Only side 1 holds the warehouse in Un_1_ID, so references gives 1 for UnAct, not
        // 2. No balance is inserted here, yet the test expects one in UnSaldo.
        exec("with e as (select gen_random_uuid() as e) insert into dbo.UnAct (EntryID, Side, DocDate, "
             "Date_Up, "
             "UnitID, Un_1_ID, CorID, Cor_1_ID, Pul_D_A, Pul_C_A) select e, 1, '2026-02-03'::timestamp, "
             "'2026-02-01'::date, dbo.ObjectID('ACCOUNT', '41'), $1::uuid, dbo.ObjectID('ACCOUNT', '60'), "
             "null, 10, 0 "
             "from e union all select e, 2, '2026-02-03'::timestamp, '2026-02-01'::date, "
             "dbo.ObjectID('ACCOUNT', '60'), null, dbo.ObjectID('ACCOUNT', '41'), $1::uuid, 0, 10 from e",
             {Variant(id)});
        // Whichever user has the lowest code will do; the row only has to name the warehouse in
        // MskID.
        exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('STOCKUSER', "
             "(select RowGuid from dbo.Object where ClassID = 'USERS' order by Code limit 1), $1::uuid)",
             {Variant(id)});
        return id;
    }
};

TEST_F(StockCard, TypeAccountAndDepartmentAreWrittenAndTheUsersShown) {
    const QString id = object("STOCK", "S1", "Основной склад");
    const QString dep = object("DEPARTMENT", "D7", "Цех печати");
    const QString user = object("USERS", "kassir", "Кассир");
    // CodeID is the user and MskID the warehouse: the list belongs to the user, and the card shows
    // it from the other side.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('STOCKUSER', $1::uuid, $2::uuid)",
         {Variant(user), Variant(id)});
    RecDll rec = record(id, "STOCK");
    QString typeBefore, users, depTitle;
    QString caption = open("Qiv_STOCK", rec, [&](QWidget* form) {
        // The function is called for every form that opens, so anything but the card itself is
        // passed over.
        if (form->objectName() != "TForm_Stock")
            return;
        // Read before a choice is made: nothing is stored for the type yet, so the box must be
        // empty.
        typeBefore = child<QComboBox>(form, "C_TypeStock")->currentText();
        users = text(form, "C_User");
        choose(form, "Розничный");
        retype(form, "C_Account", "41");
        QTest::keyClick(child(form, "C_Account"), Qt::Key_Return);
        retype(form, "C_Department", "D7");
        QTest::keyClick(child(form, "C_Department"), Qt::Key_Return);
        // The title is read after Return, once the typed code D7 has been looked up.
        depTitle = text(form, "C_DepartmentTitle");
        // The star in the name puts the next code into the code and leaves the name.
        auto* title = child<QLineEdit>(form, "C_Title");
        title->setFocus();
        // The cursor goes to the end with nothing selected, so a star taken as ordinary text would
        // be appended to the name and the next check would catch it.
        title->end(false);
        QTest::keyClick(title, '*');
        EXPECT_EQ(text(form, "C_Title"), "Основной склад");
        EXPECT_NE(text(form, "C_Code"), "S1");
        // The generated code depends on what the database holds, so a known one replaces it before
        // saving.
        retype(form, "C_Code", "S2");
        click(form, "Btn_Save");
    });
    EXPECT_EQ(caption, "Склады");
    EXPECT_EQ(typeBefore, "");
    EXPECT_EQ(users, "kassir");
    EXPECT_EQ(depTitle, "Цех печати");
    EXPECT_EQ(codeOf(id), "S2");
    EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'TYPESTOCK')", {Variant(id)}).toInt(), 3);
    EXPECT_EQ(value("select dbo.GetRvlCode($1::uuid, 'ACCOUNT')", {Variant(id)}).toString(), "41");
    // The identifier from object is wrapped in braces; taking 36 characters from position 1 leaves
    // the bare form that the server returns as text. Case is levelled on both sides.
    EXPECT_EQ(value("select dbo.GetRvl($1::uuid, 'DEPARTMENT')::text", {Variant(id)}).toString().toUpper(),
              dep.mid(1, 36).toUpper());

    // Read back; the empty type writes 0.
    open("Qiv_STOCK", rec, [&](QWidget* form) {
        EXPECT_EQ(child<QComboBox>(form, "C_TypeStock")->currentText(), "Розничный");
        EXPECT_EQ(text(form, "C_Account"), "41");
        choose(form, "");
    });
    EXPECT_EQ(value("select dbo.GetIvl($1::uuid, 'TYPESTOCK')", {Variant(id)}).toInt(), 0);
}

// The users that list the warehouse are ticked in Pellacor's dialog; the card shows them after it.
TEST_F(StockCard, TheUsersTickedInTheDialogListTheWarehouse) {
    const QString id = object("STOCK", "S3", "Склад цеха");
    const QString user = object("USERS", "sklad3", "Кладовщик");
    RecDll rec = record(id, "STOCK");
    QStringList forms;
    QString users;
    open("Qiv_STOCK", rec, [&](QWidget* form) {
        forms << form->objectName();
        // Triggering the action below opens this dialog from inside the first call, so the same
        // function is entered a second time before the first call has ended.
        if (form->objectName() == "TDlg_Msk") {
            auto* list = child<QListWidget>(form, "V_Check");
            // The entry begins with the user's code and may go on after it, hence the match on the
            // start.
            const QList<QListWidgetItem*> found = list->findItems("sklad3", Qt::MatchStartsWith);
            ASSERT_EQ(found.size(), 1);
            found.first()->setCheckState(Qt::Checked);
            QTest::mouseClick(child<QAbstractButton>(form, "Btn_Save"), Qt::LeftButton);
            return;
        }
        form->findChild<QAction*>("C_User_Btn")->trigger();
        // Read once the trigger has returned, when the dialog is closed and its ticks are stored.
        users = text(form, "C_User");
    });
    EXPECT_EQ(forms, QStringList({"TForm_Stock", "TDlg_Msk"}));
    EXPECT_EQ(users, "sklad3");
    EXPECT_EQ(count("select count(*) from dbo.Object_Msk where MasterID = 'STOCKUSER' and CodeID = $1::uuid "
                    "and MskID = $2::uuid",
                    {Variant(user), Variant(id)}),
              1);
}

TEST_F(StockCard, ANewIdentifierReachesEveryRowThatNamedTheWarehouseAndTheListHearsOfIt) {
    const QString id = namedStock();
    const QString before = references(id);
    // Only the first five counts are fixed here. The last three, for attributes and users, are
    // covered by comparing the whole string after the change.
    EXPECT_EQ(before.split(';').mid(0, 5), QStringList({"1", "1", "1", "1", "1"})) << before.toStdString();
    NoticeRecorder list;
    RecDll rec = record(id, "STOCK");
    // Answers are used up in order: the first attempt is declined, the second accepted.
    answers({Answer::No, Answer::Yes});
    QString shownCode;
    open(
        "Qiv_STOCK", rec,
        [&](QWidget* form) {
            rekeyFromMenu(form); // No: nothing happens
            // The card writes a new identifier into this record, so an unchanged value shows that
            // No had no effect.
            EXPECT_EQ(rec.RowGuid.toString(), id);
            rekeyFromMenu(form);
            shownCode = text(form, "C_Code");
        },
        list.handle());
    ASSERT_EQ(dialogs.messages.size(), 2) << dialogs.messages.last().text.toStdString();
    EXPECT_EQ(dialogs.messages[0].text, "Хотите поменять ID склада?");
    const QString fresh = rec.RowGuid.toString();
    ASSERT_NE(fresh.toUpper(), id.toUpper());
    // Equal counts under the new identifier and zeros under the old one together show that the
    // rows were moved, not copied or lost.
    EXPECT_EQ(references(fresh), before);
    EXPECT_EQ(references(id), "0;0;0;0;0;0;0;0");
    EXPECT_EQ(shownCode, "S9");
    // One notice for one change: the declined attempt must not send any.
    EXPECT_EQ(list.notices.size(), 1);
    // Every table has its triggers on again.
    EXPECT_EQ(count("select count(*) from pg_trigger where not tgisinternal and tgenabled = 'D' and "
                    "tgrelid::regclass::text like 'dbo.%'"),
              0);
}

TEST_F(StockCard, ARefusedNewIdentifierChangesNothing) {
    const QString id = namedStock();
    const QString before = references(id);
    // A table that may not lose the identifier it names.
    exec("create table dbo.StockProbe (StockID uuid references dbo.Object (RowGuid))");
    // The reference has no update or delete action, so PostgreSQL refuses to take the key away
    // while this row exists, and the change fails part way.
    exec("insert into dbo.StockProbe values ($1::uuid)", {Variant(id)});
    RecDll rec = record(id, "STOCK");
    answers({Answer::Yes});
    open("Qiv_STOCK", rec, [&](QWidget* form) { rekeyFromMenu(form); });
    // The question comes first, then one more message for the refusal.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(rec.RowGuid.toString(), id);
    EXPECT_EQ(references(id), before);
    // Counted over all schemas: a failed change must not leave a trigger switched off either.
    EXPECT_EQ(count("select count(*) from pg_trigger where not tgisinternal and tgenabled = 'D'"), 0);
}

} // namespace
