// The opening-balance document opened as the journal opens it: lines typed with keys, filled by the
// pickers through their answers, pasted from the clipboard, saved and deleted through the server,
// refused where a value breaks a rule, activated and seen in the trial balance of its month.
#include "controls/mGrid.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/PickerActions.h"
#include "tests/support/PlainUser.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <functional>

using namespace zelm;
using namespace zelm::test;

namespace {

using Act = std::function<void(QWidget*)>;

// A missing button is recorded as a non-fatal failure and comes back as null. The tests use this
// helper to read a button's enabled state and click() to press one.
QToolButton* button(QWidget* form, const char* name) {
    auto* b = form->findChild<QToolButton*>(QString::fromLatin1(name));
    EXPECT_TRUE(b) << name;
    return b;
}
// Looks for any QAbstractButton, so the same helper presses buttons of the document and of the
// forms it opens. A name that is not found fails the test but lets the act run on.
void click(QWidget* form, const char* name) {
    if (auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(b, Qt::LeftButton);
    else
        ADD_FAILURE() << name;
}
// The module's grid: its class is the module's own copy, so it is found by its name.
TmGrid* gridOf(QWidget* form) {
    // findChild for TmGrid would compare meta-objects and miss the module's copy of the class. The
    // static cast checks nothing, so it holds only while the name Grid belongs to a TmGrid; the
    // result is null when no such widget exists.
    return static_cast<TmGrid*>(form->findChild<QWidget*>(QStringLiteral("Grid")));
}
// QTreeView is a Qt class rather than the module's own copy, so it can be found by type inside the
// grid.
QTreeView* view(QWidget* form) {
    TmGrid* grid = gridOf(form);
    auto* v = grid ? grid->findChild<QTreeView*>() : nullptr;
    EXPECT_TRUE(v);
    return v;
}
// The grid's model column of a field.
int columnOf(QWidget* form, const QString& field) {
    TmGrid* grid = gridOf(form);
    // Testing grid in the loop condition turns a missing grid into the same failure as a missing
    // column.
    for (int i = 0; grid && i < grid->columnCount(); ++i)
        if (grid->column(i)->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    ADD_FAILURE() << "no column " << field.toStdString();
    // typeCell stops at a negative column, so a wrong field name never reaches a cell editor
    // there.
    return -1;
}
// Makes the cell of the current line current.
void focusCell(QWidget* form, int column) {
    QTreeView* v = view(form);
    // The row is taken from the view, so after Btn_Ins the helpers follow whatever line the form
    // made current. With no current cell the first row is used.
    const int row = v->currentIndex().isValid() ? v->currentIndex().row() : 0;
    v->setFocus();
    v->setCurrentIndex(v->model()->index(row, column));
    // The double-click tests aim at the centre of the cell's visualRect, which has to lie inside
    // the viewport to be hit.
    v->scrollTo(v->currentIndex());
}
// Types into a cell of the current line as a user does: the cell's editor opened, text typed, Enter.
void typeCell(QWidget* form, int column, const QString& text) {
    // A fatal assertion in a helper returns from the helper alone; the calling act goes on with
    // its next step and the test is still marked as failed.
    ASSERT_GE(column, 0);
    focusCell(form, column);
    QTreeView* v = view(form);
    v->edit(v->currentIndex());
    // For an open editor indexWidget returns the delegate's line edit. Null means the cell did not
    // go into editing, for instance because it is read-only.
    auto* editor = qobject_cast<QLineEdit*>(v->indexWidget(v->currentIndex()));
    ASSERT_TRUE(editor) << "no editor";
    // Selecting the old text makes the first typed character replace it, so a second visit to a
    // cell does not append to its value.
    editor->selectAll();
    for (const QChar c : text) {
        // The char overload of keyClick maps ASCII to key codes. Other characters, such as
        // Cyrillic ones, have no such mapping and are sent as an event that carries the text
        // itself.
        if (c.unicode() < 0x80)
            QTest::keyClick(editor, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20); // the view takes the edit, and the grid its changed row, on their next turns
}

// Fixture that opens documents through the module's exported function and checks the rows left in
// the database. Work on a form happens in callbacks run while it is shown modally, so tests copy
// what they need from its widgets into locals and compare after open() returns.
class JastelTest : public FDataSetTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the queries below need its database. A fatal failure
        // anywhere in SetUp keeps the test body from running.
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        docPrg = module.function<exports::DocumentForm>("Doc_Prg");
        ASSERT_TRUE(docPrg);
        // Tests name accounts by code, while documents and the trial balance refer to them by
        // RowGuid. An account a new test uses has to be added to this list.
        for (const char* code : {"41", "62", "51", "70"})
            ids[code] = value("select RowGuid::text from dbo.Object where ClassID = 'ACCOUNT' and Code = $1",
                              {Variant(code)})
                            .toString();
        ids["W"] = object("STOCK", "W", "Склад");
        ids["X"] = object("GOODS", "X", "Гвозди");
        ids["B"] = object("CONTRAGENT", "B", "Покупатель Б");
        // A batch of the goods X: MasterID takes the id stored two lines above, so X must be
        // created first. Its price of 2 differs from the prices the tests type, which shows whose
        // price ends up in the line.
        ids["L1"] = value("insert into dbo.Aso (MasterID, Code, Price) values ($1::uuid, 'L1', 2) returning "
                          "Rowguid::text",
                          {Variant(ids["X"])})
                        .toString();
    }
    // A new opening-balance document of the balance type, dated in January 2024.
    QString document(int typePay, const char* account, const Variant& analytic) {
        // An account not loaded in SetUp makes ids.at throw instead of inserting an empty id. A
        // null analytic is allowed: Un_1_ID then stays null, as in the counterparty and
        // general-account documents.
        return value(
                   "insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, TypePay, UnitID, Unit, "
                   "Un_1_ID, Un_1) values (dbo.ObjectID('VDC', '100'), 100, 7, '2024-01-10', '2024-01-01', "
                   "$1, "
                   "$2::uuid, $3, $4::uuid, dbo.acc_code($4::uuid)) returning Rowguid::text",
                   {Variant(typePay), Variant(ids.at(account)), Variant(account), analytic})
            .toString();
    }
    // Opens the document through the export; act runs on the document, picker on any other form shown.
    void open(const QString& doc, const Act& act, const Act& picker = {}) {
        // The hook must exist before docPrg is called, since it is what acts on the forms shown
        // during that call. It tells the document from other forms by objectName; with no picker
        // given, another form is simply closed.
        ScopedModalHook hook([act, picker](QWidget* form) {
            const Act& a = form->objectName() == u"TDlg_Doc" ? act : picker;
            if (a)
                a(form);
            // Closing the form lets the modal call return. A picker that has already closed itself
            // by taking a row is left alone.
            if (form->isVisible())
                form->close();
        });
        RECDOC rec;
        rec.DocID = Variant(doc);
        rec.MessageID = 903;
        rec.Pst = true;
        db::Dataset ds(&conn);
        docPrg(&ds, 0, &rec, &srm);
    }
    // Gives the document's postings as one string in Ord order, joined by "; ": account, three
    // analytics, whether the second and third have ids, price, quantity, debit, credit and the two
    // dates. A missing code or price prints as "-". The two flags have no space between them, so
    // "truefalse" means goods with an id and no batch.
    QString lines(const QString& doc) {
        return value("select string_agg(coalesce(Unit, '-') || ' ' || coalesce(Un_1, '-') || ' ' || "
                     "coalesce(Un_2, '-') || ' ' || coalesce(Un_3, '-') || ' ' || "
                     "(Un_2_ID is not null)::text || (Un_3_ID is not null)::text || ' ' || "
                     "coalesce(Price::numeric(19,4)::text, '-') || ' ' || San_D_A::numeric(19,3) || ' ' || "
                     "Pul_D_A::numeric(19,2) || ' ' || Pul_C_A::numeric(19,2) || ' ' || to_char(DocDate, "
                     "'YYYY-MM-DD') || ' ' || Date_Up, '; ' order by Ord) from dbo.UnAct where SourceID = "
                     "$1::uuid",
                     {Variant(doc)})
            .toString();
    }

    // docPrg points into this library, so it must stay loaded while documents are open. Being
    // declared first, it is destroyed after the members below it.
    Module module{QStringLiteral("Jastel.dll")};
    exports::DocumentForm* docPrg = nullptr;
    std::map<std::string, QString> ids;
    // Session record handed to the module on opening; tests set its Login or Ado beforehand when a
    // scenario needs them.
    VarSrm srm;
    // Stands in for message boxes: records each message and replies to questions from the answers
    // queue, so answers must be queued before the step that asks.
    ScriptedDialogs dialogs;
};

} // namespace

// The debit sum is never typed: it has to come from price and quantity. The price uses a decimal
// comma and must be stored as 0.1250.
TEST_F(JastelTest, GoodsLinesAreTypedSavedAndRefusedWhereAValueIsNoNumber) {
    const QString doc = document(1, "41", Variant(ids["W"]));
    QString caption, analytic;
    int columns = 0;
    open(doc, [&](QWidget* form) {
        caption = form->windowTitle();
        analytic = form->findChild<QLabel*>("L_Un_1")->text();
        columns = view(form)->model()->columnCount();
        click(form, "Btn_Ins");
        typeCell(form, columnOf(form, "Un_2"), "X");
        typeCell(form, columnOf(form, "Un_3"), "L1");
        typeCell(form, columnOf(form, "Price"), "0,125");
        typeCell(form, columnOf(form, "San_D_A"), "1");
        click(form, "Btn_SaveAction");
        // A quantity that is no number is told and changes nothing.
        typeCell(form, columnOf(form, "San_D_A"), "abc");
        // The line was saved just before and the refused text left it unchanged, so there must be
        // nothing to save.
        EXPECT_FALSE(button(form, "Btn_SaveAction")->isEnabled());
    });
    // The caption shows the document's Date_Up, the first of the month, and not its DocDate of the
    // 10th.
    EXPECT_TRUE(caption.startsWith("Учетный месяц - 01.01.2024")) << caption.toStdString();
    EXPECT_EQ(analytic, "Склады");
    EXPECT_EQ(columns, 8);
    // 0.125 x 1 rounds to the even cent.
    EXPECT_EQ(lines(doc), "41 W X L1 truetrue 0.1250 1.000 0.12 0.00 2024-01-10 2024-01-01");
    // Fatal, because last() on an empty list is undefined.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, "«abc» — не число");
}

// The journal makes a document with its account and stock by id only: the header shows their codes and a
// new line takes them.
TEST_F(JastelTest, ADocumentTheJournalMadeShowsItsCodesAndItsLinesTakeThem) {
    const QString doc = document(1, "41", Variant(ids["W"]));
    // document() fills both codes, so they are cleared here while UnitID and Un_1_ID stay. The
    // form then has nothing but the ids to find "41" and "W" from.
    exec("update dbo.Doc01 set Unit = null, Un_1 = null where Rowguid = $1::uuid", {Variant(doc)});
    QString unit, stock;
    open(doc, [&](QWidget* form) {
        unit = form->findChild<QLineEdit*>("C_Unit")->text();
        stock = form->findChild<QLineEdit*>("C_Un_1")->text();
        click(form, "Btn_Ins");
        typeCell(form, columnOf(form, "Un_2"), "X");
        typeCell(form, columnOf(form, "Price"), "2");
        typeCell(form, columnOf(form, "San_D_A"), "3");
        click(form, "Btn_SaveAction");
    });
    EXPECT_EQ(unit, "41");
    EXPECT_EQ(stock, "W");
    // No batch was entered, hence "-" and "truefalse"; 2 x 3 gives the debit of 6.00.
    EXPECT_EQ(lines(doc), "41 W X - truefalse 2.0000 3.000 6.00 0.00 2024-01-10 2024-01-01");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}

// Two pickers are answered in one run, then a code that does not exist is typed. The saved line
// must carry ids as well as codes, which shows that the answers reached it in full.
TEST_F(JastelTest, PickersFillTheLineThroughTheirAnswers) {
    const QString doc = document(1, "41", Variant(ids["W"]));
    dialogs.answers.enqueue(Answer::No); // no new card for an unknown code
    open(
        doc,
        [&](QWidget* form) {
            click(form, "Btn_Ins");
            focusCell(form, columnOf(form, "Un_2"));
            // The key goes to the view and not to a cell editor, so it is taken as the command to
            // open a picker instead of as typed text.
            QTest::keyClick(view(form), Qt::Key_Asterisk); // goods picker: Tarnell
            focusCell(form, columnOf(form, "Un_3"));
            QTest::keyClick(view(form), Qt::Key_Asterisk); // batch picker: Series
            typeCell(form, columnOf(form, "San_D_A"), "3");
            // Typed after the batch was chosen, so 2.5 must stand against the batch's own price of
            // 2, giving 3 x 2.5 = 7.50.
            typeCell(form, columnOf(form, "Price"), "2.5");
            click(form, "Btn_SaveAction");
            click(form, "Btn_Ins");
            typeCell(form, columnOf(form, "Un_2"), "ZZ");
            // Escape drops the unfinished line; the check below therefore finds the first line
            // alone.
            QTest::keyClick(view(form), Qt::Key_Escape);
        },
        [&](QWidget* picker) {
            // The batch picker is known by its name ChoiceList and gets L1; the other one is the
            // goods picker and gets X.
            chooseRowWith(picker,
                          picker->objectName() == u"ChoiceList" ? QStringLiteral("L1") : QStringLiteral("X"));
        });
    EXPECT_EQ(lines(doc), "41 W X L1 truetrue 2.5000 3.000 7.50 0.00 2024-01-10 2024-01-01");
    // One message proves both that the unknown code asked its question and that the pickers and
    // the save raised none.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, "Окно потверждения");
    EXPECT_EQ(dialogs.messages[0].text, "Запрощенная карточка отсутсвует. Хотите ввести новую карточку?");
}

// The header has no analytic here, so the counterparty is a column of the line. The first half
// follows a wrong code to the picker's answer; the second checks what a double click opens for
// balance type 5.
TEST_F(JastelTest, CounterpartyLinesLookUpTheirCodesAndOpenThePostingOfAnyOtherType) {
    const QString doc = document(3, "62", Variant::null());
    QStringList shown;
    open(
        doc,
        [&](QWidget* form) {
            click(form, "Btn_Ins");
            // The picker callback runs inside this call and chooses B, so the line already has its
            // counterparty when the sum is typed.
            typeCell(form, columnOf(form, "Un_1"), "Q"); // unknown: told, and the picker opens
            typeCell(form, columnOf(form, "Pul_D_A"), "150");
            click(form, "Btn_SaveAction");
        },
        [&](QWidget* picker) {
            shown << picker->objectName();
            chooseRowWith(picker, QStringLiteral("B"));
        });
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages[0].text, "Контрагент не найден");
    // A counterparty line has no goods, batch, price or quantity: the codes print as "-", the
    // flags are false and the numbers are zero beside the typed 150.00.
    EXPECT_EQ(lines(doc), "62 B - - falsefalse 0.0000 0.000 150.00 0.00 2024-01-10 2024-01-01");

    // A general-account line opens its posting in the posting dialog.
    const QString general = document(5, "51", Variant::null());
    // The first half has put picker names in the list, and the comparison below is with the whole
    // list.
    shown.clear();
    open(
        general,
        [&](QWidget* form) {
            click(form, "Btn_Ins");
            typeCell(form, columnOf(form, "Pul_D_A"), "10");
            click(form, "Btn_SaveAction");
            focusCell(form, columnOf(form, "Pul_D_A"));
            QTreeView* v = view(form);
            // mouseDClick takes viewport coordinates, so the click goes to the viewport at the
            // centre of the cell that focusCell made current and visible.
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->currentIndex()).center());
        },
        [&](QWidget* picker) { shown << picker->objectName(); });
    // The callback records the name and leaves closing to open(). Comparing the whole list also
    // catches a second form opened by the same click.
    EXPECT_EQ(shown, QStringList{"TDlg_Accounting"});
}

// A double click on a counterparty's line opens the counterparty card, on an employee's the employee card,
// each on the line's object.
TEST_F(JastelTest, ADoubleClickOpensTheCardOfTheLinesCounterpartyOrEmployee) {
    // SetUp creates a counterparty but no employee, so P1 is added before its code is typed into a
    // line.
    object("PERSON", "P1", "Сотрудник Первый");
    srm.Ado = &conn; // the counterparty card works on the program's connection
    const struct {
        int typePay;
        const char* account;
        const char* code;
        const char* card;
    } cases[] = {{3, "62", "B", "TForm_Hux"}, {4, "70", "P1", "TForm_Person"}};
    for (const auto& c : cases) {
        const QString doc = document(c.typePay, c.account, Variant::null());
        QStringList shown;
        QString title;
        open(
            doc,
            [&](QWidget* form) {
                click(form, "Btn_Ins");
                typeCell(form, columnOf(form, "Un_1"), QString::fromLatin1(c.code));
                typeCell(form, columnOf(form, "Pul_D_A"), "20");
                click(form, "Btn_SaveAction");
                focusCell(form, columnOf(form, "Un_1"));
                QTreeView* v = view(form);
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                                   v->visualRect(v->currentIndex()).center());
            },
            [&](QWidget* card) {
                // The cards keep their title in different widgets: the label is tried first, then
                // the line edit. The title shows that the card opened on the line's object, which
                // the form name alone would not.
                shown << card->objectName();
                if (auto* l = card->findChild<QLabel*>(QStringLiteral("L_Title")))
                    title = l->text();
                else if (auto* e = card->findChild<QLineEdit*>(QStringLiteral("C_Title")))
                    title = e->text();
            });
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.card)}) << c.card;
        EXPECT_EQ(title, c.typePay == 3 ? "Покупатель Б" : "Сотрудник Первый") << c.card;
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    }
}

// Follows lines from the clipboard to the month's balance: import, activation, then refusal of
// changes both in the form and on the server.
TEST_F(JastelTest, PastedLinesActivationAndTheTrialBalanceOfTheMonth) {
    const QString doc = document(1, "41", Variant(ids["W"]));
    // Tab-separated text with a header row, as a spreadsheet copies it. The headings name account,
    // code, stock, quantity, price and sum; the header must not become a line, so two rows are
    // expected.
    QApplication::clipboard()->setText(QStringLiteral("СЧЕТ\tКОД\tСКЛАД\tКОЛИЧЕСТВО\tЦЕНА\tСУММА\n"
                                                      "41\tX\tW\t4\t2\t8\n"
                                                      "41\tX\tW\t1\t3\t3\n"));
    // Starts as true so that the check for a disabled button cannot pass when the callback never
    // ran.
    bool insAfter = true;
    int rows = 0;
    open(
        doc,
        [&](QWidget* form) {
            click(form, "Btn_Excel");
            // Counted before activation, so the number reflects the import alone.
            rows = view(form)->model()->rowCount();
            QTest::keyClick(view(form), Qt::Key_End, Qt::ControlModifier); // activate
            insAfter = button(form, "Btn_Ins")->isEnabled();
        },
        [&](QWidget* importForm) {
            click(importForm, "Btn_Load");
            click(importForm, "Btn_Option");
        });
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(insAfter);
    EXPECT_EQ(value("select Closed::text from dbo.Doc01 where Rowguid = $1::uuid", {Variant(doc)}).toString(),
              "true");
    // The pasted sums 8 and 3 are debits, so the balance of account 41 is 8 + 3 = 11.00.
    EXPECT_EQ(value("select (Pul_D_E - Pul_C_E)::numeric(19,2)::text from dbo.TrialBalance('2024-01-01') "
                    "where UnitID = $1::uuid",
                    {Variant(ids["41"])})
                  .toString(),
              "11.00");
    // An active document's lines are refused by the server too.
    db::Query q(conn,
                QStringLiteral("select dbo.Saldo_LineDelete($1::uuid, (select min(Ord) from dbo.UnAct where "
                               "SourceID = $1::uuid))"));
    q.setParams({Variant(doc)});
    {
        // The refused statement raises an error, which aborts a PostgreSQL transaction. The inner
        // one ends with this block, before the count below queries the same database.
        db::Transaction inner(conn);
        EXPECT_FALSE(q.exec());
    }
    // Both lines must still be there: a failed call alone would not show that nothing was deleted.
    EXPECT_EQ(count("select count(*) from dbo.UnAct where SourceID = $1::uuid", {Variant(doc)}), 2);
}

// The existing line plays two parts: it must move with the document's date, and its presence must
// block a change of account.
TEST_F(JastelTest, ANewDateMovesTheLinesAndTheJournalOpensTheDocumentHere) {
    const QString doc = document(1, "41", Variant(ids["W"]));
    // The line is made by the server function without opening the form; the null in place of an
    // Ord asks for a new line.
    exec("select dbo.Saldo_LineSave($1::uuid, null, jsonb_build_object('unitid', $2::text, 'un_1_id', "
         "$3::text, "
         "'un_2_id', $4::text, 'san_d_a', 2, 'price', 5, 'pul_d_a', 10))",
         {Variant(doc), Variant(ids["41"]), Variant(ids["W"]), Variant(ids["X"])});
    QString unitMessage;
    open(doc, [&](QWidget* form) {
        auto* date = form->findChild<QLineEdit*>("C_DOcDate");
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, "05.02.2024");
        // Return finishes the editor, which sets off the header change; typing alone would leave
        // the value in the widget.
        QTest::keyClick(date, Qt::Key_Return);
        auto* unit = form->findChild<QLineEdit*>("C_Unit");
        unit->setFocus();
        unit->selectAll();
        QTest::keyClicks(unit, "10");
        QTest::keyClick(unit, Qt::Key_Return);
        unitMessage = dialogs.messages.isEmpty() ? QString() : dialogs.messages.last().text;
        // The refused code must be replaced by the old one in the editor as well, so that the form
        // and the database agree.
        EXPECT_EQ(unit->text(), "41");
    });
    EXPECT_EQ(unitMessage, "Нельзе менять счет если в таблице имеютя записи");
    // Both dates move: DocDate to the typed 5 February and Date_Up to the first of that month.
    // Quantity, price and sum stay as saved.
    EXPECT_EQ(lines(doc), "41 W X - truefalse 5.0000 2.000 10.00 0.00 2024-02-05 2024-02-01");
    EXPECT_EQ(value("select Unit::text from dbo.Doc01 where Rowguid = $1::uuid", {Variant(doc)}).toString(),
              "41");

    // The journal's opener finds this module through the document's type.
    QString shown;
    {
        // The hook of open() ended with that call, so this direct call needs its own, which also
        // closes the form to let OpenDocument return.
        ScopedModalHook hook([&](QWidget* form) {
            shown = form->objectName();
            form->close();
        });
        db::Query q(conn);
        OpenDocument(q, 0, Variant(doc), &srm);
    }
    EXPECT_EQ(shown, "TDlg_Doc");
}

// A header change the server refuses leaves "Сохранить" enabled, and the button tries the change again.
TEST_F(JastelTest, ARefusedHeaderChangeIsTriedAgainBySave) {
    // Inserted by hand because document() dates its rows in January 2024, the period this user is
    // refused; here the document starts on today's date.
    const QString doc =
        value(
            "insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, TypePay, UnitID, Unit) values "
            "(dbo.ObjectID('VDC', '100'), 100, 8, current_date, date_trunc('month', current_date)::date, 3, "
            "$1::uuid, '62') returning Rowguid::text",
            {Variant(ids["62"])})
            .toString();
    // Done after the insert, so the document is created with the initial rights and the form works
    // under the plain user's.
    srm.Login = Variant(becomePlainUser(conn, {QStringLiteral("1001")}));
    bool saveAfterRefusal = false;
    int told = 0, toldAgain = 0;
    open(doc, [&](QWidget* form) {
        auto* date = form->findChild<QLineEdit*>("C_DOcDate");
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, "10.01.2024");
        QTest::keyClick(date, Qt::Key_Return);
        saveAfterRefusal = button(form, "Btn_Save")->isEnabled();
        told = dialogs.messages.size();
        click(form, "Btn_Save");
        // The running count is taken after each attempt, so the second message can be tied to the
        // button and not to the typed date.
        toldAgain = dialogs.messages.size();
    });
    // Gives the connection its initial user back before the database is checked.
    exec("reset session authorization");
    EXPECT_TRUE(saveAfterRefusal);
    ASSERT_EQ(told, 1);
    ASSERT_EQ(toldAgain, 2);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Период закрыт")) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[1].text.contains("Период закрыт")) << dialogs.messages[1].text.toStdString();
    // The stored date must still be today's: neither attempt may have written the typed one.
    EXPECT_EQ(value("select (DocDate::date = current_date)::text from dbo.Doc01 where Rowguid = $1::uuid",
                    {Variant(doc)})
                  .toString(),
              "true");
}

// The same entry under a plain user's rights, this time with a credit sum, through to the trial
// balance.
TEST_F(JastelTest, APlainUserEntersLinesAndTheBalanceFollows) {
    const QString doc = document(3, "62", Variant::null());
    srm.Login = Variant(becomePlainUser(conn));
    open(doc, [&](QWidget* form) {
        click(form, "Btn_Ins");
        typeCell(form, columnOf(form, "Un_1"), "B");
        typeCell(form, columnOf(form, "Pul_C_A"), "40");
        click(form, "Btn_SaveAction");
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    EXPECT_EQ(lines(doc).toStdString(), "62 B - - falsefalse 0.0000 0.000 0.00 40.00 2024-01-10 2024-01-01");
    // The balance is debit minus credit, so a credit of 40 appears as 0 - 40 = -40.00.
    EXPECT_EQ(value("select (Pul_D_E - Pul_C_E)::numeric(19,2)::text from dbo.TrialBalance('2024-01-01') "
                    "where UnitID = $1::uuid",
                    {Variant(ids["62"])})
                  .toString(),
              "-40.00");
}
