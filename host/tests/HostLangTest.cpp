// The suite in Turkmen: the host's menus, every form its menu opens, its messages and Qt's own buttons
// show no Russian text. The language is the program folder's Zelm.ini, which every program of the run
// shares, so this program runs alone (RUN_SERIAL).
#include "db/generator/Generator.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/Window.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/MessageTexts.h"
#include "runtime/QtTexts.h"
#include "runtime/ZelmLibDialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>

using namespace zelm;
using zelm::host::HostSession;
using zelm::host::HostWindow;

namespace {

// LangID of the program folder's Zelm.ini for the life of the object; what the file held comes back.
class LanguageSetting {
public:
    // The whole file is kept as raw bytes before the setting is written, so the destructor can put
    // back everything in it and not just the one value.
    explicit LanguageSetting(const QString& lang) : path_(IniFile::programIni()) {
        QFile file(path_);
        existed_ = file.open(QIODevice::ReadOnly);
        if (existed_)
            saved_ = file.readAll();
        IniFile ini(path_);
        ini.writeString(QStringLiteral("LANG"), QStringLiteral("LangID"), lang);
    }
    ~LanguageSetting() {
        QFile file(path_);
        // An empty file and one that was not there both leave saved_ empty; existed_ tells them
        // apart, so the first is written back and the second removed.
        if (!existed_) {
            file.remove();
        } else if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(saved_);
        }
    }
    // Two copies would each restore the file, the later one over whatever had been written in
    // between.
    LanguageSetting(const LanguageSetting&) = delete;
    LanguageSetting& operator=(const LanguageSetting&) = delete;

private:
    QString path_;
    bool existed_ = false;
    QByteArray saved_;
};

// Turkmen texts here are in Latin letters, so a single letter of the Cyrillic block is enough to
// mark a text as untranslated: "Меню" matches, "Menýu" does not, and a half-translated text
// matches too.
bool isRussian(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return cyrillic.match(text).hasMatch();
}

// The texts of a menu and its submenus.
void menuTexts(const QList<QAction*>& actions, QStringList& texts) {
    for (QAction* a : actions) {
        // A hidden action is skipped together with its submenu, since the user cannot reach it.
        if (!a->isVisible() || a->isSeparator())
            continue;
        // An action without a tool tip of its own returns its text here. The repeat does no harm,
        // as untranslated drops duplicates.
        texts << a->text() << a->toolTip();
        if (a->menu()) {
            texts << a->menu()->title();
            menuTexts(a->menu()->actions(), texts);
        }
    }
}

// Every text a user sees on the form or reaches through its menus: captions, labels, buttons, boxes,
// tabs, the headers of the columns shown and the nodes of trees, tool tips.
QStringList visibleTexts(QWidget* root) {
    QStringList texts{root->windowTitle()};
    // findChildren goes through all levels but leaves out the root itself, so it is put in front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // isVisibleTo asks whether the widget would show if the root did, so the scan also works
        // on a form that is not on screen. Widgets on a tab page that is not current are left out.
        // The root is taken whatever its state.
        if (!w->isVisibleTo(root) && w != root)
            continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            menuTexts(bar->actions(), texts);
        else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int s = 0; s < header->count(); ++s)
                if (!header->isSectionHidden(s))
                    texts << header->model()->headerData(s, header->orientation()).toString();
        // Stands outside the chain above, so a tree's nodes are read in addition to its tool tip.
        // The tree's header is a widget of its own in the list and is handled there.
        if (auto* tree = qobject_cast<QTreeView*>(w); tree && tree->model()) {
            QAbstractItemModel* model = tree->model();
            // A std::function, so that the lambda can call itself for the children. It walks the
            // model and not the screen, so nodes under collapsed branches count as well.
            std::function<void(const QModelIndex&)> nodes = [&](const QModelIndex& parent) {
                for (int row = 0; row < model->rowCount(parent); ++row)
                    for (int column = 0; column < model->columnCount(parent); ++column)
                        if (!tree->isColumnHidden(column)) {
                            const QModelIndex index = model->index(row, column, parent);
                            texts << index.data().toString();
                            // Tree views show children under the first column only. Descending
                            // from each column could read the same children several times.
                            if (column == 0)
                                nodes(index);
                        }
            };
            if (!qobject_cast<QHeaderView*>(w))
                nodes({});
        }
        menuTexts(w->actions(), texts);
        // A closed menu is a hidden widget and was skipped above, so the menu of a button is read
        // through the button.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            if (auto* menu = button->findChild<QMenu*>())
                menuTexts(menu->actions(), texts);
    }
    return texts;
}

// Adds an entry of place, tab and text, such as "host", a tab and "Меню", once for each place. The
// first test splits entries at that tab to compare the text alone.
void untranslated(const QString& where, const QStringList& texts, QStringList& missing) {
    for (const QString& t : texts)
        if (isRussian(t) && !missing.contains(where + u'\t' + t))
            missing << where + u'\t' + t;
}

// The database is filled once for the whole suite, while the language setting and the session are
// made anew for each test.
class Turkmen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An empty connection text leaves host, database and user to libpq's environment. SetUp
        // starts the session the same way and so reaches the database filled here.
        PGconn* pg = PQconnectdb("");
        ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
        generator::Options options;
        options.postings = 2000;
        options.months = 2;
        generator::Result result;
        std::string error;
        // EXPECT and not ASSERT: a failure must not return before PQfinish closes the connection.
        EXPECT_TRUE(generator::generate(pg, options, &result, &error)) << error;
        PQfinish(pg);
    }

    void SetUp() override {
        QString error;
        ASSERT_TRUE(session.start({}, &error)) << error.toStdString();
    }

    // Declared before the session, so it is destroyed after it and the old file comes back once
    // the session has gone.
    LanguageSetting language{QStringLiteral("442")};
    // Started after the language is set: the host reads it as it logs in.
    HostSession session;
};

} // namespace

TEST_F(Turkmen, TheHostAndEveryFormItOpensShowNoRussianText) {
    test::ScriptedDialogs dialogs;
    // Checked first, because the scan below says nothing about Turkmen if the setting did not
    // reach the record.
    ASSERT_EQ(session.srm().Lang.toString(), QStringLiteral("442"));
    // Both objects are made before the window and outlive it, so that Qt's texts and the messages
    // are in Turkmen from its first text to its last.
    const QtTexts qt(session.srm().Lang.toString(), &session.connection());
    MessageTexts messages(session.connection(), session.srm().Lang.toString());
    HostWindow window(&session.srm(), &session.dataset());
    window.resize(1280, 800);
    window.show();

    QStringList missing;
    const QStringList hostTexts = visibleTexts(&window);
    untranslated(QStringLiteral("host"), hostTexts, missing);
    // The search for Russian letters would also pass on a window with no texts at all, so a few
    // known titles must be there in Turkmen.
    for (const char* text : {"Menýu", "Penjire", "Hemmesini ýap", "Çykyş", "Resminamalaryň žurnaly"})
        EXPECT_TRUE(hostTexts.contains(QString::fromUtf8(text))) << text;

    // Every entry of the role menu whose module is built, opened as the user opens it.
    for (QAction* item : window.roleMenu()->actions()) {
        const QString code = item->data().toString();
        // The menu item carries the code of its role; the query turns it into the name of the
        // library the role opens.
        db::Query q(session.connection(),
                    QStringLiteral("select MVL from dbo.VarMvl where FieldName = 'LIBNAME' "
                                   "and MasterID = dbo.ObjectID('ROLES', $1::text)"));
        q.setParams({Variant(code)});
        ASSERT_TRUE(q.open());
        const QString file = Module::fileFor(q.value(0).toString());
        // Both counts are taken before the click, so that what the click added can be told from
        // what earlier items left.
        const qsizetype before = dialogs.messages.size();
        const qsizetype windows = window.mdiArea()->subWindowList().size();
        item->trigger();
        QApplication::processEvents();
        if (!QFileInfo::exists(file)) {
            // An entry whose library file does not exist must lead to exactly one message. That
            // message is scanned for Russian as well, and then the loop goes on with the next
            // entry.
            ASSERT_EQ(dialogs.messages.size(), before + 1) << item->text().toStdString();
            const MessageRequest& told = dialogs.messages.last();
            untranslated(QStringLiteral("message"), {told.title, told.text}, missing);
            continue;
        }
        QWidget* form = nullptr;
        // A module that offers no window of the host's kind is opened embedded in a window of its own.
        std::optional<Module> module;
        QWidget embedding;
        // One more sub-window means the host placed the form itself. The list is in order of
        // creation, so the last one is new. For an embedded form its widget is the host's frame,
        // and the scan reaches the form as a child of it.
        if (window.mdiArea()->subWindowList().size() == windows + 1) {
            form = window.mdiArea()->subWindowList().last()->widget();
        } else {
            // No new sub-window appeared, so the test loads the library itself and asks for type
            // 2, embedded in a window the test owns.
            module.emplace(q.value(0).toString());
            auto* docPrg = module->function<exports::FormModule>("Doc_Prg");
            ASSERT_NE(docPrg, nullptr) << item->text().toStdString();
            embedding.resize(1200, 760);
            embedding.show();
            form = docPrg(&window, 2, code.toInt(), &embedding, 0, 0, 1200, 760, &session.dataset(),
                          &session.srm());
            QApplication::processEvents();
        }
        ASSERT_NE(form, nullptr) << item->text().toStdString();
        untranslated(item->text(), visibleTexts(form), missing);
        // The journal shows the columns of each kind once the kind is loaded.
        auto* kinds = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
        auto* load = form->findChild<QToolButton*>(QStringLiteral("Btn_Load"));
        // Only a form with both the tree and the load button gets this pass. Each node is selected
        // and loaded in turn, and the form is scanned again under the item's text and the node's,
        // as every kind may bring other columns.
        if (kinds && load)
            for (QTreeWidgetItemIterator it(kinds); *it; ++it) {
                kinds->setCurrentItem(*it);
                load->click();
                QApplication::processEvents();
                untranslated(item->text() + u' ' + (*it)->text(0), visibleTexts(form), missing);
            }
        // The host has no entry for a form the test opened itself, so it is deleted here while its
        // library is still loaded.
        if (module)
            delete form;
        // Covers the messages of the click and those that loading the kinds brought up.
        for (const MessageRequest& told : dialogs.messages.mid(before))
            untranslated(QStringLiteral("message"), {told.title, told.text}, missing);
    }
    // The document lists of the host's own menu.
    {
        const qsizetype before = dialogs.messages.size();
        ASSERT_EQ(window.documentMenu()->actions().size(), 1);
        window.documentMenu()->actions().first()->trigger();
        QApplication::processEvents();
        // The click has just added this sub-window, so it is the last in order of creation.
        QWidget* lists = window.mdiArea()->subWindowList().last()->widget();
        untranslated(QStringLiteral("document lists"), visibleTexts(lists), missing);
        for (const MessageRequest& told : dialogs.messages.mid(before))
            untranslated(QStringLiteral("message"), {told.title, told.text}, missing);
    }
    // The titles of the company's own stocks, goods groups, goods and partners are its data, not texts of
    // the system (the goods window's stock tree shows them).
    db::Query own(
        session.connection(),
        QStringLiteral("select distinct Title from dbo.Object where Title is not null and ClassID in "
                       "('STOCK', 'GROUPGOODS', 'GOODS', 'CONTRAGENT', 'PERSON')"));
    ASSERT_TRUE(own.open());
    QStringList data;
    for (bool row = own.first(); row; row = own.next())
        data << own.value(0).toString();
    // section from field 1 returns everything after the first tab, so a text that contains tabs
    // itself, as a menu text with a shortcut can, is still compared whole. Only exact titles are
    // dropped: a Russian label that merely contains one stays in the list.
    missing.removeIf([&](const QString& entry) { return data.contains(entry.section(u'\t', 1)); });
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();

    // Only texts a person reads entered the table: no keys, no numbers.
    db::Query keys(session.connection(),
                   QStringLiteral("select count(*) from dbo.Lang where Code ~ '^\\s*\\{?[0-9A-Fa-f]{8}-' "
                                  "or Code ~ '^\\s*[-+]?[0-9][0-9 .,]*$'"));
    // The first pattern finds texts that begin like a GUID, eight hex digits and a hyphen with or
    // without a brace. The second finds texts made up of a number only: "-1 250,50" matches, "12
    // kg" does not. The count is taken after the windows were opened, so it covers what their
    // translation added.
    ASSERT_TRUE(keys.open());
    EXPECT_EQ(keys.value(0).toInt(), 0);
}

// The forms the windows of the menu open in their turn: the posting dialog, a dictionary picker and the
// report window.
TEST_F(Turkmen, TheFormsOpenedFromTheWindowsShowNoRussianText) {
    test::ScriptedDialogs dialogs;
    const QString lang = session.srm().Lang.toString();
    const QtTexts qt(lang, &session.connection());
    MessageTexts messages(session.connection(), lang);
    db::Connection& conn = session.connection();
    VarSrm& srm = session.srm();
    // Returns the first column of the first row, or null when the query gives no rows. The EXPECT
    // lets the test go on and names the query that failed.
    const auto value = [&](const QString& sql) {
        db::Query q(conn, sql);
        EXPECT_TRUE(q.open()) << sql.toStdString();
        return q.rowCount() ? q.value(0) : Variant::null();
    };

    QStringList missing;
    QStringList shown;
    // Called for the modal forms opened below: it notes the name, scans the texts and closes the
    // form, so that the module's call can return without a user.
    ScopedModalHook hook([&](QWidget* form) {
        shown << form->objectName();
        untranslated(form->objectName(), visibleTexts(form), missing);
        if (form->isVisible())
            form->close();
    });
    QWidget opener;

    // The posting dialog on a posting of the company.
    Module ulmaro(QStringLiteral("Ulmaro"));
    auto* posting = ulmaro.function<exports::DocumentForm>("Doc_Prg");
    ASSERT_NE(posting, nullptr);
    RECDOC rec;
    rec.DocID = value(QStringLiteral("select min(Ord) from dbo.UnAct"));
    rec.MessageID = 903;
    rec.Ins = true;
    posting(&session.dataset(), handleOf(&opener), &rec, &srm);

    // The picker of a dictionary.
    Module domain(QStringLiteral("Domain"));
    auto* domainCode = domain.function<exports::DomainCode>("DomainCode");
    ASSERT_NE(domainCode, nullptr);
    TextBuffer result;
    domainCode(&result, &session.dataset(), Variant("GOODS"), Variant(), Variant(), Variant(), Variant(0),
               &srm);
    // Exactly the posting dialog and the picker. Without this count a form that never opened would
    // pass, having shown no Russian text.
    EXPECT_EQ(shown.size(), 2) << shown.join(u' ').toStdString();

    // The report window, embedded in the window that asks for it.
    Module ravello(QStringLiteral("Ravello"));
    using MngRpt = QWidget*(WindowHandle, int, int, int, int, int, Variant, db::Dataset*, VarSrm*);
    auto* mngRpt = ravello.function<MngRpt>("Mng_Rpt");
    ASSERT_NE(mngRpt, nullptr);
    // The opener gets the size passed to the report below and is shown first, since the report is
    // a child within it and not a modal form. The hook does not see it, so it is scanned by hand.
    opener.resize(1000, 700);
    opener.show();
    const Variant section =
        value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'BALANSREPORT' "
                             "order by Code limit 1"));
    QWidget* report = mngRpt(handleOf(&opener), 0, 0, 0, 1000, 700, section, &session.dataset(), &srm);
    ASSERT_NE(report, nullptr);
    report->show();
    QApplication::processEvents();
    untranslated(QStringLiteral("report"), visibleTexts(report), missing);
    // Deleted here because opener was declared before ravello and is destroyed after it: a report
    // left to its parent would outlive the library its code comes from.
    delete report;

    for (const MessageRequest& told : dialogs.messages)
        untranslated(QStringLiteral("message"), {told.title, told.text}, missing);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

TEST_F(Turkmen, QtMessageBoxButtonsInBothLanguages) {
    // Builds a new box on each call, so the buttons take the texts in force at that moment.
    const auto buttons = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
        return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text(), box.button(QMessageBox::Ok)->text()};
    };
    {
        // Each QtTexts lives in a block of its own, so the texts of one language are withdrawn
        // before the next is tried.
        const QtTexts russian(QStringLiteral("419"), &session.connection());
        // Stops here when Qt's Russian translation is not installed, where the comparison below
        // would fail without saying why.
        ASSERT_TRUE(russian.hasRussian()) << "Debian's Qt 6 translations are missing";
        EXPECT_EQ(buttons(), (QStringList{"&Да", "&Нет", "Отмена", "OK"}));
    }
    {
        const QtTexts turkmen(QStringLiteral("442"), &session.connection());
        EXPECT_EQ(buttons(), (QStringList{"&Hawa", "&Ýok", "Ýatyr", "Bolýar"}));
    }
    // With both objects gone, the buttons are back to Qt's built-in English, which shows that the
    // destructor undoes what the constructor installed.
    EXPECT_EQ(buttons(), (QStringList{"&Yes", "&No", "Cancel", "OK"}));
}

TEST_F(Turkmen, InputDialogButtonsInBothLanguages) {
    const auto buttons = [] {
        QStringList texts;
        // The hook fills texts from inside InputValues and then closes the dialog, so the list is
        // complete when that call returns.
        ScopedModalHook hook([&texts](QWidget* dialog) {
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                texts << b->text();
            dialog->close();
        });
        QStringList values{QStringLiteral("1")};
        InputValues(QStringLiteral("Проверка"), {QStringLiteral("Код")}, values);
        return texts;
    };
    // Taken before a QtTexts exists, so these are the dialog's texts without translation, although
    // the session's language is already Turkmen.
    EXPECT_EQ(buttons(), (QStringList{"OK", "Отмена"}));
    const QtTexts turkmen(QStringLiteral("442"), &session.connection());
    EXPECT_EQ(buttons(), (QStringList{"Bolýar", "Ýatyr"}));
}

TEST_F(Turkmen, MessagesOfTheModulesInTheUsersLanguage) {
    test::ScriptedDialogs dialogs;
    MessageTexts messages(session.connection(), QStringLiteral("442"));
    showInfo(nullptr, QStringLiteral("Окно информации"));
    confirm(nullptr, QStringLiteral("Имя не задано\nДокумент"));
    // An ASSERT, since the lines below index both messages.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Maglumat penjiresi"));
    // The text is the same Russian phrase as the window's default title, so one dictionary entry
    // gives both.
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Maglumat penjiresi"));
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Tassyklama penjiresi"));
    // Line by line; a line the dictionary lacks shows as written.
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Имя не задано\nResminama"));
}
