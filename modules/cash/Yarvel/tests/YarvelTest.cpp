// The printing-house order opened as a user opens it: through the document opener, Yarvel loaded from
// the program folder, its form driven with keys and clicks, the pickers of Domain answered with a click.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/PlainUser.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zelm;

namespace {

// Each test writes an order with SQL, drives the form inside the act given to open(), and checks
// the database once open() has returned. SetUp creates one object per picker with round figures,
// so the expected sheets, hours and costs can be worked out by hand. Messages land in dialogs and
// window notices in host and opener, so a test can tell what the form said and whom it told.
class YarvelTest : public test::FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    // The base SetUp has to come first, as the queries below already need its connection. Login
    // and FrmHnd are filled here because every order is opened with this srm.
    void SetUp() override {
        FDataSetTest::SetUp();
        srm.Login = value("select session_user::text");
        srm.FrmHnd = Variant(qint64(host.handle()));
        kind = value("select dbo.ObjectID('VDC', '62')").toString();
        // The code is in Latin letters and the name in Cyrillic: they look alike but are different
        // strings, and the form is expected to show the name.
        format = object("POLYFORMAT", "A4", "А4");
        // Density and size give the paper weight: one sheet is 0.21 x 0.297 m at 80 g, about 4.99
        // g.
        attr("VarIvl", format, "DENSITY", Variant(80));
        attr("VarIvl", format, "WIDTH", Variant(210));
        attr("VarIvl", format, "HEIGHT", Variant(297));
        exec("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'WEIGHT')", {Variant(format)});
        const QString color = object("POLYCOLOR", "4+0", "4+0");
        attr("VarIvl", color, "COLORFACE", Variant(4));
        const QString device = object("POLYDEVICE", "GTO", "Heidelberg GTO");
        // The two rates give the work figures: 250 sheets at 1000 an hour take 0.25 hours, and at
        // 4000 an hour that costs 1000.
        attr("VarFvl", device, "HOURCOUNT_1", Variant(1000.0));
        attr("VarFvl", device, "HOURPRICE", Variant(4000.0));
        const QString priceType = object("PRICETYPE", "77", "Типография");
        attr("VarIvl", priceType, "PRICEROUND", Variant(-1));
    }

    // The value column is named by the last three letters of the table, so VarIvl is written
    // through Ivl and VarFvl through Fvl. A caller therefore has to choose the table that suits
    // the type of the value.
    void attr(const char* table, const QString& owner, const char* field, const Variant& v) {
        exec(QStringLiteral("insert into dbo.%1 (MasterID, FieldName, %2) values ($1::uuid, $2, $3)")
                 .arg(QLatin1String(table), QLatin1String(table).right(3)),
             {Variant(owner), Variant(field), v});
    }

    // The word "now" is replaced here by the current date, while any other text goes to the server
    // as an ISO date. Date_Up becomes the first day of the month of that date, and TypePrice 77 is
    // the code of the price type made in SetUp.
    QString order(const QString& date = QStringLiteral("now")) {
        return value("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, TypePrice, Sum_N) "
                     "values ($1::uuid, 62, $2::date, date_trunc('month', $2::date), '77', 0) returning "
                     "Rowguid",
                     {Variant(kind),
                      Variant(date == "now" ? QDate::currentDate().toString(Qt::ISODate) : date)})
            .toString();
    }

    // Opens the order; act runs on the order form and on every picker it opens (a picker chooses its
    // first object unless act closes it), and each is closed when act leaves it open.
    void open(const QString& id, const Act& act) {
        // The windows are told apart by object name: act gets only the order form, and any other
        // modal window is answered with its first object. A picker is opened by a click inside
        // act, so the hook is entered again while act is still running.
        ScopedModalHook hook([&](QWidget* form) {
            if (form->objectName() == u"TDlg_62")
                act(form);
            else
                pickFirst(form);
            // The window may be gone already, closed by a key in act or by the choice in the
            // picker, and then nothing is left to do.
            if (form->isVisible())
                form->close();
            // A form that could not save stays open: its edits are dropped so that the test goes on.
            if (form->isVisible()) {
                ADD_FAILURE() << "the form refused to close";
                QTest::keyClick(form, Qt::Key_Escape);
                form->close();
            }
        });
        // The record lives on this stack frame, and tests read the saved rows straight after
        // open(), so both count on OpenDocument returning only when the form has closed. MessageID
        // is the number under which the opener is told of a save.
        RECDOC rec;
        rec.DocID = Variant(id);
        rec.MessageID = 903;
        OpenDocument(Q_Var, opener.handle(), &rec, &srm);
    }

    static void pickFirst(QWidget* picker) {
        auto* tree = picker->findChild<QTreeView*>("TreeDomain");
        ASSERT_TRUE(tree);
        int column = 0;
        // A hidden column has no visible rectangle, so a click aimed at it would miss the row. The
        // loop expects at least one visible column.
        while (tree->isColumnHidden(column))
            ++column;
        const QModelIndex first = tree->model()->index(0, column);
        tree->setCurrentIndex(first);
        const QPoint at = tree->visualRect(first).center();
        // Item views take mouse input on their viewport, and visualRect is in viewport
        // coordinates, so both clicks go there and not to the tree itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }

    // ASSERT macros work only in functions returning void, so a name that is not found is recorded
    // with EXPECT and null is returned.
    static QLineEdit* editor(QWidget* form, const char* name) {
        auto* e = form->findChild<QLineEdit*>(name);
        EXPECT_TRUE(e) << name;
        return e;
    }
    static QString text(QWidget* form, const char* name) { return editor(form, name)->text(); }

    // Types into an editor of the print tab and presses Enter.
    static void type(QWidget* form, const char* name, const QString& s) {
        QLineEdit* e = editor(form, name);
        e->setFocus();
        // Selecting the old text makes the keys replace it: typing 4 over 3 gives 4 and not 34.
        e->selectAll();
        QTest::keyClicks(e, s);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // Types into a cell of the rows grid: the column of the field, the current row.
    static void typeCell(QWidget* form, const char* field, const QString& s) {
        // The column is found by its visible caption, such as Тираж, although the parameter is
        // called field. Renaming a caption in the form therefore breaks the callers.
        auto* view = form->findChild<QWidget*>("Grid")->findChild<QTreeView*>();
        ASSERT_TRUE(view);
        int column = -1;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(field))
                column = c;
        ASSERT_GE(column, 0) << field;
        // With no current cell the first row is taken, otherwise the edit stays in the current
        // row.
        const QModelIndex at =
            view->model()->index(view->currentIndex().isValid() ? view->currentIndex().row() : 0, column);
        view->setCurrentIndex(at);
        // The cell's own editor, filled as the user types and committed as Enter commits it.
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(at);
        // The editor is made by the delegate directly and not by the view, so the pointer owns it
        // and deletes it at the end of the function. Nothing is stored until setModelData below
        // passes the text to the model.
        std::unique_ptr<QWidget> editorWidget(delegate->createEditor(view->viewport(), {}, at));
        auto* e = qobject_cast<QLineEdit*>(editorWidget.get());
        ASSERT_TRUE(e);
        delegate->setEditorData(e, at);
        e->selectAll();
        QTest::keyClicks(e, s);
        delegate->setModelData(e, view->model(), at);
    }

    // Reads the displayed text in the current row, so it needs a current cell. Without one, or
    // with an unknown caption, the result is empty, and a comparison with a figure fails instead
    // of crashing.
    static QString cell(QWidget* form, const char* caption) {
        auto* view = form->findChild<QWidget*>("Grid")->findChild<QTreeView*>();
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(caption))
                return view->model()->index(view->currentIndex().row(), c).data().toString();
        return {};
    }

    static void click(QWidget* form, const char* name) {
        auto* b = form->findChild<QToolButton*>(name);
        // A failed ASSERT leaves only this function, so the calling act goes on after a button
        // that was not found.
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Puts the session user into the role. The role object is created only when no role has this
    // code, so an existing one is reused and not doubled.
    void addRole(const char* code) {
        const Variant user =
            value("select RowGuid from dbo.Object where ClassID = 'USERS' and Code = session_user::text");
        Variant role = value("select dbo.ObjectID('ROLES', $1)", {Variant(code)});
        if (role.isNull())
            role = Variant(object("ROLES", code));
        exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk) values ('ROLESUSER', $1::uuid, "
             "$2::uuid, $3)",
             {user, role, Variant(code)});
    }

    test::ScriptedDialogs dialogs;
    test::NoticeRecorder host;   // the host's main window
    test::NoticeRecorder opener; // the list that opened the order
    // Shared by all opens of a test, so a change of Login applies to every order opened after it.
    VarSrm srm;
    // Ids from SetUp: the kind with code 62, given to the orders and to rows inserted by SQL, and
    // the A4 format.
    QString kind, format;
};

TEST_F(YarvelTest, RowFiguresFollowTheInputsAreSavedAndReadBackTheSame) {
    const QString id = order();
    // Proves that the form came up. Without it the checks inside the lambda would be skipped
    // unnoticed if no window opened.
    bool shown = false;
    open(id, [&](QWidget* form) {
        shown = true;
        EXPECT_TRUE(form->windowTitle().endsWith(u"Заказ типографии")) << form->windowTitle().toStdString();
        // Nothing unbuilt looks live: the header's buttons and the other tabs wait for their parts; the
        // new-row button, which works, says what it does.
        for (const char* unbuilt : {"Btn_Option", "Btn_ATT", "Btn_TypePay", "Btn_Print", "Btn_ReadyGoods",
                                    "Btn_330", "Btn_NewCard"})
            EXPECT_FALSE(form->findChild<QToolButton*>(unbuilt)->isEnabled()) << unbuilt;
        auto* tabs = form->findChild<QTabWidget*>("PC");
        ASSERT_NE(tabs, nullptr);
        EXPECT_TRUE(tabs->isTabEnabled(0));
        for (int tab = 1; tab < tabs->count(); ++tab)
            EXPECT_FALSE(tabs->isTabEnabled(tab)) << tab;
        EXPECT_EQ(form->findChild<QToolButton*>("Btn_NewAction")->text(), QStringLiteral("Новая строка"));
        // The columns share the width the grid has once the form is shown.
        QWidget* rows = form->findChild<QWidget*>("Grid");
        auto* header = rows->findChild<QTreeView*>()->header();
        int columns = 0;
        for (int c = 0; c < header->count(); ++c)
            columns += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        EXPECT_NEAR(columns, rows->width() - 50, 8);
        // The row comes first, since the pickers and the run fill in its fields. Each picker is
        // answered by the hook in open() before the next click.
        click(form, "Btn_NewAction");
        click(form, "C_Format_Btn");
        click(form, "C_Color_Btn");
        click(form, "C_Device_Btn");
        EXPECT_EQ(text(form, "C_Format"), "А4");
        // The density was not typed: it came with the chosen format.
        EXPECT_EQ(text(form, "C_Density"), "80");
        typeCell(form, "Тираж", "1000");

        // Sheets for the whole run: 1000 pieces at 3 a sheet take 334.
        type(form, "C_SanPaperIn", "3");
        EXPECT_EQ(text(form, "C_SanPaper"), "334");
        // 334 sheets of 0.21 x 0.297 m at 80 g weigh 1666.5 g, shown in kilograms to three places.
        EXPECT_EQ(text(form, "C_WieghtPaper"), "1.667");
        type(form, "C_SanPaperIn", "4");
        // 1000 / 4 = 250 sheets, which weigh 1247.4 g, hence 1.247 below.
        EXPECT_EQ(text(form, "C_SanPaper"), "250");
        EXPECT_EQ(text(form, "C_WieghtPaper"), "1.247");
        // 250 sheets at the device's 1000 an hour give 0.25 hours, and 0.25 x 4000 gives the work
        // cost of 1000.
        EXPECT_EQ(text(form, "C_WorkTime"), "0.25");
        EXPECT_EQ(text(form, "C_WorkPul"), "1000");

        // The printing cost, then a markup of 20 %: the sum keeps it (1200, not 960).
        QLineEdit* press = editor(form, "C_PressPul");
        // This cost is filled in by the action inside the editor, so it has to be triggered here.
        // Spread over 1000 pieces, 1000 gives the unit cost of 1.
        press->actions().first()->trigger();
        EXPECT_EQ(text(form, "C_PressPul"), "1000");
        EXPECT_EQ(cell(form, "Себестоимость"), "1");
        // 1 plus 20 % is 1.2, and 1.2 x 1000 pieces is 1200. The 960 would come from taking 20 %
        // off that sum again.
        typeCell(form, "Наценка %", "20");
        EXPECT_EQ(cell(form, "Цена"), "1.2");
        EXPECT_EQ(cell(form, "Сумма"), "1200");
        click(form, "Btn_SaveAction");
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();

    // Joining the fields into one text checks nine of them at once. A null in any of them makes
    // the whole text null, so an unsaved field fails the comparison too.
    EXPECT_EQ(value("select SanPaper || ' ' || WeightPaper || ' ' || WorkPul::float8 || ' ' || "
                    "PressPul::float8 || ' ' "
                    "|| Price_1 || ' ' || Prc || ' ' || Price || ' ' || Pul::float8 || ' ' || Ord "
                    "from dbo.DocPoly where MasterID = $1::uuid",
                    {Variant(id)})
                  .toString(),
              "250 1.247 1000 1000 1 20 1.2 1200 1");
    // The order was inserted without these two sums, so both must have come from saving the row.
    EXPECT_EQ(
        value("select DocSum::float8 || ' ' || Sum_4::float8 from dbo.DocHeader where Rowguid = $1::uuid",
              {Variant(id)})
            .toString(),
        "1200 1200");
    // 903 is the MessageID that open() put into the record.
    EXPECT_TRUE(opener.notices.contains({903, 1}));

    open(id, [&](QWidget* form) {
        EXPECT_EQ(text(form, "C_SanPaperIn"), "4");
        EXPECT_EQ(text(form, "C_SanPaper"), "250");
        EXPECT_EQ(text(form, "C_WorkPul"), "1000");
        EXPECT_EQ(text(form, "C_PressPul"), "1000");
        EXPECT_EQ(text(form, "C_Device"), "Heidelberg GTO");
        EXPECT_EQ(cell(form, "Сумма"), "1200");
        // A new run throws the printing cost away; Esc takes the change back.
        typeCell(form, "Тираж", "2000");
        // The printing cost was worked out for 1000 pieces, so it does not hold for 2000, and the
        // sum that rests on it falls to 0 as well.
        EXPECT_EQ(text(form, "C_PressPul"), "0");
        EXPECT_EQ(cell(form, "Сумма"), "0");
        // The key goes to an editor other than the changed cell, which shows that Esc takes back
        // the whole row.
        QTest::keyClick(editor(form, "C_SanPaper"), Qt::Key_Escape);
        EXPECT_EQ(cell(form, "Сумма"), "1200");
    });
    // The form was closed after Esc, so the run of 2000 must not have reached the database.
    EXPECT_EQ(
        count("select count(*) from dbo.DocPoly where MasterID = $1::uuid and San = 1000", {Variant(id)}), 1);
}

// Starts from a valid row, 1000 pieces at 4 a sheet making 250 sheets, and expects these figures
// to be unchanged after each refused entry.
TEST_F(YarvelTest, BadFiguresAreToldAndLeaveTheRowAsItWas) {
    const QString id = order();
    open(id, [&](QWidget* form) {
        click(form, "Btn_NewAction");
        typeCell(form, "Тираж", "1000");
        type(form, "C_SanPaperIn", "4");
        struct Case {
            const char* editor;
            const char* typed;
            const char* message;
        } cases[] = {
            {"C_SanPaperIn", "abc", "Значение \"abc\" не является числом"},
            {"C_SanPaperIn", "-3", "Значение не может быть отрицательным"},
            {"C_SanPaperIn", "1.5", "Значение должно быть целым числом"},
            {"C_WorkTime", "5x", "Значение \"5x\" не является числом"},
        };
        for (const auto& c : cases) {
            // Emptied for each case, so that the count of 1 below belongs to this entry alone.
            dialogs.messages.clear();
            type(form, c.editor, QString::fromUtf8(c.typed));
            ASSERT_EQ(dialogs.messages.size(), 1) << c.editor << " " << c.typed;
            EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
            // Checked after the C_WorkTime case too: a bad entry in one editor must leave the
            // others alone.
            EXPECT_EQ(text(form, "C_SanPaperIn"), "4");
            EXPECT_EQ(text(form, "C_SanPaper"), "250");
        }
        // None per sheet, a run of none, a device without rates: figures of 0, no message.
        dialogs.messages.clear();
        // With 0 pieces a sheet the run cannot be divided, so the sheets become 0.
        type(form, "C_SanPaperIn", "0");
        EXPECT_EQ(text(form, "C_SanPaper"), "0");
        typeCell(form, "Тираж", "0");
        typeCell(form, "Цена", "5");
        EXPECT_EQ(cell(form, "Сумма"), "0");
        click(form, "C_Color_Btn");
        // No device was picked in this test, so 100 sheets have no hourly rate to be divided by
        // and the time stays 0.
        type(form, "C_SanPaper", "100");
        EXPECT_EQ(text(form, "C_WorkTime"), "0");
        EXPECT_TRUE(dialogs.messages.isEmpty());
    });
}

TEST_F(YarvelTest, AnOrderOfAnEarlierDayIsReadOnlyForRole1001) {
    const QString today = order();
    const QString earlier = order(QDate::currentDate().addDays(-1).toString(Qt::ISODate));
    // Written with SQL, as the form is to refuse changes to this order. The figures agree with
    // each other: 100 pieces at 2 a sheet make 50 sheets.
    exec("insert into dbo.DocPoly (MasterID, VDCID, San, SanPaperIn, SanPaper) values ($1::uuid, $2::uuid, "
         "100, 2, 50)",
         {Variant(earlier), Variant(kind)});
    // Given the role after the orders were written: from now on the server keeps the user to today's.
    addRole("1001");

    open(earlier, [&](QWidget* form) {
        EXPECT_EQ(text(form, "C_SanPaper"), "50");
        // Two attempts, an edit and a new row, and each has to bring its own message, hence the
        // count of 2 below.
        type(form, "C_SanPaperIn", "4");
        click(form, "Btn_NewAction");
        EXPECT_EQ(text(form, "C_SanPaperIn"), "2");
    });
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Документ открыт только для просмотра");
    EXPECT_EQ(count("select count(*) from dbo.DocPoly where MasterID = $1::uuid and SanPaperIn = 2",
                    {Variant(earlier)}),
              1);

    dialogs.messages.clear();
    // The same role still adds and saves a row in an order of the current day, so the limit comes
    // from the date and not from the role alone.
    open(today, [&](QWidget* form) {
        click(form, "Btn_NewAction");
        typeCell(form, "Тираж", "10");
        click(form, "Btn_SaveAction");
    });
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(count("select count(*) from dbo.DocPoly where MasterID = $1::uuid", {Variant(today)}), 1);
}

TEST_F(YarvelTest, KeysHelpRowStateAndSize) {
    const QString id = order();
    exec("insert into dbo.DocPoly (MasterID, VDCID, San) values ($1::uuid, $2::uuid, 100)",
         {Variant(id), Variant(kind)});
    // Kept outside the lambda, because the second opening compares its size with the one left by
    // the first.
    QSize resized;
    open(id, [&](QWidget* form) {
        QTest::keyClick(editor(form, "C_SanPaper"), Qt::Key_F1);
        auto* state = form->findChild<QComboBox*>("C_Combo_State");
        state->setFocus();
        QTest::keyClick(state, Qt::Key_Down);
        EXPECT_EQ(state->currentText(), "Печатаетcя");
        form->resize(1000, 700);
        // Read back from the form and not taken as 1000 x 700, since a minimum size or the layout
        // may change what was asked for.
        resized = form->size();
        // Closes the form without the save button, so the state checked below was stored without
        // it. open() then finds the window hidden and leaves it alone.
        QTest::keyClick(editor(form, "C_SanPaper"), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(form->isVisible());
    });
    // SetUp put the handle of host into srm.FrmHnd, which is how the form's notices get here.
    EXPECT_TRUE(host.notices.contains({5, 1000}));
    EXPECT_TRUE(host.notices.contains({900, 1}));
    // The query selects the value itself and no count, so the 1 is the stored state: the second
    // entry of the list, which Down moved to. It is kept as an attribute of the row and not in
    // DocPoly.
    EXPECT_EQ(count("select IVL from dbo.VarIvl v join dbo.DocPoly p on p.RowGuid = v.MasterID "
                    "where p.MasterID = $1::uuid and v.FieldName = 'STATE'",
                    {Variant(id)}),
              1);
    open(id, [&](QWidget* form) {
        EXPECT_EQ(form->size(), resized);
        EXPECT_EQ(form->findChild<QComboBox*>("C_Combo_State")->currentIndex(), 1);
    });
}

// Calls the exported function directly, without the opener. The hook counts and closes each form,
// so forms tells whether a call got as far as showing one.
TEST_F(YarvelTest, DocPrgTellsAMissingOrderIgnoresOtherTypesAndAddsTheCardColumn) {
    Module yarvel(QStringLiteral("Yarvel.dll"));
    ASSERT_TRUE(yarvel.isLoaded()) << yarvel.errorText().toStdString();
    auto* docPrg = yarvel.function<exports::DocumentForm>("Doc_Prg");
    ASSERT_TRUE(docPrg);
    db::Dataset ds(&conn);
    int forms = 0;
    ScopedModalHook hook([&](QWidget* form) {
        ++forms;
        form->close();
    });
    RECDOC rec;
    docPrg(&ds, 0, &rec, &srm); // no DocID: nothing at all
    // A well-formed id that belongs to no order, so the lookup itself comes back empty.
    rec.DocID = Variant(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    docPrg(&ds, 0, &rec, &srm);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Документ не найден");

    rec.DocID = value(
        "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up) "
        "values (dbo.ObjectID('VDC', '310'), 310, now(), date_trunc('month', now())) returning Rowguid");
    docPrg(&ds, 0, &rec, &srm);
    // An order of type 310 is passed over silently: no form opens, and the one message is still
    // that of the order not found.
    EXPECT_EQ(forms, 0);
    EXPECT_EQ(dialogs.messages.size(), 1);

    // Puts the table in the state of a database without this column. order() does not name Card,
    // so it can still insert, and the call has to add the column on its way to the form.
    exec("alter table dbo.DocHeader drop column Card cascade");
    rec.DocID = Variant(order());
    docPrg(&ds, 0, &rec, &srm);
    EXPECT_EQ(forms, 1);
    // PostgreSQL folds unquoted names to lower case, so the catalog is searched for docheader and
    // card.
    EXPECT_EQ(count("select count(*) from information_schema.columns where table_schema = 'dbo' "
                    "and table_name = 'docheader' and column_name = 'card'"),
              1);
}

} // namespace

TEST_F(YarvelTest, APlainUserSavesAnOrdersRow) {
    const QString id = order();
    // The order is written first, under the fixture's own login. From here on the connection has a
    // plain user's rights, and srm must carry the same login.
    srm.Login = Variant(zelm::test::becomePlainUser(conn));
    open(id, [&](QWidget* form) {
        click(form, "Btn_NewAction");
        click(form, "C_Format_Btn");
        click(form, "C_Color_Btn");
        click(form, "C_Device_Btn");
        typeCell(form, "Тираж", "1000");
        type(form, "C_SanPaperIn", "4");
        click(form, "Btn_SaveAction");
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    // 1000 pieces at 4 a sheet give the 250 sheets that show the row was saved.
    EXPECT_EQ(
        count("select count(*) from dbo.DocPoly where MasterID = $1::uuid and SanPaper = 250", {Variant(id)}),
        1);
}
