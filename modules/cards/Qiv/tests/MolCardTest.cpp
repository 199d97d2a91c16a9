// The responsible-person card: position, attributes and working period stored and read back; clients
// entered by code, by district, by the check list and from another agent, each client with one agent.
#include "PickSteps.h"
#include "QivFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

using namespace zelm;
using namespace zelm::test;

namespace {

// Drives the Qiv_MOL card for one agent and compares the list it shows with the rows in the
// database. A client is tied to an agent by a TORGAGENTCLIENT row in dbo.VarRvl whose MasterID is
// the client and whose RVL is the agent, so an agent's list is a reverse lookup. SetUp gives K1 to
// the other agent, which lets the tests see a client move. The act also runs for the pickers and
// dialogs a click opens, so it deals with those first and returns before the card's own steps.
class MolCard : public QivTest {
protected:
    // The base goes first, as it checks that the module loaded and hands srm its connection. The
    // ids kept here are what the tests pass as $n::uuid parameters.
    void SetUp() override {
        QivTest::SetUp();
        agent = object("MOL", "A1", "Агент Первый");
        other = object("MOL", "A2", "Агент Второй");
        district = object("CODETER", "D1", "Район Первый");
        k1 = object("CONTRAGENT", "K1", "Клиент Один");
        k2 = object("CONTRAGENT", "K2", "Клиент Два");
        k3 = object("CONTRAGENT", "K3", "Клиент Три");
        // K3 gets no district, so a list filled by district D1 can bring in K1 and K2 but not K3.
        for (const QString& k : {k1, k2})
            exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'TERID', $2::uuid)",
                 {Variant(k), Variant(district)});
        // K1 is served by the other agent.
        exec("insert into dbo.VarRvl (MasterID, FieldName, RVL, Ord, Master) values ($1::uuid, "
             "'TORGAGENTCLIENT', $2::uuid, 1, 'K1')",
             {Variant(k1), Variant(other)});
    }
    // The agent's clients as "Ord:Code" in order.
    QString clients(const QString& of) {
        // string_agg gives null when there are no rows, and coalesce turns that into an empty
        // string. Equal numbers are ordered by code, which keeps a result such as "1:K1 1:K3"
        // stable.
        return value(
                   "select coalesce(string_agg(r.Ord || ':' || o.Code, ' ' order by r.Ord, o.Code), '') from "
                   "dbo.VarRvl r join dbo.Object o on o.RowGuid = r.MasterID where r.RVL = $1::uuid and "
                   "r.FieldName = 'TORGAGENTCLIENT'",
                   {Variant(of)})
            .toString();
    }
    // The rows the card's list shows, as "Ord:Code:Title".
    static QString shown(QWidget* form) {
        // Takes the first QTreeView under the form, whose columns 0, 1 and 2 are read as number,
        // code and title.
        auto* view = form->findChild<QTreeView*>();
        QStringList rows;
        QAbstractItemModel* m = view->model();
        // The three values go to one arg call, so a percent sign inside a title is not taken for a
        // placeholder.
        for (int r = 0; r < m->rowCount(); ++r)
            rows << QStringLiteral("%1:%2:%3")
                        .arg(m->index(r, 0).data().toString(), m->index(r, 1).data().toString(),
                             m->index(r, 2).data().toString());
        return rows.join(' ');
    }
    // A new row through the button, its code typed into the cell and Enter.
    static void typeClient(QWidget* form, const QString& code) {
        click(form, "Btn_New");
        // Lets the new row's cell editor open and take the focus before the next line asks for the
        // focused widget.
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        auto* view = form->findChild<QTreeView*>();
        // On failure this leaves typeClient alone and the calling act carries on, so the message
        // prints the view's state to explain the later mismatches.
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor))
            << (editor ? editor->metaObject()->className() : "none") << " cur " << view->currentIndex().row()
            << "," << view->currentIndex().column() << " flags "
            << int(view->model()->flags(view->currentIndex())) << " vis " << view->isVisible();
        typeText(editor, code);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QString agent, other, district, k1, k2, k3;
};

TEST_F(MolCard, ThePersonsDataAreStoredAndReadBack) {
    const QString person = object("PERSON", "777", "Иванов И.И.");
    RecDll rec = record(agent, "MOL");
    const QString caption = open("Qiv_MOL", rec, [&](QWidget* form) {
        auto* position = child<QComboBox>(form, "C_POSITIN");
        position->setFocus();
        // Two presses land on the entry that is stored as 2 and reads back as "Торговый агент".
        QTest::keyClick(position, Qt::Key_Down);
        QTest::keyClick(position, Qt::Key_Down);
        retype(form, "C_Person", "777");
        // Enter makes the card look up the code; the title checked next shows that the person was
        // found.
        QTest::keyClick(child(form, "C_Person"), Qt::Key_Return);
        EXPECT_EQ(text(form, "C_PERSONTitle"), "Иванов И.И.");
        retype(form, "C_TELEFON", "+993 12 345678");
        QTest::keyClick(child(form, "C_TELEFON"), Qt::Key_Return);
        EXPECT_EQ(child<QDateEdit>(form, "C_ValidTo")->text().trimmed(), ""); // no end of work
        auto* from = child<QDateEdit>(form, "C_ValidFrom");
        // Focus by Tab selects the date editor's first section, so the digits typed next fill day
        // 01, month 02 and year 2025 in turn. Another focus reason could start them in a different
        // section.
        from->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(from, "01022025");
        // Typed without Enter and without a save click, so closing the card has to store it.
        retype(form, "C_Title", "Агент Главный");
    });
    EXPECT_EQ(caption, "Ответственные лица");
    // count is used here to read one number: the result is the stored IVL, not a number of rows.
    EXPECT_EQ(count("select IVL from dbo.VarIvl where MasterID = $1::uuid and FieldName = 'POSITION'",
                    {Variant(agent)}),
              2);
    // Both sides pass through uuid::text, so braces or letter case in the id cannot make equal ids
    // differ.
    EXPECT_EQ(value("select dbo.GetRvl($1::uuid, 'PERSON')::text", {Variant(agent)}).toString(),
              value("select $1::uuid::text", {Variant(person)}).toString());
    EXPECT_EQ(value("select Title || '/' || ValidFrom::text from dbo.Object where RowGuid = $1::uuid",
                    {Variant(agent)})
                  .toString(),
              "Агент Главный/2025-02-01");

    rec = record(agent, "MOL");
    open("Qiv_MOL", rec, [&](QWidget* form) {
        EXPECT_EQ(child<QComboBox>(form, "C_POSITIN")->currentText(), "Торговый агент");
        EXPECT_EQ(text(form, "C_TELEFON"), "+993 12 345678");
        EXPECT_EQ(child<QDateEdit>(form, "C_ValidFrom")->date(), QDate(2025, 2, 1));
    });
}

TEST_F(MolCard, ClientsComeByCodeAndByDistrictAndLeaveTheirOtherAgent) {
    RecDll rec = record(agent, "MOL");
    QString afterCode, afterRegion, afterDelete, afterKey;
    open("Qiv_MOL", rec, [&](QWidget* form) {
        // Btn_Region opens the tree picker while the card is still up, and this nested call picks
        // district D1 there.
        if (pickInTree(form, "D1"))
            return;
        // The list is on the second page, which must be showing before a cell editor can take the
        // focus.
        child<QTabWidget>(form, "PC")->setCurrentIndex(1);
        typeClient(form, "K1");
        // An unknown code must raise one message and leave no row behind, so afterCode holds K1
        // alone.
        typeClient(form, "NOPE");
        afterCode = shown(form);
        click(form, "Btn_Region");
        afterRegion = shown(form);
        auto* view = form->findChild<QTreeView*>();
        // The button acts on the current row, so row 0, which is K1, is made current first.
        view->setCurrentIndex(view->model()->index(0, 1));
        click(form, "Btn_Delete");
        afterDelete = shown(form);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 1));
        // Same removal by keyboard: Ctrl+Delete takes out the remaining K2.
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        afterKey = shown(form);
    });
    EXPECT_EQ(afterCode, "1:K1:Клиент Один");
    // The single message belongs to NOPE, so taking K1 from the other agent and both deletions ran
    // without a question.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Код не найден");
    EXPECT_EQ(afterRegion, "1:K1:Клиент Один 2:K2:Клиент Два"); // K1 listed once
    // K2 keeps number 2 after K1 is gone: the rows are not renumbered.
    EXPECT_EQ(afterDelete, "2:K2:Клиент Два");
    EXPECT_EQ(afterKey, "");
    EXPECT_EQ(clients(agent), "");
    // Deleting K1 from this list does not give it back to the agent it was taken from.
    EXPECT_EQ(clients(other), "");
}

TEST_F(MolCard, TheCheckListAndAnotherAgentsClientsChangeTheList) {
    exec(
        "insert into dbo.VarRvl (MasterID, FieldName, RVL, Ord, Master) values ($1::uuid, 'TORGAGENTCLIENT', "
        "$2::uuid, 1, 'K2')",
        {Variant(k2), Variant(agent)});
    RecDll rec = record(agent, "MOL");
    bool k2Ticked = false;
    QString afterList;
    open("Qiv_MOL", rec, [&](QWidget* form) {
        if (auto* list = form->findChild<QTreeWidget*>("TreeList")) {
            // Column 2 holds the codes and column 1 the check box. The recursive match also finds
            // clients nested below other items.
            for (QTreeWidgetItem* item : list->findItems("K", Qt::MatchStartsWith | Qt::MatchRecursive, 2)) {
                if (item->text(2) == "K2") {
                    k2Ticked = item->checkState(1) == Qt::Checked;
                    item->setCheckState(1, Qt::Unchecked);
                }
                if (item->text(2) == "K3")
                    item->setCheckState(1, Qt::Checked);
            }
            // No button is pressed: open closes the check list after the act, and the ticks must
            // take effect even so.
            return;
        }
        if (pickInTree(form, "A2"))
            return;
        click(form, "Btn_List");
        afterList = shown(form);
        // Opens the picker where A2 is chosen, which adds that agent's clients to the list built
        // just before.
        click(form, "Btn_Mol");
    });
    EXPECT_TRUE(k2Ticked);
    EXPECT_EQ(afterList, "1:K3:Клиент Три");
    // K1 keeps the number 1 it had with A2, so two clients share a number and the code decides
    // their order.
    EXPECT_EQ(clients(agent), "1:K1 1:K3"); // K1 came from the other agent with its number
    EXPECT_EQ(clients(other), "");
}

// Stepping to the previous person shows that person's position and clients.
TEST_F(MolCard, ThePreviousPersonShowsItsOwnPositionAndClients) {
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1::uuid, 'POSITION', 4)",
         {Variant(other)});
    RecDll rec = record(agent, "MOL");
    NoticeRecorder list;
    // The recorder stands in for the list window that opened the card. On action 4 it points rec
    // at the other person; the card was given the address of rec, so it can read the new RowGuid
    // after sending the notice.
    list.onNotice = [&](int, qint64 action) {
        if (action == 4)
            rec.RowGuid = Variant(other);
    };
    QString before, title, position, listed;
    open(
        "Qiv_MOL", rec,
        [&](QWidget* form) {
            before = shown(form);
            click(form, "Btn_Prev");
            title = text(form, "C_Title");
            position = child<QComboBox>(form, "C_POSITIN")->currentText();
            listed = shown(form);
        },
        list.handle());
    // The agent starts with no clients, so K1 appearing after the step can come only from the
    // other person.
    EXPECT_EQ(before, "");
    EXPECT_EQ(title, "Агент Второй");
    EXPECT_EQ(position, "Водитель");
    EXPECT_EQ(listed, "1:K1:Клиент Один");
}

} // namespace

// The photo comes through the picture dialog on a double click and is shown at once; the previous person
// shows its own photo, or none.
TEST_F(MolCard, APhotoLoadedInThePictureDialogIsShownAndStaysWithItsPerson) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("фото.png"));
    {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // Saved in an inner block and asserted, so a failed write stops the test before a dialog
        // is given a missing file.
        ASSERT_TRUE(image.save(path, "PNG"));
    }
    RecDll rec = record(agent, "MOL");
    NoticeRecorder list;
    list.onNotice = [&](int, qint64 action) {
        if (action == 4)
            rec.RowGuid = Variant(other);
    };
    QString before, afterLoad, previous;
    // This local hides the fixture's shown() within the test.
    bool shown = false;
    const auto photo = [](QWidget* form) { return form->findChild<QLabel*>(QStringLiteral("C_Pic")); };
    open(
        "Qiv_MOL", rec,
        [&](QWidget* form) {
            // Calls nest three deep: the card's double click opens TDlg_Pic, its Btn_Load opens
            // the file dialog, and this branch answers that one. Each level returns early so the
            // card's steps run just once.
            if (auto* chooser = qobject_cast<QFileDialog*>(form)) {
                chooser->selectFile(path);
                static_cast<QDialog*>(chooser)->accept();
                return;
            }
            if (form->objectName() == QLatin1String("TDlg_Pic")) {
                // Btn_Load is a QPushButton, so the fixture's click, which looks for a
                // QToolButton, cannot be used.
                QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
                return;
            }
            before = photo(form)->text();
            // Returns after both nested dialogs have closed, so the label can be read straight
            // away.
            QTest::mouseDClick(photo(form), Qt::LeftButton);
            afterLoad = photo(form)->text();
            shown = !photo(form)->pixmap().isNull();
            click(form, "Btn_Prev");
            previous = photo(form)->text();
        },
        list.handle());
    EXPECT_EQ(before, "Нет фото");
    EXPECT_EQ(afterLoad, "");
    EXPECT_TRUE(shown);
    EXPECT_EQ(previous, "Нет фото");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The photo is kept under FieldName '1'. Both encode and toHex write lower-case digits, so the
    // strings compare directly with the file's bytes.
    EXPECT_EQ(value("select encode(Pic, 'hex') from dbo.VarPic where MasterID = $1::uuid and FieldName = '1'",
                    {Variant(agent)})
                  .toString(),
              QString::fromLatin1(file.readAll().toHex()));
}
