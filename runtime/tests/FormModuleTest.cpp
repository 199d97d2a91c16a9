// The module protocols exercised on a real module library, loaded as the host loads modules.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"
#include "tests/support/NoticeRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;
using zelm::test::NoticeRecorder;

namespace {

using DocPrgFn = QWidget*(QWidget*, int, int, QWidget*, int, int, int, int, db::Dataset*, VarSrm*);
using DelWFn = void(QObject*);
using SetPosFn = int(WindowHandle, int, int, int, int);
using CardFn = void(db::Dataset*, WindowHandle, RecDll*, VarSrm*);
using EchoFn = void(TextBuffer*, Variant);

// The host's side: a main window with an MDI area that records what modules tell it.
class HostFixture : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can call docPrg
    // without checking it again.
    void SetUp() override {
        mdi = new QMdiArea(&mainWindow);
        mainWindow.resize(800, 600);
        mdi->resize(800, 600);
        // The handle travels as a 64-bit integer inside a Variant. It has to be set before a form
        // is opened, because open() hands this same record to the module.
        srm.FrmHnd = Variant(qint64(mainWindow.handle()));
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        docPrg = module.function<DocPrgFn>("Doc_Prg");
        ASSERT_NE(docPrg, nullptr);
    }

    // The four numbers are edges, not a position and a size: left 10, top 20, right 310 and bottom
    // 220 give a form 300 wide and 200 high. The role comes back from the form as the value of
    // notice 998 when it closes. The dataset is null here, so the test that needs the language
    // table calls docPrg itself.
    QWidget* open(int type, QWidget* parent, int role = 12) {
        return docPrg(&mainWindow, type, role, parent, 10, 20, 310, 220, nullptr, &srm);
    }

    NoticeRecorder mainWindow; // the host's main window: the application object and FrmHnd
    // Owned by mainWindow through Qt's parent link, so the fixture does not delete it.
    QMdiArea* mdi = nullptr;
    VarSrm srm;
    Module module{QStringLiteral("TestModule.dll")};
    DocPrgFn* docPrg = nullptr;
};

} // namespace

TEST(ModuleLoader, RefusesPathsAndReportsMissingPieces) {
    // Separators of either kind, dots, an empty name and a space must be refused as a bad name,
    // not reported as a file that was not found.
    for (const char* bad :
         {"../TestModule", "/tmp/TestModule.so", "sub/TestModule", "..", "", "a b", "x\\y"}) {
        Module m{QString::fromUtf8(bad)};
        EXPECT_EQ(m.error(), Module::Error::BadName) << bad;
        EXPECT_FALSE(m.isLoaded());
    }
    Module missing(QStringLiteral("NoSuchModule.dll"));
    EXPECT_EQ(missing.error(), Module::Error::MissingFile);
    EXPECT_FALSE(missing.errorText().isEmpty());

    Module m(QStringLiteral("TestModule.dll"));
    ASSERT_TRUE(m.isLoaded());
    // A failed lookup in a library that did load is reported through the same error() and
    // errorText(), and the text names the export that was asked for.
    EXPECT_EQ(m.symbol("NoSuchExport"), nullptr);
    EXPECT_EQ(m.error(), Module::Error::MissingExport);
    EXPECT_TRUE(m.errorText().contains("NoSuchExport"));
    EXPECT_EQ(Module::fileFor("TestModule.dll"), Module::fileFor("TestModule"));
}

TEST(ModuleLoader, TextResultThroughAnExport) {
    Module m(QStringLiteral("TestModule"));
    auto* echo = m.function<EchoFn>("Echo");
    ASSERT_NE(echo, nullptr);
    TextBuffer buffer;
    // The source text takes 600 bytes. A 128th character would end at byte 256, so the cut has to
    // fall after the 127th and not in the middle of a character.
    echo(&buffer, Variant(QString(300, QChar(u'ş'))));
    EXPECT_EQ(readText(&buffer), QString(127, QChar(u'ş'))); // two bytes each: 254 of 255 bytes
    // The buffer still holds the long text, so an empty value has to write a terminator and not
    // just leave the buffer as it was.
    echo(&buffer, Variant());
    EXPECT_EQ(buffer.bytes[0], 0);
}

TEST_F(HostFixture, EmbeddedTypesAndTheirNotices) {
    mainWindow.show();
    QWidget parent(&mainWindow);
    parent.resize(400, 300);
    parent.show();
    auto* parentNotices = new NoticeRecorder(&parent);

    // Type 0 fills its parent; type 2 sits where it was put and talks to the parent control.
    QPointer<QWidget> filled = open(0, &parent);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->parentWidget(), &parent);
    EXPECT_EQ(filled->geometry(), parent.rect());
    parent.resize(500, 350);
    // No event loop runs here, so posted events are delivered by hand before the new size is read.
    QApplication::sendPostedEvents();
    EXPECT_EQ(filled->size(), QSize(500, 350));

    QPointer<QWidget> placed = open(2, parentNotices, 5);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->geometry(), QRect(10, 20, 300, 200));
    static_cast<TModuleForm*>(placed.data())->close();
    // The value 5 is the role passed to open() above, which tells the receiver which form is
    // closing.
    EXPECT_EQ(parentNotices->notices, (QList<NoticeRecorder::Notice>{{998, 5}}));

    // DelW has to cope with a live form, one that was already closed, and null.
    auto* delW = module.function<DelWFn>("DelW");
    delW(filled);
    delW(placed);
    delW(nullptr);
    // Deferred deletions wait for an event loop, and this test runs none. Without this call the
    // two pointers could still be set when they are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(filled);
    EXPECT_FALSE(placed);
}

TEST_F(HostFixture, MdiChildTalksToTheHostSynchronously) {
    mainWindow.show();
    // Keyboard focus needs an active window. Without one, QApplication::focusWidget() could be
    // null when the F1 keys are sent below.
    QApplication::setActiveWindow(&mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    QPointer<QWidget> form = open(1, nullptr, 14);
    ASSERT_TRUE(form);
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_EQ(mdi->subWindowList().first()->widget(), form.data());

    // A type-1 form's opener is the host's main window: it hears of long work as it begins and ends.
    QTest::mouseClick(form->findChild<QPushButton*>("Btn_Work"), Qt::LeftButton);
    EXPECT_EQ(mainWindow.notices, (QList<NoticeRecorder::Notice>{{900, 0}, {900, 1}}));

    // F1 on a control with a keyword sends it, else the form's keyword.
    mainWindow.notices.clear();
    form->findChild<QPushButton*>("Btn_Work")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    form->findChild<QPushButton*>("Btn_Plain")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // Notice 1 carries the keyword: 42 belongs to Btn_Work itself, while Btn_Plain has none and so
    // the form's 7 is sent.
    EXPECT_EQ(mainWindow.notices, (QList<NoticeRecorder::Notice>{{1, 42}, {1, 7}}));

    // The host asks the form to close through a notice; the form says it is closing, and its
    // sub-window goes with it.
    mainWindow.notices.clear();
    sendNotice(handleOf(form), 999, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow.notices, (QList<NoticeRecorder::Notice>{{998, 14}}));
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

TEST_F(HostFixture, LongWorkNoticesReachTheOpener) {
    QWidget parent;
    auto* opener = new NoticeRecorder(&parent);
    QPointer<QWidget> form = open(2, opener);
    QTest::mouseClick(form->findChild<QPushButton*>("Btn_Work"), Qt::LeftButton);
    EXPECT_EQ(opener->notices, (QList<NoticeRecorder::Notice>{{900, 0}, {900, 1}}));
    delete form;
}

TEST_F(HostFixture, ModalTypeReturnsNullAfterTheFormClosed) {
    QString seen;
    // The hook must be in place before open(), since the modal form lives and closes inside that
    // call. It also records the name, which proves that a form was really shown although the
    // result is null.
    ScopedModalHook hook([&](QWidget* form) {
        seen = form->objectName();
        form->close();
    });
    EXPECT_EQ(open(3, nullptr), nullptr);
    EXPECT_EQ(seen, QStringLiteral("TForm_Test"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mainWindow.findChildren<TModuleForm*>().isEmpty());
}

TEST_F(HostFixture, UnknownTypesCreateNoForm) {
    QWidget parent;
    // The other tests open types 0 to 3, so -1 and 4 lie just outside that range.
    for (int type : {-1, 4, 99})
        EXPECT_EQ(open(type, &parent), nullptr) << type;
    EXPECT_EQ(open(0, nullptr), nullptr); // embedding needs a parent
    EXPECT_TRUE(parent.findChildren<TModuleForm*>().isEmpty());
}

TEST_F(HostFixture, SetPosMovesAModuleWindow) {
    QWidget parent;
    QPointer<QWidget> form = open(2, &parent);
    auto* setPos = module.function<SetPosFn>("SetPos");
    EXPECT_EQ(setPos(handleOf(form), 0, 0, 50, 40), 1);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 50, 40));
    delete form;
    // A number far from a real handle stands for a window that does not exist, and SetPos must
    // answer 0 instead of 1.
    EXPECT_EQ(setPos(handleOf(&parent) + 100000, 0, 0, 1, 1), 0);
}

TEST_F(HostFixture, CardMovesThroughTheListThatOpenedIt) {
    auto* card = module.function<CardFn>("Doc_Card");
    ASSERT_NE(card, nullptr);
    NoticeRecorder list;
    RecDll rec;
    rec.RowGuid = Variant("{A}");
    // The card sends its moves under this number, so the list sees 903 with the action as value, 5
    // for next.
    rec.MessageID = 903;
    rec.Mov = true;
    // The list writes the next object into the record before the notice returns.
    list.onNotice = [&](int, qint64 action) { rec.RowGuid = Variant(action == 5 ? "{B}" : "{Z}"); };
    QString shown;
    {
        // The label is read right after the click, so it shows {B} only if the card rereads the
        // record once the notice has returned. A wrong action would show {Z}.
        ScopedModalHook hook([&](QWidget* form) {
            QTest::mouseClick(form->findChild<QPushButton*>("Btn_Next"), Qt::LeftButton);
            shown = form->findChild<QLabel*>("L_Current")->text();
            form->close();
        });
        card(nullptr, list.handle(), &rec, &srm);
    }
    EXPECT_EQ(list.notices, (QList<NoticeRecorder::Notice>{{903, 5}}));
    EXPECT_EQ(shown, QStringLiteral("{B}"));

    // Without Mov the card offers neither previous nor next.
    rec.Mov = false;
    // Starts as true so that the test also fails if the hook never runs.
    bool offered = true;
    {
        ScopedModalHook hook([&](QWidget* form) {
            offered = form->findChild<QPushButton*>("Btn_Next")->isEnabled() ||
                      form->findChild<QPushButton*>("Btn_Prev")->isEnabled();
            form->close();
        });
        card(nullptr, list.handle(), &rec, &srm);
    }
    EXPECT_FALSE(offered);

    // A null record opens nothing.
    ScopedModalHook never([](QWidget*) { ADD_FAILURE() << "no form expected"; });
    card(nullptr, list.handle(), nullptr, &srm);
}

TEST_F(HostFixture, FormSpeaksTheLanguageTableAndAddsItsNewTexts) {
    db::Connection connection;
    ASSERT_TRUE(connection.open());
    db::Dataset ds(&connection);
    db::Query q(connection,
                "insert into Lang (LangID, ClassID, Code, Txt) values (419, 'Проверка', 'Работа', 'Пуск')");
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    QWidget parent;
    // Called directly and not through open(), because the form needs a dataset to reach the
    // language table.
    QPointer<QWidget> form = docPrg(&mainWindow, 2, 1, &parent, 0, 0, 100, 100, &ds, &srm);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->findChild<QPushButton*>("Btn_Work")->text(), QStringLiteral("Пуск"));
    EXPECT_EQ(form->findChild<QPushButton*>("Btn_Plain")->text(), QStringLiteral("Без справки"));

    // Btn_Plain had no row and kept its designed text, and opening the form must have added that
    // text to the table exactly once.
    q.setSql(
        "select count(*) from Lang where LangID = 419 and ClassID = 'Проверка' and Code = 'Без справки'");
    ASSERT_TRUE(q.open());
    EXPECT_EQ(q.value(0).toInt(), 1);
    delete form;
}
