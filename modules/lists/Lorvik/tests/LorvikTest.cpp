// The counterparty list opened as the host opens it, driven with keys and clicks on the test database:
// balances and filters, the search, a counterparty created through the wizard and opened in its card,
// the card walking through the list, deletion after moving to code "0", and SMS kept by the SMS module.
#include "../ContragentSql.h"
#include "outside/common/TypeText.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::test;

namespace {

// Opens the counterparty list of Lorvik.dll through Doc_Prg and works it with keys and clicks,
// then compares the grid, the database, the messages and the notices sent to the host. SetUp
// empties the counterparties, so a test knows the whole list: it creates its rows and postings
// first and calls open() after that. open() runs one function on the list and others, chosen by
// object name, on the windows that the list opens over itself. Dialog answers are queued in
// dialogs before the click that asks for them. One test at the end checks the SQL texts without a
// window.
class LorvikTest : public FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        ASSERT_TRUE(folder.isValid());
        srm.Ado = &conn;
        srm.Login = Variant(QStringLiteral("zelm_test_user"));
        // A fixed work date, a week after the day on which post() enters its postings, so the
        // balances don't depend on when the test runs.
        srm.Date_Cur = Variant::fromDate(QDate(2024, 2, 10)).toDouble();
        srm.ExePath = Variant(folder.path());
        // The recorder stands in for the host's window; what the module sends to this handle is
        // collected in host.notices.
        srm.FrmHnd = Variant(qint64(host.handle()));
        // The one settings object the module is pointed to through VarID. setFlag() writes to the
        // same object, and the chosen currency is stored under it.
        settings =
            value("select RowGuid::text from dbo.Object where ClassID = 'SETTINGS' order by Code limit 1")
                .toString();
        srm.VarID = Variant(settings);
        // Whatever counterparties the test database holds would upset the exact lists that the
        // tests compare.
        exec("delete from dbo.Object where ClassID = 'CONTRAGENT'");
    }
    // Opens the list; act runs on it, and on any window it opens modally (wizard, card, SMS) the matching
    // handler runs and the window is closed.
    void open(const Act& act, const std::map<QString, Act>& others = {}) {
        // Set for the list form alone, so a wizard or card that appears does not count as the list
        // having opened.
        bool shown = false;
        // The hook is entered again while act is still running: a click inside act opens a second
        // modal window, which comes here, has its handler run and is closed before the click
        // returns.
        ScopedModalHook hook([&](QWidget* form) {
            if (form->objectName() == u"Form_Contragent") {
                shown = true;
                act(form);
            } else if (auto it = others.find(form->objectName()); it != others.end()) {
                // A window without a handler in others falls through and is closed below, so an
                // unexpected one does not hang the test.
                it->second(form);
            }
            if (form->isVisible())
                form->close();
        });
        auto* fn = module.function<exports::FormModule>("Doc_Prg");
        ASSERT_TRUE(fn);
        fn(nullptr, 3, 12, nullptr, 0, 0, 800, 600, &ds, &srm);
        EXPECT_TRUE(shown);
    }
    static QTreeView* view(QWidget* form) {
        return form->findChild<QWidget*>(QStringLiteral("V_Hux"))->findChild<QTreeView*>();
    }
    static void click(QWidget* form, const char* button) {
        auto* b = form->findChild<QToolButton*>(QString::fromLatin1(button));
        // The button's name is printed on failure. ASSERT ends click() and not the calling test.
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The shown texts of a column over every data row, under their group rows.
    static QStringList column(QWidget* form, const QString& caption) {
        QAbstractItemModel* m = view(form)->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                col = c;
        QStringList texts;
        // Grouping makes the model a tree, so the walk goes down through rows that have children
        // and takes the text of those that have none. The texts come in the order shown, from top
        // to bottom.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m->rowCount(parent); ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                if (m->hasChildren(i))
                    walk(i);
                else
                    texts << m->index(r, col, parent).data().toString();
            }
        };
        walk({});
        return texts;
    }
    // The index of the data row with the title, its group expanded; invalid when the list has none.
    static QModelIndex rowOf(QWidget* form, const QString& title) {
        QTreeView* tree = view(form);
        QAbstractItemModel* m = tree->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == u"Контрагент")
                col = c;
        // Rows under a collapsed group have no rectangle on the screen, and the callers click at
        // the centre of visualRect().
        tree->expandAll();
        QModelIndex found;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            // The walk stops at the first match, on all depths of the recursion, so of two equal
            // titles the upper one is returned.
            for (int r = 0; r < m->rowCount(parent) && !found.isValid(); ++r) {
                if (m->hasChildren(m->index(r, 0, parent)))
                    walk(m->index(r, 0, parent));
                else if (m->index(r, col, parent).data().toString() == title)
                    found = m->index(r, col, parent);
            }
        };
        walk({});
        // The row is scrolled into the viewport because a click outside it would not reach the
        // row.
        if (found.isValid())
            tree->scrollTo(found);
        return found;
    }
    // Ctrl-clicks the data rows with these titles.
    static void select(QWidget* form, const QStringList& titles) {
        QTreeView* tree = view(form);
        // Ctrl-clicks add to the selection, and a row left selected from before would be deleted
        // or messaged along with the wanted ones.
        tree->clearSelection();
        for (const QString& title : titles) {
            // Looked up afresh for each title, as scrolling to one row moves the rectangles of the
            // others.
            const QModelIndex i = rowOf(form, title);
            ASSERT_TRUE(i.isValid()) << title.toStdString();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              tree->visualRect(i).center());
        }
    }
    // Types the text into the search box and presses Enter.
    static void search(QWidget* form, const QString& text) {
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("C_Search"));
        // Typing adds to what the box holds, so the text of the search before is removed first.
        // With an empty text just Enter is pressed.
        box->clear();
        typeText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A posting of the amount: debit 62 of the counterparty, credit 90 (negative: the other way round).
    void post(const QString& hux, double amount) {
        // The two accounts and the mask row are made at the first posting of a test and used again
        // by the later ones; a second insert would repeat their codes.
        if (a62.isEmpty()) {
            a62 = object("ACCOUNT", "62.9", "Расчеты");
            a90 = object("ACCOUNT", "90.9", "Продажи");
            exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) values ('ACCOUNTAGENT', "
                 "$1::uuid, "
                 "'CONTRAGENT', 1)",
                 {Variant(a62)});
        }
        // The sign chooses the side and the amount itself is posted as positive. post(x, 150)
        // debits 62.9 of x, post(x, -150) debits 90.9 and credits 62.9 of x, and the two together
        // leave x a balance of 0.
        const bool debit = amount >= 0;
        exec("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-03', $1::uuid, $2::uuid, null, null, "
             "$3::uuid, $4::uuid, null, null, $5::numeric)",
             {Variant(debit ? a62 : a90), debit ? Variant(hux) : Variant::null(), Variant(debit ? a90 : a62),
              debit ? Variant::null() : Variant(hux), Variant(qAbs(amount))});
    }
    // An existing flag is switched on instead of inserted twice. The tests set flags before
    // open(), as the window shows or hides its parts by them.
    void setFlag(const char* name) {
        exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, $2, true) "
             "on conflict (MasterID, FieldName) do update set LVL = true",
             {Variant(settings), Variant(QString::fromLatin1(name))});
    }
    void setPhone(const QString& id, const QString& phone) {
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'TELEFON', $2)",
             {Variant(id), Variant(phone)});
    }
    // The texts in the order the dialogs appeared, confirmations included; the tests skip those
    // with mid().
    QStringList messages() const {
        QStringList texts;
        for (const MessageRequest& m : dialogs.messages)
            texts << m.text;
        return texts;
    }

    // Declared first, so it is destroyed last, after the data set and the srm that Doc_Prg
    // receives by address.
    Module module{QStringLiteral("Lorvik.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
    QTemporaryDir folder;
    NoticeRecorder host;
    QString settings, a62, a90;
    ScriptedDialogs dialogs;
};

// The list is filled on opening, without a press of Btn_Load, so the posting has to be made before
// open().
TEST_F(LorvikTest, TheListShowsEachCounterpartyWithItsBalanceAndFiltersByGroup) {
    const QString buyer = object("CONTRAGENT", "701", "Покупатель");
    object("CONTRAGENT", "702", "Другой");
    const QString group = object("CONTRAGENTGROUP", "G1", "Опт");
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'GROUP', $2::uuid)",
         {Variant(buyer), Variant(group)});
    post(buyer, 150);
    open([&](QWidget* form) {
        const QStringList titles = column(form, "Контрагент");
        EXPECT_TRUE(titles.contains("Покупатель"));
        EXPECT_TRUE(titles.contains("Другой"));
        const QStringList owed = column(form, "Нам должны");
        EXPECT_TRUE(owed.contains("150.00")) << owed.join('|').toStdString();
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("C_Group"));
        ASSERT_TRUE(box);
        box->setText("G1");
        // Notices sent while the window opened are dropped, so the comparison below sees those of
        // this one load.
        host.notices.clear();
        click(form, "Btn_Load");
        EXPECT_EQ(column(form, "Контрагент"), QStringList{"Покупатель"});
        // The host hears that long work began and ended.
        EXPECT_EQ(host.notices, (QList<NoticeRecorder::Notice>{{900, 0}, {900, 1}}));
        // A double click empties a filter box.
        QTest::mouseDClick(box, Qt::LeftButton);
        EXPECT_EQ(box->text(), "");
    });
}

// Digits find the codes that begin with them, in numeric order when every code is a number; other texts
// find the titles that contain them, whatever the filters say.
TEST_F(LorvikTest, SearchFindsCodesByTheirBeginningAndTitlesByAnyPart) {
    // The codes are created out of order, and 9 shares no beginning with the searches, so both the
    // order and the choice of rows must come from the search.
    for (const auto& [code, title] : {std::pair{"12", "Альфа"},
                                      {"9", "Бета"},
                                      {"120", "Гамма"},
                                      {"100", "Дельта"},
                                      {"1", "Покупатель Ýyldyz"}})
        object("CONTRAGENT", code, title);
    open([&](QWidget* form) {
        // A group that no counterparty has: if the search obeyed the filters, the lists below
        // would all be empty.
        form->findChild<QLineEdit*>(QStringLiteral("C_Group"))->setText("NOSUCHGROUP");
        search(form, "1");
        // Numeric order puts 12 before 100; as text it would be 1, 100, 12, 120.
        EXPECT_EQ(column(form, "Код"), QStringList({"1", "12", "100", "120"}));
        search(form, "12");
        EXPECT_EQ(column(form, "Код"), QStringList({"12", "120"}));
        // Typed in capitals while the title has small letters: the case doesn't matter, in
        // Cyrillic too.
        search(form, "ПОКУП");
        EXPECT_EQ(column(form, "Контрагент"), QStringList{"Покупатель Ýyldyz"});
        // The quote must not end the SQL text and the percent sign must not match everything: both
        // are looked for as they are, and no title has them.
        search(form, "'%");
        EXPECT_EQ(column(form, "Контрагент"), QStringList{});
        // An empty text keeps every counterparty.
        search(form, "");
        EXPECT_EQ(column(form, "Код").size(), 5);
        // Ctrl+F from the grid puts the focus into the search box; a double click empties it.
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("C_Search"));
        box->setText("12");
        // The focus is moved away from the search box first, or Ctrl+F would have nothing to
        // change.
        view(form)->setFocus();
        QTest::keyClick(view(form), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(form->focusWidget(), box);
        QTest::mouseDClick(box, Qt::LeftButton);
        EXPECT_EQ(box->text(), "");
    });
    // A code that is not a number: ordered as text.
    object("CONTRAGENT", "1A", "Эпсилон");
    open([&](QWidget* form) {
        search(form, "1");
        // A single code with a letter among those found turns the order to text for the whole
        // result, so 100 and 12 change places compared with the first window.
        EXPECT_EQ(column(form, "Код"), QStringList({"1", "100", "12", "120", "1A"}));
    });
}

TEST_F(LorvikTest, ANewCounterpartyIsCreatedThroughTheWizardAndOpensInItsCard) {
    object("CONTRAGENT", "5", "Первый");
    QString cardCode, cardTitle;
    QStringList titles;
    open(
        [&](QWidget* form) {
            click(form, "Btn_Ins");
            // click() returns after both the wizard and the card have closed, so this is the list
            // as refreshed with the new row.
            titles = column(form, "Контрагент");
        },
        {{"TDlg_Wizard",
          [](QWidget* wizard) {
              auto* edit = wizard->findChild<QLineEdit*>(QStringLiteral("C_Title"));
              typeText(edit, "Новый «Ýyldyz»");
              // Enter in the title box is enough to finish the wizard; the code isn't typed here.
              QTest::keyClick(edit, Qt::Key_Return);
          }},
         {"TForm_Hux", [&](QWidget* card) {
              // Copied while the card is open, because the widgets may not outlive the handler.
              cardCode = card->findChild<QLineEdit*>(QStringLiteral("C_Code"))->text();
              cardTitle = card->findChild<QLineEdit*>(QStringLiteral("C_Title"))->text();
          }}});
    EXPECT_TRUE(titles.contains("Новый «Ýyldyz»")) << titles.join('|').toStdString();
    EXPECT_EQ(cardTitle, "Новый «Ýyldyz»");
    // The code is given by the program, so it is compared with the stored one and not with a fixed
    // number.
    EXPECT_EQ(cardCode, value("select Code::text from dbo.Object where ClassID = 'CONTRAGENT' and Title = "
                              "'Новый «Ýyldyz»'")
                            .toString());
}

TEST_F(LorvikTest, TheCardWalksThroughTheListAndStaysOnTheLastRow) {
    object("CONTRAGENT", "1", "Первый");
    object("CONTRAGENT", "2", "Второй");
    QStringList seen;
    open(
        [&](QWidget* form) {
            QTreeView* tree = view(form);
            const QModelIndex first = rowOf(form, "Первый");
            ASSERT_TRUE(first.isValid());
            // A plain click makes the row current before the double click opens its card.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(first).center());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(first).center());
        },
        {{"TForm_Hux", [&](QWidget* card) {
              auto* code = card->findChild<QLineEdit*>(QStringLiteral("C_Code"));
              seen << code->text();
              // With two rows the first press goes from "1" to "2" and the second finds no further
              // row, so the card stays on "2". Btn_Prev then goes back to "1", which shows that
              // the extra press was not counted.
              for (int i = 0; i < 2; ++i) {
                  QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("Btn_Next")),
                                    Qt::LeftButton);
                  seen << code->text();
              }
              QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("Btn_Prev")), Qt::LeftButton);
              seen << code->text();
          }}});
    EXPECT_EQ(seen, QStringList({"1", "2", "2", "1"}));
}

// One without postings goes at once; one whose postings balance out goes after its postings moved to the
// counterparty with code "0"; one with a balance stays, and the user is told.
TEST_F(LorvikTest, DeletionMovesBalancedCounterpartiesToCodeZeroAndKeepsThoseWithABalance) {
    const QString placeholder = object("CONTRAGENT", "0", "Удалённые");
    const QString plain = object("CONTRAGENT", "1", "Без проводок");
    const QString settled = object("CONTRAGENT", "2", "Рассчитался");
    const QString owing = object("CONTRAGENT", "3", "Должник");
    post(settled, 150);
    post(settled, -150);
    post(owing, 40);
    // Counted before the deletion, when the postings still name the settled counterparty. The one
    // with code "0" has none of its own yet, so afterwards its count must be exactly this.
    const long settledRows =
        count("select count(*) from dbo.UnAct where $1::uuid in (Un_1_ID, Cor_1_ID)", {Variant(settled)});
    // One answer for three rows: the question is asked once for the whole selection.
    dialogs.answers << Answer::Yes;
    open([&](QWidget* form) {
        select(form, {"Без проводок", "Рассчитался", "Должник"});
        click(form, "Btn_Del");
        // One row that must stay does not hold up the others: the two that can go are gone, and
        // the grid is already refreshed.
        EXPECT_EQ(column(form, "Контрагент"), QStringList({"Удалённые", "Должник"}));
    });
    EXPECT_EQ(dialogs.messages.first().title, "Окно потверждение");
    EXPECT_EQ(dialogs.messages.first().text, "Вы уверены что хотите удалить выбранные строки");
    // The first message is the confirmation checked above; after it comes a single refusal, for
    // the one who still owes 40.
    EXPECT_EQ(messages().mid(1), QStringList{"Удаление не возможно. Контрагент <Должник> имеет остаток"});
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid in ($1::uuid, $2::uuid)",
                    {Variant(plain), Variant(settled)}),
              0);
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid = $1::uuid", {Variant(owing)}), 1);
    // Every reference moved in the same transaction: postings and balances name code "0" now.
    EXPECT_EQ(
        count("select count(*) from dbo.UnAct where $1::uuid in (Un_1_ID, Cor_1_ID)", {Variant(placeholder)}),
        settledRows);
    // The balances kept apart from the postings must have moved as well, and the ledger's own
    // check below must return no row.
    EXPECT_EQ(count("select count(*) from dbo.UnSaldo where Un_1_ID = $1::uuid", {Variant(settled)}), 0);
    EXPECT_EQ(count("select count(*) from dbo.Ledger_Check()"), 0);
}

TEST_F(LorvikTest, WithoutCodeZeroACounterpartyWithPostingsIsNotDeletedAndNothingAtAllWithoutYes) {
    const QString settled = object("CONTRAGENT", "2", "Рассчитался");
    post(settled, 70);
    post(settled, -70);
    open([&](QWidget* form) {
        select(form, {"Рассчитался"});
        // The answers are queued one at a time. After No the row is still there and still
        // selected, so the second press asks about the same one.
        dialogs.answers << Answer::No;
        click(form, "Btn_Del");
        dialogs.answers << Answer::Yes;
        click(form, "Btn_Del");
        EXPECT_EQ(column(form, "Контрагент"), QStringList{"Рассчитался"});
    });
    // Two confirmations come first, one for each press, then the refusal. The balance is 0 here,
    // so the missing code "0" is what stops the deletion.
    EXPECT_EQ(messages().mid(2),
              QStringList{"Удаление <Рассчитался> не возможно. Отсутствует контрагент с кодом 0 "});
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid = $1::uuid", {Variant(settled)}), 1);
    // Both postings, 70 and -70, still name the counterparty: the refused deletion left nothing
    // half moved.
    EXPECT_EQ(count("select count(*) from dbo.UnAct where Un_1_ID = $1::uuid", {Variant(settled)}), 2);
}

// Three selected rows, one without a phone: two phones reach the SMS module, which keeps the message.
TEST_F(LorvikTest, SmsGoesToThePhonesOfTheSelectedRowsAndIsKeptNotSent) {
    setPhone(object("CONTRAGENT", "1", "Первый"), "+993 65 111111");
    object("CONTRAGENT", "2", "Без телефона");
    setPhone(object("CONTRAGENT", "3", "Третий"), "862 333333");
    // The check at the end joins the whole outbox, so messages left there from elsewhere are
    // removed first.
    exec("delete from dbo.SmsOutbox");
    // Without this flag the button is hidden, as the settings test below shows, and it has to be
    // set before the window opens.
    setFlag("SMSHUX");
    QString phones;
    open(
        [&](QWidget* form) {
            EXPECT_TRUE(form->findChild<QToolButton*>(QStringLiteral("Btn_SMS"))->isVisible());
            select(form, {"Первый", "Без телефона", "Третий"});
            click(form, "Btn_SMS");
        },
        {{"TDlg_Sms", [&](QWidget* sms) {
              // Read before Btn_Ok is pressed, while the window still holds what the list passed
              // to it.
              phones = sms->findChild<QPlainTextEdit*>(QStringLiteral("M_Phones"))->toPlainText();
              typeText(sms->findChild<QPlainTextEdit*>(QStringLiteral("M_Text")), "Сверка");
              QTest::mouseClick(sms->findChild<QPushButton*>(QStringLiteral("Btn_Ok")), Qt::LeftButton);
          }}});
    // One phone to a line, written as stored. The counterparty without a phone leaves no blank
    // line between them.
    EXPECT_EQ(phones, "+993 65 111111\n862 333333");
    // One row for each phone with the same text, and Sent still null, which is how the outbox
    // marks a message as not sent.
    EXPECT_EQ(
        value("select string_agg(Phone || '=' || Txt, '|' order by Phone) from dbo.SmsOutbox where Sent is "
              "null")
            .toString(),
        "+993 65 111111=Сверка|862 333333=Сверка");
}

TEST_F(LorvikTest, SettingsHideSmsCurrencyAndSalesAgentAndTheCurrencyIsKept) {
    object("CONTRAGENT", "1", "Первый");
    open([&](QWidget* form) {
        // SetUp sets no flags, so this first window shows what the settings give by default.
        EXPECT_FALSE(form->findChild<QToolButton*>(QStringLiteral("Btn_SMS"))->isVisible());
        EXPECT_TRUE(form->findChild<QLineEdit*>(QStringLiteral("C_TorgAgent"))->isVisible());
        auto* currency = form->findChild<QComboBox*>(QStringLiteral("C_Valute"));
        EXPECT_TRUE(currency->isVisible());
        EXPECT_EQ(currency->itemText(0), "");
        // The chosen currency is stored for the next time; none chosen stores item 0.
        currency->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand.
        emit currency->activated(1);
        // What is stored is the item's data, not its place in the box, and it goes under the
        // settings object.
        EXPECT_EQ(
            value(
                "select IVL::text from dbo.VarIvl where MasterID = $1::uuid and FieldName = 'HUXFORMVALUTE'",
                {Variant(settings)})
                .toString(),
            currency->itemData(1).toString());
        emit currency->activated(-1);
        // -1 stands for no item chosen; the box then returns to item 0, the one with the empty
        // text.
        EXPECT_EQ(currency->currentIndex(), 0);
        // Ctrl+Q tells the host the role of the window.
        host.notices.clear();
        QTest::keyClick(view(form), Qt::Key_Q, Qt::ControlModifier);
        // The second number is the 12 that open() passed to Doc_Prg.
        EXPECT_EQ(host.notices, (QList<NoticeRecorder::Notice>{{998, 12}}));
    });
    setFlag("VALUTESINGLE");
    srm.UID = Variant(QStringLiteral("kev"));
    // A new window is needed, for the flag and the UID were set after the first one had closed.
    open([&](QWidget* form) {
        EXPECT_FALSE(form->findChild<QComboBox*>(QStringLiteral("C_Valute"))->isVisible());
        EXPECT_FALSE(form->findChild<QLineEdit*>(QStringLiteral("C_TorgAgent"))->isVisible());
    });
}

// Moving a column writes its place under the component names; the next window puts it there.
TEST_F(LorvikTest, TheListLayoutIsKeptUnderTheComponentNames) {
    object("CONTRAGENT", "1", "Первый");
    open([&](QWidget* form) {
        QAbstractItemModel* m = view(form)->model();
        QHeaderView* header = view(form)->header();
        // moveSection() takes places as shown, while headerData() goes by the column's own number,
        // which a move does not change. That is why visualIndex() translates between them here and
        // in the second window.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == u"Контрагент")
                header->moveSection(header->visualIndex(c), header->visualIndex(c) + 3);
    });
    const IniFile ini(folder.filePath(QStringLiteral("Zelm.ini")));
    // The defaults of -1 here and false below fail the checks if the keys were not written. Moved
    // three places from 0 or further, the column must stand at 3 or beyond.
    const int place = ini.readInteger(QStringLiteral("LORVIK_HUX"), QStringLiteral("V_Title_Hux_Index"), -1);
    EXPECT_GT(place, 2);
    EXPECT_TRUE(ini.readBool(QStringLiteral("LORVIK_HUX"), QStringLiteral("V_Title_Hux_Visible"), false));
    int shownAt = -1;
    // The same srm and folder serve both windows, so the second one reads the file that the first
    // one wrote.
    open([&](QWidget* form) {
        QAbstractItemModel* m = view(form)->model();
        QHeaderView* header = view(form)->header();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == u"Контрагент")
                shownAt = header->visualIndex(c);
    });
    EXPECT_GT(shownAt, 1);
}

TEST(LorvikSqlTest, TheOrderIsAColumnOfTheListAndTextsAreParameters) {
    // The order cannot be sent as a parameter, so a text that is not a column of the list is
    // replaced with Code as a whole. The filter with a quote stays out of the SQL text.
    const lorvik::SqlText s =
        lorvik::listStatement(Variant(), lorvik::ownCurrency, {"G'1", "", ""}, "Code; drop table dbo.Object");
    EXPECT_TRUE(s.text.endsWith("order by Code"));
    EXPECT_FALSE(s.text.contains("G'1"));
    const lorvik::SqlText found = lorvik::searchStatement(Variant(), 0, " 12 ", true);
    // The spaces around the typed text are cut off before it becomes the last parameter.
    EXPECT_EQ(found.params.back().toString(), "12");
    // The last argument tells that the codes are numbers: they are then ordered by value, and Code
    // after it settles equal values such as 1 and 01.
    EXPECT_TRUE(found.text.endsWith("order by Code::text::bigint, Code"));
}

} // namespace
