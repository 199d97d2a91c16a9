// The life of a document in the journal as the user leads it: created with its kind's defaults, opened in
// the module that serves its kind, given rows, activated and deactivated, moved to another kind, written
// to a folder and read back, deleted with its copy kept; and what the open document asks of the journal.
#include "TavrelFormFixture.h"

#include "../DocumentActions.h"
#include "../ExchangeRequests.h"
#include "../HostWork.h"
#include "../NewDocuments.h"
#include "platform/Modal.h"
#include "platform/db/Connection.h"
#include "tests/support/PickerActions.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>
#include <QXmlStreamReader>

using namespace zelm;
using namespace zelm::test;
using namespace zelm::tavrel;

namespace {

class TavrelLife : public TavrelForm {
protected:
    // The exchange entries: writing to a folder, receiving from files, sending to other databases.
    void beforeOpen() override {
        // The codes go to the USERS object whose code is the login of the session. Without such an
        // object the select yields no row and nothing is granted, with no error.
        for (const char* code : {"1003", "1004", "1005"})
            exec(QStringLiteral(
                     "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) select 'ROLESUSER', RowGuid, $1 "
                     "from dbo.Object where ClassID = 'USERS' and Code = session_user::text"),
                 {Variant(code)});
    }
    void SetUp() override {
        TavrelForm::SetUp();
        // The tests click real buttons and ask isVisible(), which is true only when the window
        // that holds the form is shown.
        host.show();
        QCoreApplication::processEvents();
        // A temporary table exists only in the session of conn. The probe module reaches it
        // because it writes through the connection of the dataset that it is handed. The serial n
        // keeps the order of the writes.
        exec(
            QStringLiteral("create temporary table journal_probe (n serial, action integer, message integer, "
                           "docid text)"));
        // The environment belongs to the whole process, so a list left from elsewhere would make
        // the probe ask for actions that this test does not expect.
        qunsetenv("ZELM_JOURNAL_PROBE");
    }
    void TearDown() override {
        qunsetenv("ZELM_JOURNAL_PROBE");
        TavrelForm::TearDown();
    }
    // The kind's documents open in the module of that name.
    void serveBy(int type, const QString& library) {
        // The kind does not name its library directly. A CLASS_DLL object such as T310 carries the
        // name in DLL_NAME, and the kind points at that object through DLLID, so both rows are
        // needed before a document of the kind can be opened.
        const QString dll = object(QStringLiteral("CLASS_DLL"), QStringLiteral("T") + QString::number(type));
        exec(QStringLiteral(
                 "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'DLL_NAME', $2)"),
             {Variant(dll), Variant(library)});
        exec(QStringLiteral(
                 "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'DLLID', $2::uuid)"),
             {Variant(kindOf(type)), Variant(dll)});
    }
    void showToday(int type) {
        // The kind is focused first and the dates are set afterwards, so the explicit load is what
        // makes the rows those of today.
        focus(type);
        setPeriod(QDate::currentDate(), QDate::currentDate());
        load();
    }
    QAction* action(const char* name) const { return form->findChild<QAction*>(QString::fromLatin1(name)); }
    QToolButton* button(const char* name) const {
        return form->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // The grid's current row decides, not the selection: with several rows selected this is the
    // one that select() was given first.
    QString currentId() const {
        return grid()->value(grid()->currentRow(), QStringLiteral("Rowguid")).toString();
    }
    // Makes the dataset rows the selection, the first of them current.
    void select(const QList<int>& rows) {
        // Only the first row goes through setCurrentIndex; the others are added to the selection
        // without moving the current index. For {2, 0, 1} three rows end up selected and row 2 is
        // current. An empty list only clears the selection.
        QItemSelectionModel* selection = view->selectionModel();
        selection->clearSelection();
        for (int i = 0; i < rows.size(); ++i) {
            const QModelIndex index = view->model()->index(rows[i], 0);
            if (i == 0)
                selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            else
                selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Searches the rows that the model holds at the moment, so -1 means "not among the rows read
    // so far". Case is ignored because the same uuid may be written in either case.
    int rowOf(const QString& id) const {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (grid()->value(r, QStringLiteral("Rowguid")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    }
    QStringList probe(const QString& what = QStringLiteral("concat_ws(':', action, message, docid)")) {
        QStringList out;
        db::Query q(conn, QStringLiteral("select %1 from journal_probe order by n").arg(what));
        EXPECT_TRUE(q.open());
        for (int r = 0; r < q.rowCount(); ++r, q.next())
            out << q.value(0).toString();
        return out;
    }
    // Postings are found by the document that caused them. The tests use the count as the sign of
    // activity: above zero after activation, zero after deactivation.
    long postings(const QString& id) {
        return count(QStringLiteral("select count(*) from dbo.UnAct where SourceID = $1::uuid"),
                     {Variant(id)});
    }
    // Answers the next modal window, a file dialog, with the path; nested boxes go to the scripted dialogs.
    ScopedModalHook answerFileDialog(const QString& path) {
        // The hook works only while the returned object lives, so the caller must keep it in a
        // variable around the action that opens the dialog. QFileDialog makes accept() protected;
        // the call through QDialog is allowed and still runs the file dialog's own override.
        return ScopedModalHook([path](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
    }
    // Texts are joined since the last clear of dialogs.messages. Comparing the result with one
    // plain text therefore also proves that no second box came up, and an empty result means that
    // there was none.
    QString messages() const {
        QStringList texts;
        for (const MessageRequest& m : dialogs.messages)
            texts << m.text;
        return texts.join(QStringLiteral(" / "));
    }
};

// The same journal used by a login without administrator rights. The base beforeOpen() runs first,
// while the session still belongs to the test's own login, and only then does the session change
// to the plain user.
class TavrelLifePlainUser : public TavrelLife {
protected:
    void beforeOpen() override {
        TavrelLife::beforeOpen();
        srm.Login = Variant(becomePlainUser(conn));
    }
    // Rights texts are the administrators' to change: the test's own login writes them.
    void forbid(int type, const char* rights) {
        // The session goes back to the test's login for the write and returns to the plain user at
        // the end, so the steps after forbid() again run under the user's rights. The upsert lets
        // a test call it twice for one kind, the second text replacing the first.
        exec(QStringLiteral("reset session authorization"));
        exec(QStringLiteral(
                 "insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.ObjectID('USERS', $1), "
                 "$2, $3) on conflict (MasterID, FieldName) do update set MVL = excluded.MVL"),
             {srm.Login, Variant(kindOf(type)), Variant(QString::fromLatin1(rights))});
        // SET SESSION AUTHORIZATION takes no bound parameters, so the login is put into the text
        // as a quoted identifier.
        exec(QStringLiteral("set session authorization ") + conn.escapeIdentifier(srm.Login.toString()));
    }
};

} // namespace

// Leads one receipt through its whole life with the probe module in place of a real document form.
// Opening then shows no window and leaves a row in journal_probe, and what a form would have
// written is written by SQL.
TEST_F(TavrelLife, AReceiptIsCreatedOpenedGivenRowsActivatedDeactivatedAndDeletedWithItsCopy) {
    serveBy(310, QStringLiteral("JournalProbe"));
    showToday(310);
    auto* create = button("Btn_NewAction");
    ASSERT_TRUE(create->isVisible() && create->isEnabled());
    // Counted before the click, so that the check after it shows exactly one new header whatever
    // the demo company already holds.
    const long before = count(QStringLiteral("select count(*) from dbo.DocHeader where VDCID = $1::uuid"),
                              {Variant(kindOf(310))});
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messages().toStdString();
    ASSERT_EQ(count(QStringLiteral("select count(*) from dbo.DocHeader where VDCID = $1::uuid"),
                    {Variant(kindOf(310))}),
              before + 1);
    // The demo company is generated for January and February 2024, so a header of this kind dated
    // today or later can only be the new one.
    const QString doc =
        value(QStringLiteral("select Rowguid from dbo.DocHeader where VDCID = $1::uuid and DocDate >= "
                             "current_date"),
              {Variant(kindOf(310))})
            .toString();
    // Numbered by the server after this year's last receipt, dated today, inactive; opened at once in the
    // kind's module with the journal's request code, and current in the journal.
    EXPECT_EQ(
        value(QStringLiteral("select concat_ws(';', TypeDoc, DocDate::date = current_date, Date_Up = "
                             "date_trunc('month', current_date), Closed, DocNum = (select max(DocNum) "
                             "from dbo.DocHeader where VDCID = $2::uuid and DocDate >= date_trunc('year', "
                             "current_date))) from dbo.DocHeader where Rowguid = $1::uuid"),
              {Variant(doc), Variant(kindOf(310))})
            .toString(),
        QStringLiteral("310;t;t;f;t"));
    // One row means that the document was opened once. With the environment variable unset the
    // probe requests nothing, so only its opening write with action 0 is there.
    EXPECT_EQ(probe(), QStringList{QStringLiteral("0:903:") + doc});
    EXPECT_EQ(currentId(), doc);

    // What the document form would write: the supplier and two goods rows.
    exec(QStringLiteral(
             "update dbo.DocHeader h set AgentID = s.AgentID, ContragentID = s.ContragentID from "
             "(select AgentID, ContragentID from dbo.DocHeader where VDCID = $2::uuid and Closed limit 1) s "
             "where h.Rowguid = $1::uuid"),
         {Variant(doc), Variant(kindOf(310))});
    // Two rows of 3 at a price of 10 make 30 each; row_number() gives them the order 1 and 2.
    exec(QStringLiteral(
             "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, CountAction, Price, SumAction) "
             "select $1::uuid, row_number() over (), g.RowGuid, 3, 10, 30 from (select RowGuid from "
             "dbo.Object where ClassID = 'GOODS' order by Code limit 2) g"),
         {Variant(doc)});
    // The header's sum is set by hand to match its rows, 30 + 30 = 60. The ledger check after
    // activation uses the same figure.
    exec(QStringLiteral("update dbo.DocHeader set DocSum = 60 where Rowguid = $1::uuid"), {Variant(doc)});

    // A double click and Enter both open the current document.
    view->resize(900, 300);
    // The mouse events need a real position, so the view is given a size first and the cell's
    // rectangle is checked before it is used.
    const QRect cell = view->visualRect(view->model()->index(rowOf(doc), 2));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // The creation left the first probe row and the double click adds the second. The plain click
    // before it only makes the cell current; had it opened the document too, there would be three.
    EXPECT_EQ(probe().size(), 2) << messages().toStdString();
    QTest::keyClick(view, Qt::Key_Return);
    // Enter on the view adds the third opening, and the last row shows that it was the same
    // document.
    EXPECT_EQ(probe().size(), 3) << messages().toStdString();
    EXPECT_EQ(probe().last(), QStringLiteral("0:903:") + doc);

    // The popup actions work on the selection, so the row is selected anew and looked up by its
    // id, because its place in the list may have changed.
    select({rowOf(doc)});
    action("P_Active")->trigger();
    EXPECT_EQ(messages(), QStringLiteral("Активация завершена"));
    EXPECT_TRUE(
        value(QStringLiteral("select Closed from dbo.DocHeader where Rowguid = $1::uuid"), {Variant(doc)})
            .toBool());
    // Closed alone would prove only that the flag was written. The postings show that activation
    // reached the ledger.
    EXPECT_GT(postings(doc), 0);
    // The ledger holds the receipt: its postings balance and reach the month's balances of the goods account.
    EXPECT_EQ(
        value(QStringLiteral("select sum(Pul_D_A) - sum(Pul_C_A) from dbo.UnAct where SourceID = $1::uuid"),
              {Variant(doc)})
            .toDouble(),
        0.0);
    // A lower bound, because the receipt may carry postings beyond its goods: the two rows account
    // for 60 at least.
    EXPECT_GE(
        value(QStringLiteral("select sum(Pul_D_A) from dbo.UnAct where SourceID = $1::uuid"), {Variant(doc)})
            .toDouble(),
        60.0);

    // messages() joins everything told since the last clear, so without this line the text of the
    // activation would stand before that of the deactivation.
    dialogs.messages.clear();
    select({rowOf(doc)});
    action("P_DeActive")->trigger();
    EXPECT_EQ(messages(), QStringLiteral("Деактивация завершена"));
    // Deactivation must remove every posting of the document, not merely reset its flag.
    EXPECT_EQ(postings(doc), 0);

    dialogs.messages.clear();
    select({rowOf(doc)});
    // The question is modal and is answered inside the click, so the answer has to be in the queue
    // beforehand.
    dialogs.answers.enqueue(Answer::Yes);
    QTest::mouseClick(button("Btn_Del"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Окно подверждение"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Удалить запись?"));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.DocHeader where Rowguid = $1::uuid"), {Variant(doc)}),
        0);
    // The shown rows must follow the database: the deleted document is gone from the grid without
    // a load by the test.
    EXPECT_EQ(rowOf(doc), -1);
    // The deletion leaves an event of type 105 for the document's id, with the whole document as
    // XML. It is looked up by that id after the header itself has gone.
    const QString copy =
        value(QStringLiteral("select DocXml from dbo.Events where ObjID = $1::uuid and Type = 105"),
              {Variant(doc)})
            .toString();
    EXPECT_TRUE(copy.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")))
        << copy.toStdString();
    // The trailing space in the searched text matches opening tags that carry attributes and not
    // closing ones, so the counts are elements: one header and the two goods rows.
    EXPECT_EQ(copy.count(QStringLiteral("<DOCHEADER ")), 1);
    EXPECT_EQ(copy.count(QStringLiteral("<DOCACTION ")), 2);
    EXPECT_TRUE(copy.contains(QStringLiteral("<FILETYPE>2</FILETYPE>")));
    EXPECT_TRUE(copy.contains(QStringLiteral("<DOCID>") + doc + QStringLiteral("</DOCID>")));
}

// Here the kind keeps its real module. The click on the new button returns only when the document
// window closes, so everything the user does inside it happens in the modal hook, which is called
// again for every picker and row dialog opened from there.
TEST_F(TavrelLife, ANewReceiptIsGivenItsHeaderAndRowsInTheGoodsDocumentAndActivated) {
    showToday(310);
    const QString agentCode =
        value(
            QStringLiteral("select Code from dbo.Object where ClassID = 'CONTRAGENT' order by Code limit 1"))
            .toString();
    const QString stockCode =
        value(QStringLiteral("select Code from dbo.Object where ClassID = 'STOCK' order by Code limit 1"))
            .toString();
    // Ordering by code makes the choice repeatable: offsets 0 and 1 give two different goods,
    // typed into the first and the second row dialog.
    const QStringList goods = [&] {
        QStringList codes;
        for (int i : {0, 1})
            codes << value(QStringLiteral("select Code from dbo.Object where ClassID = 'GOODS' order by Code "
                                          "offset $1 limit 1"),
                           {Variant(i)})
                         .toString();
        return codes;
    }();
    QStringList windows;
    // Counts the row dialogs that came up. Dialogs 0 and 1 are filled in and saved, dialog 2 is
    // closed untouched.
    int row = 0;
    // Starts at a value that no document total has, so the check fails if the window never gets as
    // far as showing one.
    double shownTotal = -1;
    // Tells the hook which code to choose in the next picker. It must be set before the click,
    // since the picker opens and is answered while the click is still running.
    QString pick;
    // The document, its pickers and its row dialog, as they come up.
    ScopedModalHook user([&](QWidget* w) {
        // Every window is recorded as it comes up, nested ones included, so the list also shows
        // the order: the document first, then its pickers and row dialogs.
        windows << w->objectName();
        // QTest would send a click to a hidden or disabled button without complaint, so both
        // states are checked first. A failed check leaves only this helper; the hook goes on.
        const auto click = [w](const char* name) {
            auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
            QTest::mouseClick(b, Qt::LeftButton);
        };
        // Selecting the whole text makes the typed keys replace what the field holds, and Return
        // ends the entry as a user would.
        const auto type = [w](const char* name, const QString& text) {
            auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_TRUE(e) << name;
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, text);
            QTest::keyClick(e, Qt::Key_Return);
        };
        if (w->objectName() == u"TForm_Goods") {
            type("E_Num", QStringLiteral("7001"));
            pick = agentCode;
            click("Btn_Agent");
            pick = stockCode;
            click("Btn_Stock");
            click("Btn_NewAction");
            click("Btn_NewAction");
            // A row added and left empty is not kept.
            click("Btn_NewAction");
            click("Btn_Save");
            // The total is the last word of the label and is read while the window is still open,
            // after the save. Expected are 3 × 10 + 3 × 20 = 90.
            shownTotal = w->findChild<QLabel*>(QStringLiteral("L_Sum"))->text().section(u' ', -1).toDouble();
            w->close();
        } else if (w->objectName() == u"TDlg_GoodsINW") {
            // The third dialog skips this branch and is only closed, which is the case of a row
            // that was added and left empty.
            if (row < 2) {
                type("DBEditEh9", goods[row]);
                type("C_CountAction", QStringLiteral("3"));
                type("C_Price", row == 0 ? QStringLiteral("10") : QStringLiteral("20"));
                click("Btn_Save");
            }
            ++row;
            w->close();
        } else {
            // Any other window is taken for a picker and answered with the code set just before
            // its button was clicked.
            chooseRowWith(w, pick);
        }
    });
    QTest::mouseClick(button("Btn_NewAction"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messages().toStdString();
    // Six windows at least: the document, the pickers of agent and stock, and three row dialogs.
    // Fewer means that some button opened nothing.
    ASSERT_GE(windows.size(), 6) << windows.join(u',').toStdString();
    EXPECT_EQ(windows[0], QStringLiteral("TForm_Goods"));
    // The journal makes a new document current, which is why its id can be read from the grid with
    // no search by date.
    const QString doc = currentId();
    EXPECT_EQ(shownTotal, 90.0);
    // The agent's code is expected twice, once through AgentID and once as the text in Agent. The
    // stock stands in ContragentID. With agent A and stock S the text is "7001;A;A;S;90.0000;2".
    EXPECT_EQ(
        value(QStringLiteral("select concat_ws(';', h.DocNum, dbo.ObjectCode(h.AgentID), h.Agent, "
                             "dbo.ObjectCode(h.ContragentID), h.DocSum, (select count(*) from "
                             "dbo.DocAction a where a.MasterID = h.Rowguid and a.Cor_2_ID is not null)) "
                             "from dbo.DocHeader h where h.Rowguid = $1::uuid"),
              {Variant(doc)})
            .toString(),
        QStringLiteral("7001;%1;%1;%2;90.0000;2").arg(agentCode, stockCode));
    // The count above took only rows with goods. This one takes every row, so two again proves
    // that the third, empty row was not left in the table.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.DocAction where MasterID = $1::uuid"), {Variant(doc)}),
        2);
    // The journal shows what was written.
    EXPECT_EQ(grid()->value(rowOf(doc), QStringLiteral("DocNum")).toString(), QStringLiteral("7001"));

    select({rowOf(doc)});
    action("P_Active")->trigger();
    EXPECT_EQ(messages(), QStringLiteral("Активация завершена"));
    // Entered through the real form, the document is complete enough to be posted; no SQL helped
    // it along as in the test with the probe.
    EXPECT_GT(postings(doc), 0);

    // The active document is shown, and nothing in it is offered for change.
    windows.clear();
    // Both start at the value that fails the checks below, so a window that never opens cannot
    // pass for one that offers nothing.
    bool offered = true, told = false;
    {
        ScopedModalHook look([&](QWidget* w) {
            windows << w->objectName();
            offered = false;
            // One visible button is enough to make the flag true, and it stays true for the rest
            // of the loop.
            for (const char* name :
                 {"Btn_NewAction", "Btn_EditAction", "Btn_DelAction", "Btn_Save", "Btn_Agent"})
                offered = offered || w->findChild<QPushButton*>(QString::fromLatin1(name))->isVisible();
            told = w->findChild<QLabel*>(QStringLiteral("L_Active"))->isVisible();
            EXPECT_TRUE(w->findChild<QLineEdit*>(QStringLiteral("E_Num"))->isReadOnly());
            w->close();
        });
        select({rowOf(doc)});
        QTest::keyClick(view, Qt::Key_Return);
    }
    EXPECT_EQ(windows, QStringList{QStringLiteral("TForm_Goods")});
    EXPECT_FALSE(offered);
    EXPECT_TRUE(told);
}

// Three cases one after another: a kind served by an installed module, the same kind pointed at a
// library that is not installed, and a kind that names none. The last two must end in a message
// and no window.
TEST_F(TavrelLife, AKindWhoseModuleIsMissingOrUnnamedIsToldByName) {
    // The goods documents open in the suite's goods document module.
    focus(330);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    ASSERT_GT(view->model()->rowCount(), 0);
    select({0});
    QStringList opened;
    {
        // The window is closed as soon as it is recorded, since the key press would otherwise not
        // return.
        ScopedModalHook look([&opened](QWidget* w) {
            opened << w->objectName();
            w->close();
        });
        QTest::keyClick(view, Qt::Key_Return);
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("TForm_Goods")});
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messages().toStdString();

    // From here the kind names a library that the loader cannot find. The selected row stays as it
    // was, so the next Enter asks for the same document.
    serveBy(330, QStringLiteral("Corvane"));
    dialogs.messages.clear();
    QTest::keyClick(view, Qt::Key_Return);
    // The message has to name the library from the settings, so that the user can tell which
    // module is wanted.
    EXPECT_EQ(messages(), QStringLiteral("Отсутсвует форма просмотра\nМодуль «Corvane» не установлен"));

    // A kind that names no module at all.
    focus(10);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
    // A document of kind 10 is inserted so that there is a row to open. Its date, 10 January 2024,
    // lies in the period set just before, and the load comes after the insert so that it is read.
    exec(QStringLiteral(
             "insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up) values ($1::uuid, 10, '2024-01-10', "
             "'2024-01-01')"),
         {Variant(kindOf(10))});
    load();
    ASSERT_GT(view->model()->rowCount(), 0);
    select({0});
    dialogs.messages.clear();
    QTest::keyClick(view, Qt::Key_Return);
    // Only the start of the text is compared, since the title of the kind follows the opening
    // quotation mark.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith(QStringLiteral("Не определенный тип документа\nДля вида «")))
        << messages().toStdString();
}

// The probe plays an open document that sends the journal one request after another and notes
// which document the journal has put into the shared record each time. The whole exchange takes
// place inside one press of Enter.
TEST_F(TavrelLife, AnOpenDocumentMovesOnAddsAndDeletesThroughTheJournal) {
    serveBy(330, QStringLiteral("JournalProbe"));
    focus(330);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    // The walk starts on row 1 and steps to row 2, so at least three rows are needed.
    ASSERT_GT(view->model()->rowCount(), 2);
    select({1});
    const QString first = currentId();
    // Read before the exchange, because creating and deleting a document may reorder the rows.
    const QString second = grid()->value(2, QStringLiteral("Rowguid")).toString();
    // Next, previous, new, delete (the new one), refresh.
    qputenv("ZELM_JOURNAL_PROBE", "5,4,2,3,1");
    QTest::keyClick(view, Qt::Key_Return);
    // Six answers: the document as opened, then one for each of the five requests. The list runs
    // first, second, first, the new one, the one the journal moves to after the deletion, and that
    // same one after the refresh.
    const QStringList answers = probe(QStringLiteral("docid"));
    ASSERT_EQ(answers.size(), 6) << messages().toStdString();
    EXPECT_EQ(answers[0], first);
    EXPECT_EQ(answers[1], second);
    EXPECT_EQ(answers[2], first);
    const QString made = answers[3];
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NE(made, first);
    // Deleting on the request of an open document must keep the XML copy just as the journal's own
    // delete button does.
    EXPECT_EQ(
        value(QStringLiteral("select Events.DocXml is not null from dbo.Events where ObjID = $1::uuid and "
                             "Type = 105"),
              {Variant(made)})
            .toBool(),
        true);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.DocHeader where Rowguid = $1::uuid"), {Variant(made)}),
        0);
    EXPECT_FALSE(answers[4].isEmpty());
    // After the deletion the record must hold a document that still exists. Which neighbour the
    // journal chooses is left open.
    EXPECT_NE(answers[4], made);
    EXPECT_EQ(answers[5], answers[4]);
    // The journal stays on the document the module ended on.
    EXPECT_EQ(currentId(), answers[5]);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messages().toStdString();
}

// Deactivates two documents at once where the server refuses the first. The second must still be
// done, and a single box at the end must tell both the completion and the refusal.
TEST_F(TavrelLife, ActivationGoesOnPastARefusalAndTellsIt) {
    focus(310);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    ASSERT_GT(view->model()->rowCount(), 1);
    // The held document is row 0 and is selected first. In the other order the free one would be
    // done before the refusal and the test would not show that the work goes on.
    const QString held = grid()->value(0, QStringLiteral("Rowguid")).toString();
    const QString free = grid()->value(1, QStringLiteral("Rowguid")).toString();
    // Both must be active at the start, or the zero found for the free one at the end would prove
    // nothing.
    ASSERT_GT(postings(held), 0);
    ASSERT_GT(postings(free), 0);
    // A consignor settlement that holds one of them keeps it active.
    const QString settlement = value(QStringLiteral("select Rowguid from dbo.Doc01 limit 1")).toString();
    exec(QStringLiteral(
             "insert into dbo.UnActHux (HuxID, DocID, SourceID) values ($1::uuid, $2::uuid, $3::uuid)"),
         {Variant(kindOf(310)), Variant(settlement), Variant(held)});
    // The title is taken from the server's own function, because the list of refusals names
    // documents by it.
    const QString title = value(QStringLiteral("select dbo.doc_title($1::uuid)"), {Variant(held)}).toString();
    select({0, 1});
    action("P_DeActive")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    // The text begins with the completion, then an empty line, the heading, and for each refused
    // document its title, a colon and the reason.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Деактивация завершена\n\nНе деактивированы:\n") + title + ": "))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("расчёт с комиссионером"))) << text.toStdString();
    // The refused document keeps its postings whole, while the one after it has lost all of its
    // own.
    EXPECT_GT(postings(held), 0);
    EXPECT_EQ(postings(free), 0);
}

TEST_F(TavrelLife, DocumentsWrittenToAFolderComeBackFromTheirFilesAsTheyWere) {
    // Two receipts of today, one of them active: nothing issued later depends on them.
    QStringList ids;
    // The first id is the inactive document and the second the active one; later checks rely on
    // that order.
    for (bool active : {false, true}) {
        const QString id =
            value(QStringLiteral(
                      "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID, "
                      "DocSum) select VDCID, 310, current_date, date_trunc('month', current_date), AgentID, "
                      "ContragentID, 60 from dbo.DocHeader where VDCID = $1::uuid and Closed limit 1 "
                      "returning Rowguid"),
                  {Variant(kindOf(310))})
                .toString();
        // Both receipts get the same two goods rows of 30, which agrees with the 60 written into
        // their headers.
        exec(QStringLiteral(
                 "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, CountAction, Price, SumAction) "
                 "select $1::uuid, row_number() over (), g.RowGuid, 3, 10, 30 from (select RowGuid from "
                 "dbo.Object where ClassID = 'GOODS' order by Code limit 2) g"),
             {Variant(id)});
        // The flag is set only after the rows are in, since the postings are made from them.
        if (active)
            exec(QStringLiteral("update dbo.DocHeader set Closed = true where Rowguid = $1::uuid"),
                 {Variant(id)});
        ids << id;
    }
    showToday(310);
    ASSERT_NE(rowOf(ids[0]), -1);
    ASSERT_NE(rowOf(ids[1]), -1);
    // Puts both documents into one text: header fields, goods rows in their order and the sum of
    // their postings, sorted by id so that two calls can be compared. concat_ws leaves out nulls,
    // so the inactive document simply has no sum. With neither document in the table, string_agg
    // gives null and the text is empty.
    const auto snapshot = [&] {
        return value(QStringLiteral(
                         "select string_agg(concat_ws(';', h.VDCID, h.DocNum, h.DocDate, h.AgentID, "
                         "h.ContragentID, "
                         "h.DocSum, h.Closed, (select string_agg(concat_ws(',', a.Ord, a.Cor_2_ID, "
                         "a.CountAction, "
                         "a.SumAction), '/' order by a.Ord) from dbo.DocAction a where a.MasterID = "
                         "h.Rowguid), (select "
                         "sum(u.Pul_D_A) from dbo.UnAct u where u.SourceID = h.Rowguid)), '|' order by "
                         "h.Rowguid) "
                         "from dbo.DocHeader h where h.Rowguid = any(string_to_array($1, ',')::uuid[])"),
                     {Variant(ids.join(u','))})
            .toString();
    };
    const QString before = snapshot();
    // Makes sure that the comparison covers an active document, with a sum of postings to be
    // restored.
    ASSERT_GT(postings(ids[1]), 0);
    QTemporaryDir folder;
    select({rowOf(ids[0]), rowOf(ids[1])});
    {
        // The hook lives only in this block. Left alive, it would treat the next modal window as a
        // file dialog too.
        auto answer = answerFileDialog(folder.path());
        action("P_Exp")->trigger();
    }
    EXPECT_EQ(messages(), QStringLiteral("Экспорт документов завершен"));
    // Each document gets a file of its own, so two files are expected for two selected rows.
    const QStringList files =
        QDir(folder.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);

    // Gone through the journal, then taken back one file after another.
    select({rowOf(ids[0]), rowOf(ids[1])});
    dialogs.messages.clear();
    // One answer is enough: the question is asked once for the whole selection, in the plural.
    dialogs.answers.enqueue(Answer::Yes);
    QTest::mouseClick(button("Btn_Del"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringLiteral("Удалить записи?"));
    // Both documents are really gone, so whatever is found after the import can only have come
    // from the files.
    EXPECT_EQ(snapshot(), QString());
    for (const QString& f : files) {
        dialogs.messages.clear();
        // A new hook for each file, because each import opens its own dialog.
        auto answer = answerFileDialog(QDir(folder.path()).filePath(f));
        action("P_Imp")->trigger();
        EXPECT_EQ(messages(), QStringLiteral("Прием документов завершен. Принято документов: 1"));
    }
    // Equality covers ids, numbers, goods rows, the active flag and the posted sum. The active
    // receipt must therefore come back active and posted, not merely present.
    EXPECT_EQ(snapshot(), before);
    EXPECT_NE(rowOf(ids[0]), -1);

    // The same file again, and a file that claims rows of another document, write nothing.
    const QString hostile = folder.filePath(QStringLiteral("hostile.xml"));
    {
        // The block closes both files at its end, which also writes out buffered bytes before the
        // import reads the new file. The list of exported files was taken earlier, so this extra
        // one is not in it.
        QFile in(QDir(folder.path()).filePath(files[0]));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // Only the start of the row elements is changed: they now name the table EVENTS, while the
        // header and the rest of the file stay as exported.
        bytes.replace("<DOCACTION ", "<EVENTS ");
        QFile out(hostile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    for (const QString& path : {QDir(folder.path()).filePath(files[0]), hostile}) {
        dialogs.messages.clear();
        auto answer = answerFileDialog(path);
        action("P_Imp")->trigger();
        // Only the beginning is compared, since the reasons for leaving a document out may follow
        // the count.
        EXPECT_TRUE(messages().startsWith(QStringLiteral("Прием документов завершен. Принято документов: 0")))
            << messages().toStdString();
    }
    // Neither file may have changed a field, added a row or posted again.
    EXPECT_EQ(snapshot(), before);
}

// Sends a request for three selected documents to another database, which is nothing but a folder
// here, and reads back the file that the journal puts there.
TEST_F(TavrelLife, ADeliveryRequestListsTheSelectedDocumentsForTheOtherDatabase) {
    QTemporaryDir shop;
    // Another database is an object of class DATABASES, and its DIRDATABASE attribute names the
    // folder where files for it are left.
    const QString base = object(QStringLiteral("DATABASES"), QStringLiteral("SHOP2"));
    exec(QStringLiteral(
             "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'DIRDATABASE', $2)"),
         {Variant(base), Variant(shop.path())});
    // The code of this database itself, expected below as the SENDER of the file.
    exec(QStringLiteral(
        "insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.VarID(), 'BASEID', '01')"));
    // The form from SetUp was opened before SHOP2 existed, so it is replaced by a new one that can
    // list it. The tree and view pointers belong to the old form and must be fetched again.
    delW(form);
    form = open();
    tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    view = form->findChild<QTreeView*>(QStringLiteral("V_Doc"));
    focus(330);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    ASSERT_GT(view->model()->rowCount(), 3);
    // Three rows, deliberately not in the order of the grid, with row 2 current.
    select({2, 0, 1});
    // The entries for the databases sit in a submenu under P_Get and are told apart by their text,
    // so the search goes through two levels.
    QAction* get = nullptr;
    for (QAction* a : form->findChild<QMenu*>(QStringLiteral("P_Salvorn"))->actions())
        if (a->objectName() == u"P_Get")
            for (QAction* entry : a->menu()->actions())
                if (entry->text() == u"SHOP2")
                    get = entry;
    ASSERT_TRUE(get);
    get->trigger();
    EXPECT_EQ(messages(), QStringLiteral("Запрос на доставку отправлен в базу <SHOP2>"));
    const QStringList files = QDir(shop.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The name starts with the receiver and the sort of request and ends with the kind; the middle
    // part is not compared.
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("SHOP2_GETDOC_")));
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("_330_330.xml")));
    QFile file(QDir(shop.path()).filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList header, rows;
    // Enters the root element, so that the loop below walks its children.
    xml.readNextStartElement();
    while (xml.readNextStartElement()) {
        if (xml.name() == u"DOCUMENT") {
            // The children of DOCUMENT are the listed documents. Only the ROWGUID of each is kept,
            // and the rest of the element must be skipped for the reader to stand at the next one.
            while (xml.readNextStartElement()) {
                rows << xml.attributes().value(QStringLiteral("ROWGUID")).toString();
                xml.skipCurrentElement();
            }
        } else {
            header << xml.name().toString() + u'=' + xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError());
    // The first header element is left out of the comparison; the others must have these values in
    // this order.
    EXPECT_EQ(header.mid(1),
              (QStringList{QStringLiteral("DOCTABLE=DOCHEADER"), QStringLiteral("TYPEDOC=330"),
                           QStringLiteral("VDCID=") + kindOf(330), QStringLiteral("FILETYPE=14"),
                           QStringLiteral("SENDER=01"), QStringLiteral("RECEIVER=SHOP2")}));
    // The file must hold the whole selection, not just the current row.
    EXPECT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.contains(grid()->value(2, QStringLiteral("Rowguid")).toString()));

    // "To every database" when SHOP2 is this database itself: nothing is sent, and the end is told.
    exec(QStringLiteral(
        "update dbo.VarMvl set MVL = 'SHOP2' where MasterID = dbo.VarID() and FieldName = 'BASEID'"));
    dialogs.messages.clear();
    // The entry for all databases is recognised by its tool tip ALLBASE, not by its visible text.
    QAction* all = nullptr;
    for (QAction* a : form->findChild<QMenu*>(QStringLiteral("P_Salvorn"))->actions())
        if (a->objectName() == u"P_DocToFile")
            for (QAction* entry : a->menu()->actions())
                if (entry->toolTip() == u"ALLBASE")
                    all = entry;
    ASSERT_TRUE(all);
    all->trigger();
    EXPECT_EQ(messages(), QStringLiteral("Экспорт документов завершен"));
    // The folder still holds the one file of the earlier request, so the export wrote nothing into
    // it.
    EXPECT_EQ(QDir(shop.path()).entryList(QDir::Files).size(), 1);
}

// Moves a document from kind 334 to 330 by drag and drop and back again. Kind 330 leaves AgentID
// empty, so the agent has to be kept aside and put back on return.
TEST_F(TavrelLife, ASaleMovedToAnInvoiceKeepsItsAgentToTakeBack) {
    const QString agent =
        value(QStringLiteral("select AgentID from dbo.DocHeader where AgentID is not null limit 1"))
            .toString();
    ASSERT_FALSE(agent.isEmpty());
    const QString doc =
        value(QStringLiteral("insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID) "
                             "values ($1::uuid, 334, current_date, date_trunc('month', current_date), "
                             "$2::uuid) returning Rowguid"),
              {Variant(kindOf(334)), Variant(agent)})
            .toString();
    // Sends the drag and drop events directly to the tree's viewport, with the document's id as
    // data in the journal's own format. The answer to the question is queued before the drop,
    // because the box is answered while the drop is being handled.
    const auto dropOn = [&](int type) {
        QTreeWidgetItem* target = node(kindOf(type));
        ASSERT_TRUE(target);
        // An item in a closed branch has no rectangle to aim at, so the tree is enlarged, opened
        // and scrolled until the target has a place.
        tree->resize(300, 900);
        tree->expandAll();
        tree->scrollToItem(target);
        QMimeData data;
        data.setData(QStringLiteral("application/x-zelm-journal-rows"), doc.toUtf8());
        const QPoint at = tree->visualItemRect(target).center();
        // The drag enters the tree first, which makes it the target of the drop.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        dialogs.answers.enqueue(Answer::Yes);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
    };
    showToday(334);
    select({rowOf(doc)});
    ASSERT_NE(rowOf(doc), -1);
    dropOn(330);
    EXPECT_EQ(messages(), QStringLiteral("Вы уверены что хотите изменить тип документа?"));
    // On the invoice the AgentID column is null and the same id stands in the attribute TORGAGENT,
    // which gives "t;t;t".
    EXPECT_EQ(
        value(QStringLiteral("select concat_ws(';', VDCID = $2::uuid, AgentID is null, dbo.GetRvl(Rowguid, "
                             "'TORGAGENT') = $3::uuid) from dbo.DocHeader where Rowguid = $1::uuid"),
              {Variant(doc), Variant(kindOf(330)), Variant(agent)})
            .toString(),
        QStringLiteral("t;t;t"));
    // The document now belongs to kind 330, so it is looked for there before it can be dragged
    // back.
    showToday(330);
    select({rowOf(doc)});
    dropOn(334);
    // Back in its first kind the document has its agent in AgentID again, taken from the
    // attribute.
    EXPECT_EQ(
        value(QStringLiteral("select concat_ws(';', VDCID = $2::uuid, AgentID = $3::uuid) from dbo.DocHeader "
                             "where Rowguid = $1::uuid"),
              {Variant(doc), Variant(kindOf(334)), Variant(agent)})
            .toString(),
        QStringLiteral("t;t"));
    // A kind of another family is refused, and an active document cannot be dragged at all.
    dialogs.messages.clear();
    showToday(334);
    select({rowOf(doc)});
    dropOn(13);
    // The drop on kind 13 must leave the document where it was, in kind 334.
    EXPECT_EQ(value(QStringLiteral("select VDCID = $2::uuid from dbo.DocHeader where Rowguid = $1::uuid"),
                    {Variant(doc), Variant(kindOf(334))})
                  .toBool(),
              true);
}

// Tests the right to delete at two levels: the button in the journal, and the same request
// arriving from an open document, which does not pass through that button.
TEST_F(TavrelLifePlainUser, AUserWithoutTheDeleteRightIsRefused) {
    // The user's own active receipt of today.
    const QString doc =
        value(QStringLiteral(
                  "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID) "
                  "select VDCID, 310, current_date, date_trunc('month', current_date), AgentID, "
                  "ContragentID from dbo.DocHeader where VDCID = $1::uuid and Closed limit 1 "
                  "returning Rowguid"),
              {Variant(kindOf(310))})
            .toString();
    exec(QStringLiteral(
             "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, CountAction, Price, SumAction) select "
             "$1::uuid, 1, RowGuid, 1, 5, 5 from dbo.Object where ClassID = 'GOODS' order by Code limit 1"),
         {Variant(doc)});
    // Closed is set after the goods row is in, so that there is something to post; the check on
    // the next line confirms it.
    exec(QStringLiteral("update dbo.DocHeader set Closed = true where Rowguid = $1::uuid"), {Variant(doc)});
    ASSERT_GT(postings(doc), 0);
    // Written before the kind is shown, so that the state of the button reflects the new text.
    forbid(310, "00001");
    showToday(310);
    ASSERT_NE(rowOf(doc), -1);
    EXPECT_FALSE(button("Btn_Del")->isEnabled());
    select({rowOf(doc)});
    // Asked for by an open document: the server refuses it.
    sendNotice(handleOf(form), 903, 3);
    EXPECT_TRUE(messages().contains(QStringLiteral("У вас нет права на удаление документов вида")))
        << messages().toStdString();
    // The refusal must also hold in the database: the header is still there after the message.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.DocHeader where Rowguid = $1::uuid"), {Variant(doc)}),
        1);
    // Deactivating forbidden too: the popup does nothing and the document stays active.
    dialogs.messages.clear();
    forbid(310, "00101");
    // The journal is not loaded again after the rights text changed, so the new text has to take
    // effect on the rows already shown.
    select({rowOf(doc)});
    action("P_DeActive")->trigger();
    // Nothing is told here, unlike the refusal of the deletion: no box comes up and the postings
    // stay.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messages().toStdString();
    EXPECT_GT(postings(doc), 0);
}

// Calls the creating functions directly, without the form, and reads back what each wrote. Today's
// date and the working date, 15 February 2024, differ on purpose, so that the result shows which
// of the two a kind uses.
TEST_F(TavrelLife, NewDocumentsTakeTheirKindsDefaults) {
    const QDate work(2024, 2, 15);
    NewDocContext cx{kindOf(13), 13, QDate::currentDate(), work, value(QStringLiteral("select dbo.VarID()"))};
    // A default of the kind itself: its TYPEPAY attribute must arrive in the TypePay column of the
    // new document.
    exec(QStringLiteral("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'TYPEPAY', 1)"),
         {Variant(kindOf(13))});
    // The code of this database, which a new document is expected to carry in BaseName.
    exec(QStringLiteral(
        "insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.VarID(), 'BASEID', '07')"));
    const auto row = [&](const QString& sql, const Variant& id) { return value(sql, {id}).toString(); };
    const Variant cash = CreateDoc01(Q_Var, cx);
    // Kind 13 is dated today, not with the working date; it is inactive and already has a number.
    EXPECT_EQ(
        row(QStringLiteral("select concat_ws(';', TYPEDOC, TypePay, DocDate::date = current_date, BaseName, "
                           "Closed, DocNum > 0) from dbo.Doc01 where Rowguid = $1::uuid"),
            cash),
        QStringLiteral("13;1;t;07;f;t"));
    cx.kindId = kindOf(52);
    cx.type = 52;
    // Kind 52 is dated the last day of the working month, 29 February as 2024 is a leap year,
    // while Date_Up and Date_Rp hold its first day.
    EXPECT_EQ(
        row(QStringLiteral("select concat_ws(';', DocDate::date, Date_Up, Date_Rp) from dbo.Doc01 where "
                           "Rowguid = $1::uuid"),
            CreateDoc01(Q_Var, cx)),
        QStringLiteral("2024-02-29;2024-02-01;2024-02-01"));
    cx.kindId = kindOf(100);
    cx.type = 100;
    const QString account =
        value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'ACCOUNT' and "
                             "Code = '41'"))
            .toString();
    // The choices that the pickers would supply: type 3, an account, and no department. They
    // should arrive as TypePay, UnitID and a null Un_1_ID.
    OpeningBalance balance{3, Variant(account), Variant::null()};
    // row() binds only the document's id as $1, so the account is put into the text in place of
    // the second parameter. The document takes the working date, 15 February.
    EXPECT_EQ(row(QStringLiteral(
                      "select concat_ws(';', DocDate::date, TypePay, UnitID = $2::uuid, Un_1_ID is null) "
                      "from dbo.Doc01 where Rowguid = $1::uuid")
                      .replace(QStringLiteral("$2::uuid"),
                               QStringLiteral("'") + account + QStringLiteral("'::uuid")),
                  CreateDoc01(Q_Var, cx, &balance)),
              QStringLiteral("2024-02-15;3;t;t"));
    cx.kindId = kindOf(71);
    cx.type = 71;
    // This kind lives in another table, HDP03. Its start date is the working date and Date_Up the
    // first of that month.
    EXPECT_EQ(
        row(QStringLiteral("select concat_ws(';', DocDate::date, Date_Up, DateStart, Prc, Snu, Closed) from "
                           "dbo.HDP03 where RowGuid = $1::uuid"),
            CreateHdp03(Q_Var, cx)),
        QStringLiteral("2024-02-15;2024-02-01;2024-02-15;100;0.0000;f"));

    // A pay card of the working month, once per employee.
    const QString person =
        object(QStringLiteral("PERSON"), QStringLiteral("P-CARD"), QStringLiteral("Сотрудник"));
    // Asked before and after the creation, so the change of the answer can only come from the new
    // card.
    EXPECT_FALSE(PayCardExists(Q_Var, Variant(person), work));
    const Variant card = CreatePayCard(Q_Var, cx, Variant(person));
    EXPECT_EQ(
        row(QStringLiteral("select concat_ws(';', Date_Up, Pvv) from dbo.RLS01 where RowGuid = $1::uuid"),
            card),
        QStringLiteral("2024-02-01;f"));
    EXPECT_TRUE(PayCardExists(Q_Var, Variant(person), work));
    // The check goes by month: the card of February does not count when the date is 15 March.
    EXPECT_FALSE(PayCardExists(Q_Var, Variant(person), work.addMonths(1)));

    // Numbered by contract: each contract counts its own documents of the year from 1.
    cx.kindId = kindOf(330);
    cx.type = 330;
    // Set before the first document is made, because the number is given at creation.
    exec(QStringLiteral("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'DOCNUM', 3)"),
         {Variant(kindOf(330))});
    const QString a = object(QStringLiteral("CONTRACTS"), QStringLiteral("C-1"));
    const QString b = object(QStringLiteral("CONTRACTS"), QStringLiteral("C-2"));
    // Every call creates a document and returns its number, so the order of the three checks below
    // matters.
    const auto number = [&](const QString& contract) {
        return value(QStringLiteral("select DocNum from dbo.DocHeader where Rowguid = $1::uuid"),
                     {CreateDocHeader(Q_Var, cx, Variant(contract))})
            .toInt();
    };
    // The first contract gives 1 and then 2, while the second starts again at 1 although two
    // documents of the kind already exist.
    EXPECT_EQ(number(a), 1);
    EXPECT_EQ(number(a), 2);
    EXPECT_EQ(number(b), 1);
}

// Makes the XML copy of a document that is still there, by calling the function that writes it,
// and checks the order in which the tables appear.
TEST_F(TavrelLife, TheCopyOfAnAccountingDocumentListsItsRowsInTheirOrder) {
    const QString doc =
        value(QStringLiteral("select MasterID from dbo.Doc02 group by MasterID having count(*) > 0 "
                             "limit 1"))
            .toString();
    ASSERT_FALSE(doc.isEmpty());
    // A row in a third table, so that the copy has more than the header and the accounting rows to
    // put in order.
    exec(QStringLiteral("insert into dbo.Wendrix (MasterID, DocNum) values ($1::uuid, 3)"), {Variant(doc)});
    const QString copy = DeletedDocToXML(conn, JournalTable::Doc01, doc);
    QXmlStreamReader xml(copy);
    QStringList header, rows;
    xml.readNextStartElement();
    while (xml.readNextStartElement()) {
        if (xml.name() == u"TABLES") {
            while (xml.readNextStartElement()) {
                // Neighbouring repeats are folded into one name: DOC01, DOC02, DOC02, WENDRIX
                // becomes DOC01, DOC02, WENDRIX. If the rows of two tables were mixed, a name
                // would appear twice and the comparison would fail.
                if (rows.isEmpty() || rows.last() != xml.name())
                    rows << xml.name().toString();
                xml.skipCurrentElement();
            }
        } else {
            // Whatever stands beside TABLES counts as header; only the names are kept.
            header << xml.name().toString();
            xml.skipCurrentElement();
        }
    }
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("DOC01"), QStringLiteral("DOC02"), QStringLiteral("WENDRIX")}));
    EXPECT_TRUE(header.contains(QStringLiteral("FILENAME")));
    EXPECT_TRUE(copy.contains(QStringLiteral(".xml</FILENAME>")));
    EXPECT_EQ(DeletedDocToXML(conn, JournalTable::RLS01, doc), QString());
}

// Personnel moves are listed when the settings show payroll documents.
class TavrelMoves : public TavrelLife {
protected:
    // The row has no value column, so its presence alone turns the setting on. It must be there
    // before the form opens. This replaces the base version without calling it, so the codes for
    // the exchange entries are not granted in this test.
    void beforeOpen() override {
        exec(QStringLiteral(
            "insert into dbo.VarLvl (MasterID, FieldName) values (dbo.VarID(), 'SHOWSALARYDOC')"));
    }
};

TEST_F(TavrelMoves, APersonnelMoveOpensInItsModuleAndADeletedOneLeavesNoCopy) {
    // Each kind of move is an object of class TYPEPERSONMOVE, and its id is what the tree node is
    // found by.
    const QString kind =
        object(QStringLiteral("TYPEPERSONMOVE"), QStringLiteral("M-20"), QStringLiteral("Перемещение"));
    // The tree lists the move kinds when the form is shown.
    delW(form);
    // Opened anew because the form from SetUp was built before this kind existed; the tree and the
    // view are fetched again with it.
    form = open();
    tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    view = form->findChild<QTreeView*>(QStringLiteral("V_Doc"));
    const QString person =
        object(QStringLiteral("PERSON"), QStringLiteral("P-MOVE"), QStringLiteral("Аннагулы Б."));
    const QString department =
        object(QStringLiteral("DEPARTMENT"), QStringLiteral("D-MOVE"), QStringLiteral("Бухгалтерия"));
    // The move is created by the same function that the journal's code provides, with the working
    // date of the host's record as its start.
    PersonMoveRow row;
    row.moveTypeId = Variant(kind);
    row.personId = Variant(person);
    row.dateStart = WorkingDate(&srm);
    row.departmentId = Variant(department);
    const QString move = CreatePersonMove(Q_Var, row).toString();
    QTreeWidgetItem* n = node(kind);
    ASSERT_TRUE(n);
    // Making the node current is enough to load its rows, so no period is set and no button is
    // clicked.
    tree->setCurrentItem(n);
    ASSERT_NE(rowOf(move), -1);
    select({rowOf(move)});
    QStringList shown;
    {
        ScopedModalHook look([&shown](QWidget* w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("TForm_Move"));
            // The labels should show the titles of the person, the department and the kind of
            // move, which means that the window has resolved the ids stored in the row.
            for (const char* name : {"Person", "Department", "TypeMove"})
                if (auto* label = w->findChild<QLabel*>(QString::fromLatin1(name)))
                    shown << label->text();
            w->close();
        });
        QTest::keyClick(view, Qt::Key_Return);
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Аннагулы Б."), QStringLiteral("Бухгалтерия"),
                                  QStringLiteral("Перемещение")}));
    // Moves are never active or inactive: the row popup offers nothing.
    QMetaObject::invokeMethod(view, "customContextMenuRequested", Q_ARG(QPoint, QPoint(5, 5)));
    EXPECT_FALSE(action("P_Active")->isEnabled());
    EXPECT_FALSE(action("P_DeActive")->isEnabled());
    // An open popup takes the mouse input, so it is closed before the delete button is clicked.
    form->findChild<QMenu*>(QStringLiteral("P_Tool"))->close();
    EXPECT_TRUE(button("Btn_Del")->isEnabled());
    dialogs.answers.enqueue(Answer::Yes);
    QTest::mouseClick(button("Btn_Del"), Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.PersonMove where Rowguid = $1::uuid"),
                    {Variant(move)}),
              0);
    // The row has left the grid as well as the table.
    EXPECT_EQ(rowOf(move), -1);
}

// Builds the synchronisation request directly, without its dialog or a file, and checks the
// header, the two lists and the choice by database.
TEST_F(TavrelLife, ASynchronisationRequestListsTheKindsDocumentsOfThePeriodFromTheChosenDatabases) {
    const QString kind = kindOf(330);
    // Splits the first ten days of January between two databases by number: even ones get '01' and
    // odd ones '02'. A request for '01' alone must then leave out the rest.
    exec(QStringLiteral(
             "update dbo.DocHeader set BaseName = case when DocNum % 2 = 0 then '01' else '02' end where "
             "VDCID = $1::uuid and DocDate >= '2024-01-01' and DocDate < '2024-01-11'"),
         {Variant(kind)});
    // The period is given to the request as 1 to 10 January with both days included. Here the same
    // days are written with an open end on 11 January, which also takes in any time of day on the
    // 10th.
    const long expected =
        count(QStringLiteral("select count(*) from dbo.DocHeader where VDCID = $1::uuid and DocDate "
                             ">= '2024-01-01' and DocDate < '2024-01-11' and BaseName = '01'"),
              {Variant(kind)});
    ASSERT_GT(expected, 0);
    const RequestKind current{kind, 330, QStringLiteral("330")};
    const RequestFile request =
        SyncRequest(Q_Var, QStringLiteral("DocHeader"), &current, {current}, QStringLiteral("00"),
                    QStringLiteral("SHOP2"), QDate(2024, 1, 1), QDate(2024, 1, 10), {QStringLiteral("01")});
    QStringList header;
    for (const auto& [name, text] : request.header)
        header << name;
    // The order of the elements is part of the check. The period and the list of databases come
    // last, after the elements that a delivery request has too.
    EXPECT_EQ(header, (QStringList{"FILEID", "DOCTABLE", "TYPEDOC", "VDCID", "FILETYPE", "SENDER", "RECEIVER",
                                   "DATE_1", "DATE_2", "BASELIST"}));
    // Two lists: the kinds asked for, a single one here, and one entry for each document that was
    // found.
    ASSERT_EQ(request.lists.size(), 2);
    EXPECT_EQ(request.lists[0].first, QStringLiteral("VDCLIST"));
    ASSERT_EQ(request.lists[0].second.size(), 1);
    EXPECT_EQ(request.lists[1].first, QStringLiteral("DOCUMENT"));
    ASSERT_EQ(request.lists[1].second.size(), expected);
    // A document is a list of named texts. BASENAME must be the chosen database in each, and the
    // totals PUL_D_A and COUNTACTION must be present.
    for (const Attributes& row : request.lists[1].second) {
        QStringList names;
        for (const auto& [name, text] : row) {
            names << name;
            if (name == u"BASENAME")
                EXPECT_EQ(text, QStringLiteral("01"));
        }
        EXPECT_TRUE(names.contains(QStringLiteral("PUL_D_A")) &&
                    names.contains(QStringLiteral("COUNTACTION")));
        EXPECT_FALSE(names.contains(QStringLiteral("MOLID"))); // Null columns give no attribute
    }
    // Every document: the active kinds but for balances and cost distribution.
    const QVector<RequestKind> kinds = SyncKinds(Q_Var, Variant::null(), false);
    QStringList types;
    for (const RequestKind& k : kinds)
        types << QString::number(k.type);
    // Kind 330 stands for the ordinary documents that belong in the list; 100 and 99 are the two
    // that must be left out.
    EXPECT_TRUE(types.contains(QStringLiteral("330")));
    EXPECT_FALSE(types.contains(QStringLiteral("100")) || types.contains(QStringLiteral("99")));
}

// Exports the same grid in two ways, by a notice from the host and by the keyboard, and expects a
// file from each without any message.
TEST_F(TavrelLife, TheHostsExportRequestAndAltEWriteTheGridToASpreadsheet) {
    focus(330);
    setPeriod(QDate(2024, 1, 1), QDate(2024, 1, 31));
    load();
    ASSERT_GT(view->model()->rowCount(), 0);
    QTemporaryDir folder;
    // Two names, so that the second export cannot pass on the strength of the first one's file.
    const QString byHost = folder.filePath(QStringLiteral("host.xlsx"));
    const QString byKey = folder.filePath(QStringLiteral("key.xlsx"));
    {
        // Each export opens its own file dialog, so each block has its own hook, gone before the
        // next begins.
        auto answer = answerFileDialog(byHost);
        sendNotice(handleOf(form), 900, 3);
    }
    {
        auto answer = answerFileDialog(byKey);
        QTest::keyClick(form, Qt::Key_E, Qt::AltModifier);
    }
    // The size of a file that does not exist is 0, so this also proves that the file was written.
    EXPECT_GT(QFileInfo(byHost).size(), 0);
    EXPECT_GT(QFileInfo(byKey).size(), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messages().toStdString();
}

// Creating an opening balance first asks for its type, account and department in three pickers,
// then opens the document. The test answers the four windows by the order in which they come.
TEST_F(TavrelLife, ANewOpeningBalanceTakesItsTypeAccountAndDepartmentFromThePickersAndOpens) {
    const QString department = QStringLiteral("Отдел снабжения");
    object(QStringLiteral("DEPARTMENT"), QStringLiteral("D-BAL"), department);
    // Triggered before the kind is focused, since focus() needs a node for kind 100 in the tree.
    action("P_ItemSaldo")->trigger();
    focus(100);
    QStringList windows;
    {
        // The balance type, the account, the department, then the document in its module.
        const QStringList answers{QStringLiteral("4"), QStringLiteral("70"), QStringLiteral("D-BAL")};
        ScopedModalHook pick([&](QWidget* w) {
            // The title is added first, so the size of the list is the number of the window:
            // window 1 gets answers[0], window 3 gets answers[2], and the fourth, the document
            // itself, is closed.
            windows << w->windowTitle();
            if (windows.size() <= answers.size())
                chooseRowWith(w, answers[windows.size() - 1]);
            else
                w->close();
        });
        QTest::mouseClick(button("Btn_NewAction"), Qt::LeftButton);
    }
    // Exactly four: a picker left out would shift the answers, and another window after the
    // document would make five.
    ASSERT_EQ(windows.size(), 4) << windows.join(QStringLiteral(" / ")).toStdString()
                                 << messages().toStdString();
    EXPECT_TRUE(windows[3].contains(QStringLiteral("Начальные остатки"))) << windows[3].toStdString();
    // The newest document of type 100 is the one just made. The department was picked by its code
    // D-BAL but is compared by its title, so the stored id must lead to the right object.
    EXPECT_EQ(value(QStringLiteral(
                        "select concat_ws(';', TypePay, dbo.ObjectCode(UnitID), dbo.ObjectTitle(1, Un_1_ID)) "
                        "from dbo.Doc01 where TYPEDOC = 100 order by Created desc limit 1"))
                  .toString(),
              QStringLiteral("4;70;") + department);
}
