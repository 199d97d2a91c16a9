/*
 * Holds the windows of the report program and its direct printing. The preview window works on a
 * report that is already prepared: its buttons print or export what the preview widget holds,
 * without running the template again. The designer window instead works on the runner's engine and
 * hands the edited XML back to the runner to be saved. Errors reach the user in a message box,
 * except in PrintDirect, which returns the text to its caller.
 */
#include "QuillaneForms.h"

#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace zelm::quillane {

PreviewWindow::PreviewWindow(const report::PreparedReport& report, const QString& title) {
    setWindowTitle(title);
    // Wide enough for the first page at the preview's zoom (a landscape sheet too), within the screen.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1280, 1024);
    // The 80 leaves room around the page, and 900 is both the least width and the one for a report
    // without pages. On a screen 1920 wide, a page of 1100 units gives 1180, while one of 700
    // gives 780 and is raised to 900.
    const int pageWidth = report.pageCount() > 0 ? int(report.pageSizeUnits(0).width()) + 80 : 900;
    resize(std::clamp(pageWidth, 900, screen.width()), std::min(screen.height() * 9 / 10, 1000));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QToolBar(this);
    preview_ = new report::ReportPreview(this);
    preview_->setReport(report);
    tools->addAction(QStringLiteral("Печать"), this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        QString error;
        // The dialog writes the user's settings into printer, so it has to run first. If it is
        // cancelled, the && skips printing and no message appears.
        if (dialog.exec() == QDialog::Accepted && !preview_->report().print(printer, &error))
            showError(this, QStringLiteral("Отчет не напечатан: %1").arg(error));
    });
    tools->addAction(QStringLiteral("PDF"), this, [this] { exportTo(true); });
    tools->addAction(QStringLiteral("Excel"), this, [this] { exportTo(false); });
    tools->addAction(QStringLiteral("Увеличить"), this,
                     [this] { preview_->setZoom(preview_->zoom() + 0.05); });
    tools->addAction(QStringLiteral("Уменьшить"), this,
                     [this] { preview_->setZoom(preview_->zoom() - 0.05); });
    layout->addWidget(tools);
    layout->addWidget(preview_, 1);
}

void PreviewWindow::exportTo(bool pdf) {
    const QString path = QFileDialog::getSaveFileName(
        this, QString(), QString(), pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Excel (*.xlsx)"));
    // An empty path means that the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    QString error;
    const bool written =
        pdf ? preview_->report().exportPdf(path, &error) : preview_->report().exportXlsx(path, &error);
    if (!written)
        showError(this, QStringLiteral("Файл «%1» не записан: %2").arg(path, error));
}

// The save handler keeps a reference to runner and the designer works on its engine, so runner
// must outlive this window; main declares it first for that order.
DesignerWindow::DesignerWindow(ReportRunner& runner) {
    setWindowTitle(QStringLiteral("Дизайнер отчета: %1").arg(runner.templatePath()));
    resize(1100, 750);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* designer = new report::ReportDesigner(runner.engine(), this);
    layout->addWidget(designer);
    connect(designer, &report::ReportDesigner::saveRequested, this, [this, &runner](const QByteArray& xml) {
        QString error;
        if (!runner.saveTemplate(xml, error))
            showError(this, error);
    });
}

bool PrintDirect(const report::PreparedReport& report, QString& Error) {
    QPrinter printer;
    if (report.print(printer, &Error))
        return true;
    // Error already holds the reason from print() and is wrapped in the full sentence here.
    Error = QStringLiteral("Отчет не напечатан: %1").arg(Error);
    return false;
}

} // namespace zelm::quillane
