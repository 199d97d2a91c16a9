// The journal-line and memorial-order line cards: the line's own fields, the correspondent account lists
// by direction (typed, from Fennick's check list, copied from another line) and the lists of Pellacor's page.
#include "CardGrid.h"
#include "QivFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTreeWidget>

using namespace zelm;
using namespace zelm::test;

namespace {

// Works the cards of a journal line and of a memorial-order line and checks the account lists kept
// for them. A list row lives in dbo.Object_Msk: MasterID names the list, CodeID is the line, MskID
// the account and Ord its place. The radio buttons of the card decide which list the grid shows
// and the row buttons change. Tests type rows with addRow or let another form bring them, then
// read the list back with listRows. Such a form comes through the same callback as the card, which
// tells them apart by name.
class ReportLineCards : public QivTest {
protected:
    // "code:Ord:account title" of the line's rows of a list, in order.
    QStringList listRows(const QString& line, const char* list) {
        // The title is looked up through MskID while the code is the row's own text, so a row
        // linked to the wrong account shows up. CodeMsk settles the order of rows with equal
        // numbers.
        db::Query q(
            conn, "select concat(m.CodeMsk, ':', m.Ord, ':', dbo.ObjectTitle(1, m.MskID)) from "
                  "dbo.Object_Msk m where m.MasterID = $1 and m.CodeID = $2::uuid order by m.Ord, m.CodeMsk");
        q.setParams({Variant(list), Variant(line)});
        EXPECT_TRUE(q.open());
        QStringList rows;
        for (bool more = q.first(); more; more = q.next())
            rows << q.value(0).toString();
        return rows;
    }
    // Expected titles are read from the stored accounts, so the tests need not repeat them.
    QString accountTitle(const char* code) {
        return value("select Title from dbo.Object where ClassID = 'ACCOUNT' and Code = $1", {Variant(code)})
            .toString();
    }
    // When the row is refused it stays in the grid as typed, and the caller has to delete it.
    static void addRow(QWidget* form, const QString& code) {
        click(form, "Btn_New");
        typeCell(form, "CodeMsk", code);
        click(form, "Btn_Pst_Pellacor");
    }
};

TEST_F(ReportLineCards, AJournalLineKeepsItsAccountAndBothListsTypedRowByRow) {
    const QString line = object("JURNAL", "3", "Расчеты с поставщиками");
    RecDll rec = record(line, "JURNAL");
    QStringList shownTitles;
    bool openAfterCtrlQ = false;
    QString caption = open("Qiv_JURNAL", rec, [&](QWidget* form) {
        // The card starts with this direction checked, and the rows typed under it go to LISTCRT.
        EXPECT_TRUE(child<QRadioButton>(form, "Ch_Account")->isChecked());
        retype(form, "C_Account", "60");
        QTest::keyClick(child(form, "C_Account"), Qt::Key_Return);
        QTest::mouseClick(child(form, "mLvl24"), Qt::LeftButton, {}, QPoint(6, 6));
        retype(form, "C_Title", "Расчеты с поставщиками и подрядчиками");
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Return);
        // 51 is typed before 50 on purpose: the numbers 1 and 2 follow the order of typing and not
        // that of the codes.
        addRow(form, "51");
        addRow(form, "50");
        TmGrid* grid = cardGrid(form);
        for (int row = 0; row < 2; ++row)
            shownTitles << grid->displayText(row, grid->columnByField("Title"));
        // The grid now shows LISTDBT, which is still empty; the two rows typed before belong to
        // the other list.
        QTest::mouseClick(child(form, "Ch_CorAccount"), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(gridView(form)->model()->rowCount(), 0);
        addRow(form, "41");
        addRow(form, "41"); // already listed: refused and kept as typed
        // Takes away the refused row, so that only the stored 41 is left in the list.
        click(form, "Btn_Delete");
        QTest::keyClick(child(form, "C_Code"), Qt::Key_Q, Qt::ControlModifier);
        // Unlike the generic card, this one stays open on Ctrl+Q.
        openAfterCtrlQ = form->isVisible();
    });
    EXPECT_EQ(caption, "Журналы-ордера");
    EXPECT_TRUE(openAfterCtrlQ);
    EXPECT_EQ(titleOf(line), "Расчеты с поставщиками и подрядчиками");
    EXPECT_EQ(value("select dbo.GetRvlCode($1::uuid, 'ACCOUNT')", {Variant(line)}).toString(), "60");
    // The check box leaves an ALLCOR row in VarLvl under the line's id, so one row means that it
    // is ticked.
    EXPECT_EQ(count("select count(*) from dbo.VarLvl where MasterID = $1::uuid and FieldName = 'ALLCOR'",
                    {Variant(line)}),
              1);
    EXPECT_EQ(listRows(line, "LISTCRT"),
              QStringList({"51:1:" + accountTitle("51"), "50:2:" + accountTitle("50")}));
    EXPECT_EQ(shownTitles, QStringList({accountTitle("51"), accountTitle("50")}));
    EXPECT_EQ(listRows(line, "LISTDBT"), QStringList({"41:1:" + accountTitle("41")}));
    // The refusal of the second 41 is the only message; neither the other rows nor the deletion
    // brings one up.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("уже есть в списке"))
        << dialogs.messages[0].text.toStdString();
}

// Fennick's check list adds the accounts ticked and deletes those unticked, through the card's list.
TEST_F(ReportLineCards, TheCheckListOfAccountsAddsTheTickedOnesToTheLinesList) {
    const QString line = object("JURNAL", "4", "Касса");
    // The line starts with account 62 under number 5, so the test has a row to untick and a number
    // to count on from.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, MskID, Ord) values ('LISTCRT', $1::uuid, "
         "'62', "
         "dbo.ObjectID('ACCOUNT', '62'), 5)",
         {Variant(line)});
    RecDll rec = record(line, "JURNAL");
    QStringList forms;
    int rowsAfter = -1;
    open("Qiv_JURNAL", rec, [&](QWidget* form) {
        forms << form->objectName();
        if (form->objectName() == "MskForm") {
            auto* tree = child<QTreeWidget>(form, "TreeList");
            // Accounts may sit at any depth of the tree, so the search is recursive. The code is
            // found in column 2, the box is in column 1.
            const auto tick = [&](const QString& code, Qt::CheckState state) {
                const QList<QTreeWidgetItem*> found =
                    tree->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 2);
                ASSERT_FALSE(found.isEmpty()) << code.toStdString();
                found.first()->setCheckState(1, state);
            };
            tick("50", Qt::Checked);
            tick("62", Qt::Unchecked);
            QTest::mouseClick(child<QAbstractButton>(form, "Btn_Ok"), Qt::LeftButton);
            return;
        }
        click(form, "Btn_List");
        // The check list is modal: when the click returns it has been closed with Ok, and the grid
        // already shows the result.
        rowsAfter = gridView(form)->model()->rowCount();
    });
    EXPECT_EQ(forms, QStringList({"TFormJurnal", "MskForm"}));
    EXPECT_EQ(rowsAfter, 1);
    // Numbered after the rows there were when it was ticked.
    EXPECT_EQ(listRows(line, "LISTCRT"), QStringList({"50:6:" + accountTitle("50")}))
        << listRows(line, "LISTCRT").join('|').toStdString();
}

TEST_F(ReportLineCards, CopyingAddsTheOtherLinesRowsWithTheirNumbersAndComments) {
    const QString source = object("JURNAL", "7", "Источник");
    const QString line = object("JURNAL", "8", "Приемник");
    // The code parameter is used twice in the statement, as a value and as a function argument, so
    // its type is written out in both places.
    for (const auto& [ord, code] : {std::pair{2, "51"}, std::pair{3, "50"}})
        exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, MskID, Ord) values ('LISTCRT', "
             "$1::uuid, $2::text, "
             "dbo.ObjectID('ACCOUNT', $2::text), $3)",
             {Variant(source), Variant(code), Variant(ord)});
    // A row's comment hangs on the RowGuid of the list row itself. Copying makes a new row with
    // another id, so the comment has to be carried over separately.
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) select RowGuid, 'COMMENT', 'банк' from "
         "dbo.Object_Msk "
         "where CodeID = $1::uuid and CodeMsk = '51'",
         {Variant(source)});
    // The target line already has account 50, which the source has too, so copying meets an
    // account that is already listed.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, MskID, Ord) values ('LISTCRT', $1::uuid, "
         "'50', "
         "dbo.ObjectID('ACCOUNT', '50'), 1)",
         {Variant(line)});
    RecDll rec = record(line, "JURNAL");
    open("Qiv_JURNAL", rec, [&](QWidget* form) {
        // The picker comes up while the click on Btn_Copy is still running; Enter on the line
        // found closes it with that choice.
        if (form->objectName() != "TFormJurnal") { // the picker of lines
            auto* tree = form->findChild<QAbstractItemView*>("TreeDomain");
            QAbstractItemModel* m = tree->model();
            for (int column = 0; column < m->columnCount(); ++column) {
                const QModelIndexList found =
                    m->match(m->index(0, column), Qt::DisplayRole, QStringLiteral("7"), 1, Qt::MatchExactly);
                if (!found.isEmpty())
                    tree->setCurrentIndex(found.first());
            }
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Return);
            return;
        }
        click(form, "Btn_Copy");
    });
    // The own 50 keeps its number 1 and the source's 50, number 3, is not added again. Account 51
    // comes in with 2, the number it had.
    EXPECT_EQ(listRows(line, "LISTCRT"),
              QStringList({"50:1:" + accountTitle("50"), "51:2:" + accountTitle("51")}));
    // The row is looked up under the receiving line, so this reads the comment of the copy and not
    // that of the source.
    EXPECT_EQ(value("select dbo.GetMvl(RowGuid, 'COMMENT') from dbo.Object_Msk where CodeID = $1::uuid and "
                    "CodeMsk = '51'",
                    {Variant(line)})
                  .toString(),
              "банк");
}

// Stepping to the next line keeps the direction checked and shows that line's list of it.
TEST_F(ReportLineCards, TheNextLineShowsItsOwnListOfTheCheckedDirection) {
    const QString first = object("JURNAL", "11", "Первая");
    const QString second = object("JURNAL", "12", "Вторая");
    // The second line has a row in both lists. If the step fell back to the first direction, the
    // grid would show 51 and not 62.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, MskID, Ord) values "
         "('LISTDBT', $1::uuid, '60', dbo.ObjectID('ACCOUNT', '60'), 1), "
         "('LISTDBT', $2::uuid, '62', dbo.ObjectID('ACCOUNT', '62'), 1), "
         "('LISTCRT', $2::uuid, '51', dbo.ObjectID('ACCOUNT', '51'), 1)",
         {Variant(first), Variant(second)});
    NoticeRecorder list;
    RecDll rec = record(first, "JURNAL");
    // Stands in for the list: on action 5 it puts the second line into the record that the card
    // then reads.
    list.onNotice = [&](int, qint64 action) {
        if (action == 5)
            rec.RowGuid = Variant(second);
    };
    QStringList shown;
    open(
        "Qiv_JURNAL", rec,
        [&](QWidget* form) {
            QTest::mouseClick(child(form, "Ch_CorAccount"), Qt::LeftButton, {}, QPoint(6, 6));
            TmGrid* grid = cardGrid(form);
            shown << text(form, "C_Code") + ":" + grid->displayText(0, grid->columnByField("CodeMsk"));
            click(form, "Btn_Next");
            shown << text(form, "C_Code") + ":" + grid->displayText(0, grid->columnByField("CodeMsk"));
            EXPECT_TRUE(child<QRadioButton>(form, "Ch_CorAccount")->isChecked());
        },
        list.handle());
    EXPECT_EQ(shown, QStringList({"11:60", "12:62"}));
}

TEST_F(ReportLineCards, AMemorialOrderLineShowsItsListsAndTheAnalyticsOfItsFirstAccount) {
    const QString parent = object("MEMORD", "1", "Раздел");
    // The line is inserted directly because it needs a parent; being below another line is what
    // makes the card show level 2.
    const QString line =
        value("insert into dbo.Object (ClassID, Code, Title, ParentID) values ('MEMORD', '1.2', "
              "'Строка', $1::uuid) returning RowGuid::text",
              {Variant(parent)})
            .toString();
    RecDll rec = record(line, "MEMORD");
    QString level, pageFirst, caption;
    bool analyticPage = true, analyticAfter = false, openAfterCtrlQ = false;
    caption = open("Qiv_MEMORD", rec, [&](QWidget* form) {
        level = text(form, "C_TypeRow_BarCode");
        QWidget* panel = child(form, "Panel_Active");
        // The panel holds a page as soon as the card opens, before any of its lists is chosen.
        pageFirst = panel->findChild<QWidget*>() ? "page" : "";
        retype(form, "mTvl3", "12");
        QTest::keyClick(child(form, "mTvl3"), Qt::Key_Return);
        retype(form, "C_Title", "Строка ордера");
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Return);
        // No first account yet: the analytic list has no class and no page.
        QTest::mouseClick(child(form, "Ch_Account_An"), Qt::LeftButton, {}, QPoint(6, 6));
        // Qt objects released with deleteLater stay in the panel until their delete event is
        // handled. Sending these events now keeps findChild from meeting a page that is already on
        // its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        analyticPage = panel->findChild<QWidget*>() != nullptr;
        // The account is written straight to the database while the card is open, so the card has
        // to read the list again to notice it.
        exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID, Ord) values ('LISTA', $1::uuid, "
             "dbo.ObjectID('ACCOUNT', '60'), 1)",
             {Variant(line)});
        // The button is checked already, so the card must react to the click itself and not only
        // to a change of choice.
        QTest::mouseClick(child(form, "Ch_Account_An"), Qt::LeftButton, {}, QPoint(6, 6));
        analyticAfter = panel->findChild<QWidget*>() != nullptr;
        QTest::keyClick(child(form, "C_Title"), Qt::Key_Q, Qt::ControlModifier);
        openAfterCtrlQ = form->isVisible();
    });
    EXPECT_EQ(caption, "Строки мемориальных ордеров");
    EXPECT_EQ(level, "2");
    EXPECT_EQ(pageFirst, "page");
    EXPECT_FALSE(analyticPage);
    EXPECT_TRUE(analyticAfter);
    // The memorial-order card stays open on Ctrl+Q as the journal card does.
    EXPECT_TRUE(openAfterCtrlQ);
    EXPECT_EQ(titleOf(line), "Строка ордера");
    // What was typed into mTvl3 is kept as the CODE_ROW attribute of the line, not as a column of
    // its object.
    EXPECT_EQ(value("select dbo.GetMvl($1::uuid, 'CODE_ROW')", {Variant(line)}).toString(), "12");
}

} // namespace
