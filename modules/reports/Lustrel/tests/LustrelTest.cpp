// The report launcher as the role menu opens it: the sections' tree, a tab per report with the report
// runner's window in it, the report run, tabs brought forward, added and closed, and all freed with the form.
#include "modules/reports/Lustrel/U_Main.h"
#include "modules/reports/Ravello/ReportStore.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportEngine.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUuid>

using namespace zelm;
using namespace zelm::test;
using zelm::lustrel::TMain;

namespace {

// Every class code, one memo line each, over the template's own query.
const QByteArray classList = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Tag="0" ScriptText.Text="begin&#13;&#10;end.">
  <TfrxDataPage Name="Data">
    <TfrxADOQuery Name="QClass" UserName="QClass" SQL.Text="select Code from dbo.Object where ClassID = 'CLASS' order by Code"/>
  </TfrxDataPage>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Top="0" Height="20" DataSet="QClass" DataSetName="QClass">
      <TfrxMemoView Name="Code" Left="0" Top="0" Width="300" Height="18" Text="[&lt;QClass.&quot;Code&quot;&gt;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

class LustrelTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        srm.Ado = &conn;
        srm.Login = value(QStringLiteral("select session_user::text"));
        srm.VarID = value(QStringLiteral("select dbo.VarID()::text"));
        group = section(QStringLiteral("L1"), QStringLiteral("Продажи"), {});
        report = section(QStringLiteral("L101"), QStringLiteral("Классы"), group, true);
        section(QStringLiteral("L102"), QStringLiteral("Пустой раздел"), group);
        const QString hidden = section(QStringLiteral("L103"), QStringLiteral("Выключенный"), group, true);
        exec(QStringLiteral("update dbo.VarLvl set LVL = false where MasterID = $1::uuid"),
             {Variant(hidden)});
        host.resize(1000, 700);
        host.show();
    }
    void TearDown() override {
        if (form)
            delW(form);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FDataSetTest::TearDown();
    }

    // An active section; with a template, a name of this test's own stored in the table.
    QString section(const QString& code, const QString& title, const QString& parent,
                    bool withTemplate = false) {
        const QString id = object(QStringLiteral("BALANSREPORT"), code, title,
                                  parent.isEmpty() ? Variant::null() : Variant(parent));
        exec(QStringLiteral(
                 "insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'ACTIVE', true)"),
             {Variant(id)});
        if (withTemplate) {
            const QString name = QStringLiteral("lt_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            WriteMvl(Q_Var, Variant(id), Variant("REPORTNAME"), Variant(name));
            EXPECT_TRUE(ravello::StoreTemplate(Q_Var, name + QStringLiteral(".fr3"), classList,
                                               QDateTime::currentDateTime()));
        }
        return id;
    }

    TMain* open() {
        auto* docPrg = lib.function<exports::FormModule>("Doc_Prg");
        EXPECT_NE(docPrg, nullptr);
        if (!docPrg)
            return nullptr;
        QWidget* w = docPrg(&host, 2, 18, &host, 0, 0, 1000, 700, &ds, &srm);
        form = w;
        QApplication::processEvents();
        // The module holds a copy of the class of its own: its meta-object is not this program's.
        return w && w->inherits("zelm::lustrel::TMain") ? static_cast<TMain*>(w) : nullptr;
    }
    void delW(QWidget* w) {
        auto* del = lib.function<exports::DelW>("DelW");
        ASSERT_NE(del, nullptr);
        del(w);
    }
    static QTreeWidgetItem* node(TMain* m, const QString& text) {
        for (QTreeWidgetItemIterator it(m->Tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }

    Module lib{QStringLiteral("Lustrel")};
    db::Dataset ds{&conn};
    VarSrm srm;
    QWidget host;
    QPointer<QWidget> form;
    ScriptedDialogs dialogs;
    QString group, report;
};

TEST_F(LustrelTest, SectionsOpenTheirReportsInTabsThatRunAndClose) {
    ASSERT_TRUE(lib.isLoaded()) << lib.errorText().toStdString();
    TMain* m = open();
    ASSERT_NE(m, nullptr);
    // The active sections under their group; the switched-off one is not there.
    ASSERT_EQ(m->Tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = m->Tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("Продажи"));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Классы"));
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("Пустой раздел"));
    EXPECT_EQ(node(m, QStringLiteral("Выключенный")), nullptr);

    // A section without a template opens nothing.
    m->Tree->setCurrentItem(node(m, QStringLiteral("Пустой раздел")));
    EXPECT_EQ(m->tabCount(), 0);
    m->Tree->setCurrentItem(top);
    EXPECT_EQ(m->tabCount(), 0);

    // The report's tab holds the runner's window, filling it; loading runs the template.
    // Clicked as the user does: one tab, whatever the click's events do while it opens.
    QTreeWidgetItem* classes = node(m, QStringLiteral("Классы"));
    const QRect at = m->Tree->visualItemRect(classes);
    // The release waits in the queue, as a window system's does, while the press opens the tab.
    QWidget* viewport = m->Tree->viewport();
    QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, at.center(),
                                                          viewport->mapToGlobal(at.center()), Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
    QTest::mousePress(viewport, Qt::LeftButton, {}, at.center());
    QApplication::processEvents();
    ASSERT_EQ(m->Tree->currentItem(), classes);
    ASSERT_EQ(m->tabCount(), 1);
    EXPECT_EQ(m->PC->tabText(0), QStringLiteral("Классы"));
    QPointer<QWidget> window = m->reportWindow(0);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), m->PC->widget(0)->size());
    auto* load = window->findChild<QAbstractButton*>(QStringLiteral("Btn_Load"));
    ASSERT_NE(load, nullptr);
    load->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    auto* shown = window->findChild<QWidget*>(QStringLiteral("frxPreview1"));
    ASSERT_TRUE(shown && shown->inherits("zelm::report::ReportPreview"));
    auto* preview = static_cast<report::ReportPreview*>(shown);
    EXPECT_GT(preview->pageCount(), 0);

    // The window follows its tab when the form grows.
    host.resize(1200, 800);
    m->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), m->PC->widget(0)->size());

    // Chosen again, its tab comes forward; "Новый отчет" opens a second one.
    m->Tree->setCurrentItem(top);
    m->Tree->setCurrentItem(node(m, QStringLiteral("Классы")));
    EXPECT_EQ(m->tabCount(), 1);
    m->P_NewReport->actions().first()->trigger();
    ASSERT_EQ(m->tabCount(), 2);
    QPointer<QWidget> second = m->reportWindow(1);
    EXPECT_TRUE(second);
    EXPECT_EQ(m->PC->currentIndex(), 1);

    // Closing a tab frees its window; the one before comes forward.
    m->CloseTab(1);
    EXPECT_EQ(m->tabCount(), 1);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(m->PC->currentIndex(), 0);

    // Freed with the form.
    delW(m);
    form = nullptr;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(LustrelTest, WithSeveralUsersEachSeesTheirOwnSections) {
    exec(QStringLiteral(
             "insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'MULTIUSER', true) "
             "on conflict (MasterID, FieldName) do update set LVL = true"),
         {srm.VarID});
    exec(QStringLiteral(
        "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) select 'REPORTUSER', RowGuid, 'L101' "
        "from dbo.Object where ClassID = 'USERS' and Code = session_user::text"));
    TMain* m = open();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Tree->topLevelItemCount(), 1);
    EXPECT_EQ(m->Tree->topLevelItem(0)->text(0), QStringLiteral("Классы"));
    if (form)
        delW(form);
    form = nullptr;

    // The edition "Solvi" lists them all.
    srm.UID = Variant(QStringLiteral("Solvi"));
    m = open();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(node(m, QStringLiteral("Пустой раздел")), nullptr);
}

} // namespace
