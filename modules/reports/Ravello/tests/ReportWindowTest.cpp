// The report window without running a template: the exports of the module, and templates that cannot be
// read told in the information box.
#include "ReportFixture.h"

#include "controls/mBtn.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "platform/report/ReportEngine.h"

#include <QFile>
#include <QPrinter>
#include <QTest>

using namespace zelm;
using namespace zelm::test;
using ravello::ExportKind;
using ravello::TemplateSource;

namespace {

// Each failed load must give exactly one message, return false and leave the preview without
// pages. The cases go from broken XML to a missing template and a refused name.
TEST_F(ReportWindowTest, UnreadableOrMissingTemplatesAreToldAndNothingRuns) {
    const QByteArray good = classListTemplate();
    // The first case is cut off before its elements are closed. The second swaps one element for
    // an unknown one, which works only while classListTemplate holds exactly that text: otherwise
    // replace changes nothing and the case is a good template.
    const QByteArray cases[] = {
        "<TfrxReport><TfrxReportPage Name=\"P\">",
        QByteArray(good).replace("<TfrxDataPage Name=\"Data\"/>", "<TfrxUnheardOf Name=\"X\"/>"),
    };
    bool ran = false;
    // A probe under the name OpenReport: a call to it during any of the loads sets ran, which must
    // still be false after the loop.
    form->engine().registerFunction(QStringLiteral("OpenReport"), [&](const std::vector<Variant>&) {
        ran = true;
        return Variant(0);
    });
    for (const QByteArray& xml : cases) {
        store(section(), xml);
        // Cleared in each round, so the count of one belongs to this load alone.
        dialogs.messages.clear();
        EXPECT_FALSE(form->LoadReport()) << xml.constData();
        ASSERT_EQ(dialogs.messages.size(), 1) << xml.constData();
        EXPECT_TRUE(dialogs.messages[0].text.contains(form->templateRef().key())) << xml.constData();
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(form->preview()->pageCount(), 0);

    // No template anywhere, and a name that would leave the Report folder.
    section();
    dialogs.messages.clear();
    EXPECT_FALSE(form->LoadReport());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, ravello::templateMissingText);

    // The file really exists, and the path through ../Report would lead back to it. The load can
    // therefore fail only because of the name, not because nothing is there.
    writeFile(QStringLiteral("rw_outside"), good);
    section(QStringLiteral("BALANSREPORT"), QStringLiteral("../Report/rw_outside"));
    dialogs.messages.clear();
    EXPECT_FALSE(form->LoadReport());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("../Report/rw_outside")));
    // Nor does the report program get it.
    form->OpenInReportProgram();
    // The list was not cleared after LoadReport, so two means one message from the load and one
    // from OpenInReportProgram.
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(ReportWindowTest, ModuleExportsPlaceTheWindowInTheCallersWindow) {
    Module lib(QStringLiteral("Ravello"));
    ASSERT_TRUE(lib.isLoaded()) << lib.errorText().toStdString();
    using MngRpt = QWidget*(WindowHandle, int, int, int, int, int, Variant, db::Dataset*, VarSrm*);
    // The lookup gets just a name and the type written here, so a change to an export's parameters
    // has to be repeated in these types.
    auto* mngRpt = lib.function<MngRpt>("Mng_Rpt");
    auto* setPos = lib.function<int(WindowHandle, int, int, int, int)>("SetPos");
    auto* delW = lib.function<void(QObject*)>("DelW");
    auto* setParent = lib.function<WindowHandle(WindowHandle, WindowHandle)>("mSetParent");
    // Stops the test before a function that was not found is called through a null pointer.
    ASSERT_TRUE(mngRpt && setPos && delW && setParent);

    db::Dataset ds(&conn);
    QWidget host;
    host.resize(800, 600);
    // Without a dataset no window is made, even when the host handle is valid.
    EXPECT_EQ(mngRpt(handleOf(&host), 7, 0, 0, 100, 100, Variant("x"), nullptr, &srm), nullptr);

    // Handle 0 asks for a window without a parent; it is moved into the host afterwards through
    // mSetParent.
    QWidget* free = mngRpt(0, 7, 10, 20, 110, 220, Variant("x"), &ds, &srm);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->parentWidget(), nullptr);
    EXPECT_EQ(free->windowTitle(), QStringLiteral("Построитель отчетов"));
    setParent(handleOf(free), handleOf(&host));
    EXPECT_EQ(free->parentWidget(), &host);
    // The arguments are two corners, not a size: 305 - 5 gives the width 300 and 206 - 6 the
    // height 200.
    EXPECT_EQ(setPos(handleOf(free), 5, 6, 305, 206), 1);
    EXPECT_EQ(free->geometry(), QRect(5, 6, 300, 200));
    EXPECT_EQ(sendNotice(handleOf(free), 999, 1), 0);
    // Changing the parent hides a Qt widget, so it has to be shown again. The host itself is never
    // shown, which would make isVisible false in any case; isHidden tells about this window alone.
    EXPECT_FALSE(free->isHidden());

    QWidget* placed = mngRpt(handleOf(&host), 7, 10, 20, 110, 220, Variant("x"), &ds, &srm);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parentWidget(), &host);
    // Mng_Rpt takes corners as well: 110 - 10 by 220 - 20 gives 100 by 200.
    EXPECT_EQ(placed->geometry(), QRect(10, 20, 100, 200));

    QPointer<QWidget> gone = placed;
    delW(placed);
    delW(free);
    delW(nullptr);
    // No event loop runs here, so deletions that were put off are carried out by hand before the
    // guarded pointer is checked. The null passed just before must simply be accepted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

} // namespace
