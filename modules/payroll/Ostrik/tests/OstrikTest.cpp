// The employees window against a small company, with stand-ins of the picker and the salary calculation.
#include "OstrikFixture.h"
#include "tests/support/PlainUser.h"

#include "controls/mBtn.h"
#include "controls/mGrid.h"
#include "platform/DesktopOpen.h"
#include "runtime/ExportTypes.h"
#include "tests/support/XlsxReadBack.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

// C linkage does not check parameter types when linking, so this declaration has to be kept equal
// to the module's definition by hand.
extern "C" QWidget* Doc_Prg(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                            int X2, int Y2, zelm::db::Dataset* DS, zelm::VarSrm* Srm);

namespace zelm::test {
namespace {

// Calls the module's entry point with role 14 and looks at the widgets from onModal, while the
// form is up; the collected texts are compared after the call has returned.
TEST_F(OstrikTest, RoleEntryOpensTheWindowWithItsDepartmentTree) {
    QStringList tops, below;
    onModal = [&](QWidget* form) {
        auto* tree = form->findChild<QTreeWidget*>("Tree");
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Column 1 of the tree holds the code and column 2 the title, hence codes in tops and
            // a title in below.
            tops << tree->topLevelItem(i)->text(1);
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                below << tree->topLevelItem(i)->child(j)->text(2);
        }
        EXPECT_EQ(form->windowTitle(), "Сотрудники");
        // Before the sheet is first loaded its titles stand whole.
        auto* header = form->findChild<QWidget*>("V_Wed")->findChild<QTreeView*>()->header();
        for (int c = 0; c < header->count(); ++c) {
            const QString title = header->model()->headerData(c, Qt::Horizontal).toString();
            // Qt reports size 0 for a hidden section, so hidden columns would fail the width
            // check.
            if (!header->isSectionHidden(c))
                EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title))
                    << title.toStdString();
        }
    };
    db::Dataset ds(&conn);
    EXPECT_EQ(Doc_Prg(nullptr, 3, 14, nullptr, 0, 0, 0, 0, &ds, &srm), nullptr);
    EXPECT_EQ(shownForms, QStringList{"TForm_Salary"});
    EXPECT_EQ(tops, (QStringList{"1", "3"}));
    EXPECT_EQ(below, QStringList{"Касса"});
}

// Follows one month's figures through three filters: no node, a department with one below it, and
// a department with none. The payouts are posted before the window loads, as the sheet shows what
// the database held at the load.
TEST_F(OstrikTest, SheetOfTheMonthByDepartmentSubtreeWithTotals) {
    paid(0, "2026-03-05", 400);
    paid(0, "2026-03-20", 500);
    paid(1, "2026-02-27", 70); // the month before: the opening debt, not a payout of March
    value("select dbo.Saldo_Extend('2026-04-01')");
    auto form = window();
    // With no node focused the sheet takes in all three departments, and the column that tells
    // them apart is shown.
    form->Btn_LoadClick();
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102", "103"}));
    EXPECT_TRUE(form->sheetGrid()->columnByField("Department")->visible());
    EXPECT_TRUE(form->button("Btn_Person")->isEnabled());
    // 1000 + 2000 + 3000; the 555 of the February card is left out.
    EXPECT_EQ(footer(*form, "Snu_90"), "6000.00");
    // 400 + 500 paid to 101 in March, without the 70 paid to 102 on 27 February.
    EXPECT_EQ(footer(*form, "Snu_Kassa"), "900.00");
    // Under the code column the footer counts cards instead of adding up.
    EXPECT_EQ(footer(*form, "PersonCode"), "3");
    // Btn_Load also leaves the text of its statement on the clipboard.
    EXPECT_TRUE(QApplication::clipboard()->text().contains("dbo.RLS01"));

    // Focusing a node reloads the sheet without a press of Btn_Load. Department 2 lies below
    // department 1, so 102 stays in.
    form->focusNode(d1);
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102"}));
    EXPECT_FALSE(form->sheetGrid()->columnByField("Department")->visible());
    // 900 + 1800, the cards of 101 and 102.
    EXPECT_EQ(footer(*form, "Snu_92"), "2700.00");
    const TmGrid* grid = form->sheetGrid();
    // 102 was paid nothing in March; the February payout opens March on the settlements account, which
    // splits its balances as a passive account does.
    EXPECT_EQ(grid->displayText(1, grid->columnByField("Snu_Kassa")), "");
    EXPECT_EQ(grid->displayText(1, grid->columnByField("Pul_D_S")), "");
    EXPECT_EQ(grid->displayText(1, grid->columnByField("Pul_C_S")), "-70.00");
    EXPECT_EQ(grid->displayText(0, grid->columnByField("Snu_Kassa")), "900.00");
    EXPECT_EQ(grid->displayText(0, grid->columnByField("Person_Title")), "Аманов А.");

    form->focusNode(d2);
    EXPECT_EQ(sheetCodes(*form), QStringList{"102"});
}

// Without MULTIUSER a user sees the departments of his DEPARTMENTUSER list; loading the whole enterprise
// applies the list whatever the setting says.
TEST_F(OstrikTest, DepartmentUserListLimitsTreeAndSheet) {
    exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) select 'DEPARTMENTUSER', u.RowGuid, $1::uuid "
         "from dbo.Object u where u.ClassID = 'USERS' and u.Code = session_user::text",
         {Variant(d1)});
    // The insert takes its row from a select, so it would write nothing, and without an error, if
    // the session's user had no object. The rest of the test would then check an empty list.
    ASSERT_EQ(count("select count(*) from dbo.Object_Msk where MasterID = 'DEPARTMENTUSER'"), 1);
    auto form = window();
    // The list holds department 1 alone. Department 2 lies below it but is not listed, so 102 is
    // left out: the list does not reach down the tree as a focused node does.
    form->loadEnterprise();
    EXPECT_EQ(sheetCodes(*form), QStringList{"101"});
    // MULTIUSER is still set here, so the ordinary load shows the three cards again.
    form->Btn_LoadClick();
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102", "103"}));

    exec("delete from dbo.VarLvl where MasterID = dbo.VarID() and FieldName = 'MULTIUSER'");
    // The tree is read again because it was filled while the setting was still there.
    form->LoadList();
    ASSERT_EQ(form->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(form->tree()->topLevelItem(0)->text(1), "1");
    EXPECT_EQ(form->tree()->topLevelItem(0)->childCount(), 0);
    form->Btn_LoadClick();
    EXPECT_EQ(sheetCodes(*form), QStringList{"101"});
}

// Checks which days count as the month's payout when the settings move the window's bounds. Both
// bounds must be non-zero to take effect; otherwise the calendar month counts.
TEST_F(OstrikTest, PayoutWindowRunsIntoTheNextMonth) {
    // Each amount equals its day of the month (1, 24, 25, 10 and 11), so a total shows which
    // payouts were taken.
    for (const char* day : {"2026-03-01", "2026-03-24", "2026-03-25", "2026-04-10", "2026-04-11"})
        paid(2, day, QDate::fromString(day, Qt::ISODate).day());
    auto form = window();
    struct Case {
        int start, end;
        // From 25 March to 10 April, both days included: 25 + 10 = 35. With either bound at 0 it
        // is March as a whole: 1 + 24 + 25 = 50.
        const char* cash;
    } cases[] = {{25, 10, "35.00"}, {0, 10, "50.00"}, {25, 0, "50.00"}};
    for (const Case& c : cases) {
        // Each round replaces the settings of the one before, so a single pair of bounds is in
        // force.
        exec("delete from dbo.VarIvl where MasterID = dbo.VarID() and FieldName in ('SALARYDAYSTART', "
             "'SALARYDAYEND')");
        exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values (dbo.VarID(), 'SALARYDAYSTART', $1), "
             "(dbo.VarID(), 'SALARYDAYEND', $2)",
             {Variant(c.start), Variant(c.end)});
        // The same window serves all the rounds, so the bounds must be read at each load and not
        // once at opening.
        form->Btn_LoadClick();
        EXPECT_EQ(footer(*form, "Snu_Kassa"), c.cash) << c.start << "-" << c.end;
    }
}

// Tree type 1 lists positions. Of the employees only 102 has one, so the focused position leaves a
// single card.
TEST_F(OstrikTest, TreeOfPositionsFiltersByTheCurrentPosition) {
    auto form = window();
    form->setTreeType(1);
    ASSERT_EQ(form->tree()->topLevelItemCount(), 1);
    form->focusNode(pos);
    EXPECT_EQ(sheetCodes(*form), QStringList{"102"});

    // Building a department's sheet needs the tree of departments.
    form->addDepartment();
    // The position is still focused, so it is the type of tree, not a missing node, that stops the
    // build.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Не выбрано подразделение");
}

// Removes the March cards that SetUp wrote, so the cards found later come from the build. The
// department is built first and the enterprise over it.
TEST_F(OstrikTest, BuildingTheSheetCreatesCardsOfWorkingEmployees) {
    exec("delete from dbo.RLS01 where Date_Up = '2026-03-01'");
    auto form = window();
    form->focusNode(d1);
    form->addDepartment();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, "Окно сообщений");
    // The trailing space belongs to the text that the form passes on, so it has to be kept on both
    // sides.
    EXPECT_EQ(dialogs.messages[0].text, "Формирование ведомости завершено ");
    // 105 left within March and still gets the month's card.
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102", "105"}));

    // The second build meets the cards of 101, 102 and 105. They are not doubled, and only 103 is
    // added.
    form->addEnterprise();
    // An empty id takes the focus off department 1, whose filter would hide 103.
    form->focusNode({});
    // 104 left before March.
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102", "103", "105"}));
    // The build was asked for department 1, but the card of 102 carries the employee's own
    // department, 2. Code and id are checked in one value.
    EXPECT_EQ(value("select Department || '/' || (DepartmentID = $1::uuid)::text from dbo.RLS01 "
                    "where Date_Up = '2026-03-01' and PersonCode = '102'",
                    {Variant(d2)})
                  .toString(),
              "2/true");
}

// Takes one card through its life: refused as a duplicate, added, kept while closed, kept after No
// and removed after Yes.
TEST_F(OstrikTest, AddingAndRemovingAnEmployeesCard) {
    // Leaves 103 without a card, so that there is someone to add.
    exec("delete from dbo.RLS01 where Date_Up = '2026-03-01' and PersonCode = '103'");
    auto form = window();
    form->Btn_LoadClick();
    answer("DomainCode", "101");
    form->addEmployee();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Сотрудник уже включен в ведомость");
    // The refused employee has left the number of cards as it was.
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Date_Up = '2026-03-01'"), 2);

    answer("DomainCode", "103");
    form->addEmployee();
    // Compares the first five arguments given to the picker; a blank argument is recorded as
    // <empty>, which is not the same as <null>.
    EXPECT_EQ(calls().last().args.mid(0, 5), (QStringList{"PERSON", "1", "<empty>", "<empty>", "0"}));
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102", "103"}));
    // No department was passed in: it comes from the employee's last move, the hiring into
    // department 3.
    EXPECT_EQ(value("select Department from dbo.RLS01 where Date_Up = '2026-03-01' and PersonId = $1::uuid "
                    "and DepartmentID = $2::uuid",
                    {Variant(persons[2]), Variant(d3)})
                  .toString(),
              "3");

    // A closed card stays without a word; an open one goes after Yes.
    exec("update dbo.RLS01 set Pvv = true where PersonCode = '101' and Date_Up = '2026-03-01'");
    // The update went past the dataset, and deleteCard reads Pvv from the loaded row, so the sheet
    // must be loaded again first.
    form->Btn_LoadClick();
    form->sheet().first();
    // Drops the earlier notice, so that an empty list proves the closed card raised no question.
    dialogs.messages.clear();
    form->deleteCard();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    form->sheet().last();
    // Only one No is queued. It answers the first deletion; the second finds the queue empty and
    // goes through as Yes.
    dialogs.answers.enqueue(Answer::No);
    form->deleteCard();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Date_Up = '2026-03-01'"), 3);
    form->deleteCard();
    EXPECT_EQ(dialogs.messages.last().text,
              "Вы уверены что хотите удалить сотрудника из расчетной ведомости");
    // The current card stayed on 103 after the refusal, so the second call removes that one.
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102"}));
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Date_Up = '2026-03-01'"), 2);
}

// Changes only the code of the last card, from 103 to 105, and expects the employee's id in the
// table and the title in the grid to follow.
TEST_F(OstrikTest, ACardsCodeNamesItsEmployee) {
    auto form = window();
    form->Btn_LoadClick();
    db::Dataset& ds = form->sheet();
    ds.last();
    ASSERT_TRUE(ds.edit());
    ds.field("PersonCode").setValue(Variant("105"));
    ASSERT_TRUE(ds.post()) << ds.lastError().message.toStdString();
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Date_Up = '2026-03-01' and PersonCode = '105' "
                    "and PersonId = $1::uuid",
                    {Variant(persons[4])}),
              1);
    // Lets pending events run, so that the grid has caught up with the posted row before its text
    // is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->sheetGrid()->displayText(2, form->sheetGrid()->columnByField("Person_Title")),
              "Ёрмамедов Ё.");
}

// The reports of the role entry: active BALANSREPORT objects whose ROLESREPORT list holds the entry.
TEST_F(OstrikTest, ReportsMenuOfTheRoleEntry) {
    struct Report {
        const char* code;
        bool active, listed;
        // Report 1 meets both conditions, 2 is not listed for the entry and 3 is not active, so
        // the last two stay out. Report 4 belongs in the menu but has no REPORTNAME to run, so its
        // item is disabled.
        const char* name;
    } reports[] = {{"1", true, true, "wed.fr3"},
                   {"2", true, false, "x.fr3"},
                   {"3", false, true, "y.fr3"},
                   {"4", true, true, ""}};
    // The reports are written before the window is made, as the test reads the menu as it stands
    // after opening.
    for (const Report& r : reports) {
        const QString id = object("BALANSREPORT", r.code, QStringLiteral("Отчёт %1").arg(r.code));
        if (r.active)
            exec("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'ACTIVE')", {Variant(id)});
        if (r.listed)
            exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLESREPORT', $1::uuid, "
                 "'14')",
                 {Variant(id)});
        if (*r.name)
            exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'REPORTNAME', $2)",
                 {Variant(id), Variant(r.name)});
    }
    auto form = window();
    QStringList items;
    for (QAction* a : form->printMenu()->actions())
        items << a->text() + (a->isEnabled() ? "" : " (off)");
    EXPECT_EQ(items, (QStringList{"Отчёт 1", "Отчёт 4 (off)"}));
}

// A press on the right quarter of the load and calculation buttons drops their menus.
TEST_F(OstrikTest, LoadButtonMenuOnItsRightQuarter) {
    auto form = window();
    TmBtn* load = form->button("Btn_Load");
    auto* menu = form->findChild<QMenu*>("P_Load");
    // Nine tenths of the width lies in the right quarter, which opens the menu and must not load
    // the sheet; the second press, at one quarter, does the reverse.
    QTest::mouseClick(load, Qt::LeftButton, {}, QPoint(load->width() * 9 / 10, 5));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(form->sheetOpen());
    menu->hide();
    QTest::mouseClick(load, Qt::LeftButton, {}, QPoint(load->width() / 4, 5));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(form->sheetOpen());
}

// The employee card module is not in the program folder: the user is told, nothing else happens.
TEST_F(OstrikTest, MissingEmployeeCardModuleIsTold) {
    auto form = window();
    form->Btn_LoadClick();
    form->openPersonCard();
    // The message comes from the failed call for the module. It has to name the module, and the
    // sheet keeps its three cards.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Haldrin")) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(form->sheet().recordCount(), 3);
}

// The ellipsis of the code column puts the chosen employee on the current card and posts it.
TEST_F(OstrikTest, CodeEllipsisPicksTheCardsEmployee) {
    auto form = window();
    form->Btn_LoadClick();
    QTreeView* view = form->sheetGrid()->view();
    const int codeColumn = form->sheetGrid()->columnByField("PersonCode")->index();
    // Row 2 is the card of 103, the last of the three.
    const QModelIndex cell = view->model()->index(2, codeColumn);
    view->setCurrentIndex(cell);
    // The ellipsis is part of the cell's editor, so it can be found only after editing has begun.
    view->edit(cell);
    auto* ellipsis = view->findChild<QToolButton*>("CodeEllipsis");
    ASSERT_NE(ellipsis, nullptr);
    answer("DomainCode", "105");
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    // Gives the event loop time to finish what the click left queued before the table is read.
    QTest::qWait(20);
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Date_Up = '2026-03-01' and PersonId = $1::uuid",
                    {Variant(persons[4])}),
              1);
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102", "105"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The pay card opened by a double click moves through the sheet with its notices, and the record it was
// lent follows the sheet's current card.
TEST_F(OstrikTest, PayCardWalksTheSheet) {
    // The library is found in steps: the card's VdcID names the kind, the kind's DLLID names the
    // library object, and that object's DLL_NAME names the file. All the cards get the kind, so
    // each could be opened.
    const QString kind = object("VDC", "T70", "Расчётный листок");
    const QString library = object("CLASS_DLL", "PAYCARD", "Расчётный листок");
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'DLL_NAME', 'PayCard.dll')",
         {Variant(library)});
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'DLLID', $2::uuid)",
         {Variant(kind), Variant(library)});
    exec("update dbo.RLS01 set VdcID = $1::uuid", {Variant(kind)});
    auto form = window();
    form->Btn_LoadClick();
    db::Dataset& ds = form->sheet();
    QStringList cards;
    for (int r = 0; r < ds.recordCount(); ++r)
        cards << ds.fieldAt(r, ds.fieldIndex("RowGuid")).asString();
    ds.first();
    answer("PayCard", "5,5,4,1");
    QTreeView* view = form->sheetGrid()->view();
    const QModelIndex cell =
        view->model()->index(0, form->sheetGrid()->columnByField("Person_Title")->index());
    emit view->doubleClicked(cell);
    // Starting at card 0, the record goes to 1, 2 and back to 1, and the refresh leaves it there.
    // Each entry shows the key found in the lent record after its notice.
    EXPECT_EQ(calls(), (QList<StandInCall>{{"PayCard", {cards[0], "40", "0101"}},
                                           {"PayCard:5", {cards[1]}},
                                           {"PayCard:5", {cards[2]}},
                                           {"PayCard:4", {cards[1]}},
                                           {"PayCard:1", {cards[1]}}}));
    // The sheet itself has moved too: its current card is the second one.
    EXPECT_EQ(ds.field("PersonCode").asString(), "102");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A new card of the sheet (the pay card's "new") starts in memory with its key, month and the node's
// department; nothing is written until it is posted.
TEST_F(OstrikTest, NewCardStartsUnwritten) {
    auto form = window();
    // Focusing the node loads the sheet, so appendCard finds it open and takes department 3 from
    // the tree.
    form->focusNode(d3);
    ASSERT_TRUE(form->appendCard());
    db::Dataset& ds = form->sheet();
    EXPECT_EQ(ds.state(), db::DatasetState::Insert);
    EXPECT_FALSE(ds.field("RowGuid").isNull());
    EXPECT_EQ(ds.field("Date_Up").asDate(), QDate(2026, 3, 1));
    EXPECT_EQ(ds.field("DepartmentID").asVariant().toString(), d3);
    // Still the three cards from SetUp: the new one is only in the dataset.
    EXPECT_EQ(count("select count(*) from dbo.RLS01 where Date_Up = '2026-03-01'"), 3);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Drops the unposted row before the form is destroyed.
    ds.cancel();
}

TEST_F(OstrikTest, SalaryCalculationGetsTheNodeOrNullAndTheSheetIsReread) {
    auto form = window();
    form->focusNode(d1);
    answer("Calc", "update dbo.RLS01 set Wdn = 19 where Date_Up = '2026-03-01'");
    form->Btn_CalcClick();
    const QString srmText = pointer(&srm);
    const QString date = QString::number(srm.Date_Cur);
    // last() must not be called on an empty list, so the test stops here if Calc was not reached.
    ASSERT_FALSE(calls().isEmpty());
    EXPECT_EQ(calls().last(), (StandInCall{"Calc", {d1, srmText, date}}));
    // SetUp wrote 22, so 19 can be seen only if the sheet was read again after Calc.
    EXPECT_EQ(form->sheet().field("Wdn").asInt(), 19);

    form->calcEnterprise();
    // Department 1 is still focused, yet the enterprise calculation must pass a null and not the
    // node.
    EXPECT_EQ(calls().last(), (StandInCall{"Calc", {"<null>", srmText, date}}));
}

TEST_F(OstrikTest, SpreadsheetExportOfTheSheet) {
    paid(0, "2026-03-05", 400);
    auto form = window();
    form->focusNode(d1);
    QTemporaryDir dir;
    const QString path = dir.filePath("ведомость.xlsx");
    QStringList opened;
    // Records the path instead of opening the file. Its false does not bring up a message, as the
    // check after the export shows.
    ScopedDocumentOpener opener([&](const QString& p) {
        opened << p;
        return false;
    });
    onModal = [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        // QFileDialog declares accept() protected, while in QDialog it is public; the cast makes
        // the virtual call possible from here.
        static_cast<QDialog*>(dialog)->accept();
    };
    form->exportExcel();
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    XlsxReadBack book(path);
    const auto cells = book.cells(1);
    // Row 1 holds the titles, rows 2 and 3 the cards of 101 and 102, and row 4 the footer.
    EXPECT_EQ(cells.value("B1").value, "Код");
    EXPECT_EQ(cells.value("C2").value, "Аманов А.");
    EXPECT_EQ(cells.value("B3").value, "102");
    EXPECT_EQ(cells.value("H2").value.toDouble(), 1000);
    EXPECT_EQ(cells.value("M2").value.toDouble(), 400);
    // 1000 + 2000: card 103 is outside the focused department and is not in the sum.
    EXPECT_EQ(cells.value("H4").value.toDouble(), 3000); // the footer's sum
}

TEST_F(OstrikTest, NoWorkingMonthWritesNothing) {
    exec("delete from dbo.RLS01");
    auto form = window();
    // Cleared after the window is shown, so the check has to happen at each action and not at
    // opening.
    srm.Date_Cur = 0;
    form->addEnterprise();
    form->Btn_LoadClick();
    // One message for each of the two actions.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Не задан рабочий месяц: выберите рабочую дату");
    EXPECT_FALSE(form->sheetOpen());
    EXPECT_EQ(count("select count(*) from dbo.RLS01"), 0);

    // The server refuses a month that is not a first day and writes no card.
    exec("savepoint bad_month");
    // Goes to the procedure directly, since the form sends only the first day of a month and could
    // not bring about this refusal.
    db::Query call(conn, "call dbo.INSERT_RLS01('2026-03-17', null, null)");
    EXPECT_FALSE(call.exec());
    EXPECT_EQ(call.lastError().sqlstate, "ZL040");
    EXPECT_TRUE(call.lastError().message.contains("первым числом месяца"));
    // A failed statement leaves a PostgreSQL transaction aborted; without going back to the
    // savepoint the count below would fail too.
    exec("rollback to savepoint bad_month");
    EXPECT_EQ(count("select count(*) from dbo.RLS01"), 0);
}

TEST_F(OstrikTest, APlainUserBuildsTheSheet) {
    exec("delete from dbo.RLS01 where Date_Up = '2026-03-01'");
    // The change of user comes before the window is made, so the form's loads and the build run
    // with the plain user's rights.
    srm.Login = Variant(becomePlainUser(conn));
    auto form = window();
    form->focusNode(d1);
    form->addDepartment();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Формирование ведомости завершено ");
    EXPECT_EQ(sheetCodes(*form), (QStringList{"101", "102", "105"}));
    // The distinct names are joined into one text, so it equals session_user only if the cards all
    // carry that one name; a second name would add a comma and give false.
    EXPECT_EQ(value("select (string_agg(distinct UserName, ',') = session_user)::text from dbo.RLS01 "
                    "where Date_Up = '2026-03-01'")
                  .toString(),
              "true");
}

} // namespace
} // namespace zelm::test
