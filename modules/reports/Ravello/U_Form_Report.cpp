/*
 * Runs a report section from its stored template to pages on screen, and from there to the
 * printer, a file or the designer. LoadReport resolves the template, reads and parses it, has the
 * engine prepare it and hands the pages to the preview; printing and export then work from the
 * preview's pages, not from the engine. connectTo has to come first, because loading, saving and
 * the report program need data_. template_, tag_ and loadedFrom_ remember what was loaded, and
 * SaveTemplate uses them to decide where an edited template goes.
 */
#include "U_Form_Report.h"

#include "runtime/ZelmLibIni.h"
#include "runtime/mLang.h"

#include "ReportData.h"
#include "RtfExport.h"
#include "controls/ColorScheme.h"
#include "controls/mBtn.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "platform/Window.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportEngine.h"
#include "runtime/U_Report.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <optional>

namespace zelm::ravello {

namespace {

TmBtn* toolButton(QWidget* panel, const char* name, const QString& hint) {
    TmBtn* btn = addToolButton(panel, name, hint.trimmed());
    btn->setToolTip(hint);
    return btn;
}

// Down is set directly here, so the repaint is requested explicitly.
void release(TmBtn* btn) {
    btn->Down = false;
    btn->update();
}

const QString notPrepared = QStringLiteral("Отчет еще не построен: загрузите его кнопкой «Загрузить»");

} // namespace

TForm_Report::TForm_Report(QWidget* parent)
    : QWidget(parent), FR_Report(std::make_unique<report::ReportEngine>()) {
    setObjectName(QStringLiteral("Form_Report"));
    setWindowTitle(QStringLiteral("Построитель отчетов"));
    resize(884, 518);
    // ExportReport asks for the path through this callable, so the question can be replaced
    // without touching the export; an empty string means the user cancelled.
    saveAsker = [this](const QString& filter) {
        return QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    };
    buildUi();
}

TForm_Report::~TForm_Report() {
    // The preview and designer draw from the engine; they go before it.
    delete frxPreview1;
}

void TForm_Report::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel_TOOL = new QWidget(this);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setAutoFillBackground(true);
    Panel_TOOL->setFixedHeight(32);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->setContentsMargins(2, 2, 2, 2);
    Btn_Load = toolButton(Panel_TOOL, "Btn_Load", QStringLiteral("Загрузить "));
    Btn_Prn = toolButton(Panel_TOOL, "Btn_Prn", QStringLiteral("Печать"));
    Btn_ATT = toolButton(Panel_TOOL, "Btn_ATT", QStringLiteral("Экспорт"));
    Btn_More = toolButton(Panel_TOOL, "Btn_More", QStringLiteral("Увеличить"));
    Btn_Less = toolButton(Panel_TOOL, "Btn_Less", QStringLiteral("Уменьшить"));
    Btn_Parament = toolButton(Panel_TOOL, "Btn_Parament", QStringLiteral("Настройка"));
    Btn_Edit = toolButton(Panel_TOOL, "Btn_Edit", QStringLiteral("Редактировать"));
    tools->addStretch();
    layout->addWidget(Panel_TOOL);

    frxPreview1 = new report::ReportPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    // The stretch factor gives the preview all height left over by the fixed 32-pixel tool panel.
    layout->addWidget(frxPreview1, 1);

    P_Export = new QMenu(this);
    P_Export->setObjectName(QStringLiteral("P_Export"));
    P_Export->addAction(QStringLiteral("Excel"), this, [this] { ExportReport(ExportKind::Excel); });
    P_Export->addAction(QStringLiteral("RTF"), this, [this] { ExportReport(ExportKind::Rtf); });
    P_Export->addAction(QStringLiteral("PDF"), this, [this] { ExportReport(ExportKind::Pdf); });

    connect(Btn_Load, &QToolButton::clicked, this, [this] { LoadReport(); });
    connect(Btn_Prn, &QToolButton::clicked, this, [this] { PrintReport(); });
    connect(Btn_ATT, &QToolButton::clicked, this,
            [this] { P_Export->popup(Btn_ATT->mapToGlobal(QPoint(0, Btn_ATT->height()))); });
    connect(Btn_More, &QToolButton::clicked, this, [this] { ZoomBy(0.05); });
    connect(Btn_Less, &QToolButton::clicked, this, [this] { ZoomBy(-0.05); });
    connect(Btn_Parament, &QToolButton::clicked, this, [this] { OpenInReportProgram(); });
    connect(Btn_Edit, &QToolButton::clicked, this, [this] { DesignReport(); });
}

// A null connection drops data_, after which ready() turns the user away. A new connection gets a
// fresh ReportData, which must be attached again so that the engine's data sets and script
// functions refer to it.
void TForm_Report::connectTo(db::Connection* connection) {
    FR_Report->setConnection(connection);
    data_ = connection ? std::make_unique<ReportData>(*connection) : nullptr;
    if (data_)
        data_->attach(*FR_Report);
}

// The gate for actions that query the database: it tells the user why nothing happens, so callers
// just return.
bool TForm_Report::ready() {
    if (data_)
        return true;
    showInfo(this, QStringLiteral("Окно отчета не связано с базой данных"));
    return false;
}

bool TForm_Report::event(QEvent* event) {
    // Notices sent to the window are taken and left without effect.
    if (event->type() == NoticeEvent::eventType) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TForm_Report::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Translation, colours and script functions all go through data_, so an unconnected window is
    // shown plain.
    if (!data_)
        return;
    if (!translated_) {
        // The window's texts in the user's language, once, as the suite's other windows do.
        translated_ = true;
        TmLang langer;
        langer.DataSet = &data_->Q_Var;
        langer.LoadLanguage(this, ReadLangID(), QStringLiteral("Справочники"));
    }
    // Unlike the translation, the colours are applied again at each showing. A database error here
    // costs only the colours: the message is shown and the functions are still registered.
    try {
        ApplyColorScheme(data_->Q_Var, Srm, TColorSchemeKind::Form, Panel_TOOL, nullptr);
    } catch (const db::DbException& e) {
        showError(this, e.error().text());
    }
    registerFunctions();
}

void TForm_Report::registerFunctions() {
    data_->attach(*FR_Report);
}

void TForm_Report::wheelEvent(QWheelEvent* event) {
    if (auto* area = frxPreview1->findChild<QAbstractScrollArea*>()) {
        QScrollBar* bar = area->verticalScrollBar();
        // Rolling the wheel away from the user gives a positive delta and must scroll up, hence
        // the subtraction: a usual notch of 120 moves the bar from 300 to 180. QScrollBar keeps
        // the value within its range.
        bar->setValue(bar->value() - event->angleDelta().y());
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// Has to run before prepare(), so that the template's scripts find the values; without Srm,
// ReportConnection is given an empty string.
void TForm_Report::setVariables() {
    // The connection text without anything beyond where and as whom to connect.
    FR_Report->setVariable(QStringLiteral("Var_2"),
                           Variant(ReportConnection(Srm ? Srm->ConnectSql.toString() : QString())));
    FR_Report->setVariable(QStringLiteral("Var_3"), SectionID);
}

bool TForm_Report::LoadReport() {
    release(Btn_Load);
    if (!ready())
        return false;
    // The wait cursor while the database works; a message box after it shows the normal one.
    auto busy = std::make_optional<BusyCursor>();
    try {
        template_ = SectionTemplate(data_->Q_Var, SectionID);
    } catch (const db::DbException& e) {
        // The cursor is released before each message box in this method, since the box blocks and
        // the wait cursor would otherwise stay over it.
        busy.reset();
        showError(this, e.error().text());
        return false;
    }
    // The old state is dropped before reading, so that when the read or the parse fails,
    // loadedFrom_ stays None and DesignReport refuses to open.
    FR_Report->clear();
    tag_ = 0;
    loadedFrom_ = TemplateSource::None;
    setVariables();
    const LoadedTemplate loaded = ReadTemplate(data_->Sql_Help, template_);
    if (loaded.Source == TemplateSource::None) {
        busy.reset();
        showInfo(this, loaded.Error);
        return false;
    }
    QString error;
    std::optional<report::Template> parsed = report::Template::parse(loaded.Bytes, &error);
    if (!parsed) {
        busy.reset();
        showError(this, QStringLiteral("Шаблон отчета «%1» не прочитан: %2").arg(template_.key(), error));
        return false;
    }
    // The Tag attribute of the template's root is read before the move below empties parsed. An
    // absent or non-numeric value gives 0; SaveTemplate looks for 1.
    tag_ = parsed->root.attribute(QStringLiteral("Tag")).toInt();
    FR_Report->setTemplate(std::move(*parsed));
    // Set before prepare(), so a template that parses but fails to build can still be opened in
    // the designer and corrected.
    loadedFrom_ = loaded.Source;
    std::optional<report::PreparedReport> prepared = FR_Report->prepare(&error);
    busy.reset();
    if (!prepared) {
        showError(this, QStringLiteral("Отчет «%1»: %2").arg(template_.Name, error));
        return false;
    }
    frxPreview1->setReport(*prepared);
    frxPreview1->setFocus();
    return true;
}

void TForm_Report::PrintReport() {
    release(Btn_Prn);
    // The preview's page count, not loadedFrom_, decides here: a template may be loaded without
    // having produced any pages.
    if (frxPreview1->pageCount() == 0) {
        showInfo(this, notPrepared);
        return;
    }
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

// Prints the previewed pages to a printer that is already set up, without asking anything;
// PrintReport adds the dialog.
bool TForm_Report::PrintTo(QPrinter& printer) {
    QString error;
    if (frxPreview1->report().print(printer, &error))
        return true;
    showError(this, QStringLiteral("Отчет не напечатан: %1").arg(error));
    return false;
}

void TForm_Report::ExportReport(ExportKind kind) {
    if (frxPreview1->pageCount() == 0) {
        showInfo(this, notPrepared);
        return;
    }
    const QString filters[] = {QStringLiteral("Excel (*.xlsx)"), QStringLiteral("RTF (*.rtf)"),
                               QStringLiteral("PDF (*.pdf)")};
    // The array is indexed by the enum's value, so its order has to match the declaration of
    // ExportKind.
    const QString path = saveAsker(filters[int(kind)]);
    if (!path.isEmpty())
        ExportTo(kind, path);
}

// Writes the previewed pages to a known path. All three writers report through the same error
// string, so one message below serves every format.
bool TForm_Report::ExportTo(ExportKind kind, const QString& path) {
    QString error;
    const report::PreparedReport& report = frxPreview1->report();
    bool written = false;
    switch (kind) {
    case ExportKind::Pdf:
        written = report.exportPdf(path, &error);
        break;
    case ExportKind::Excel:
        written = report.exportXlsx(path, &error);
        break;
    case ExportKind::Rtf:
        written = WriteRtf(report, path, error);
        break;
    }
    if (!written)
        showError(this, QStringLiteral("Файл «%1» не записан: %2").arg(path, error));
    return written;
}

void TForm_Report::ZoomBy(double delta) {
    frxPreview1->setZoom(frxPreview1->zoom() + delta);
    // The sign of the step tells which button was pressed: 0.05 comes from Btn_More, -0.05 from
    // Btn_Less.
    release(delta > 0 ? Btn_More : Btn_Less);
}

void TForm_Report::OpenInReportProgram() {
    if (!ready())
        return;
    // The name is resolved afresh from the section, so this works without a prior LoadReport. One
    // try block covers the lookup, the parameters and the start, as each is given the query.
    try {
        template_ = SectionTemplate(data_->Q_Var, SectionID);
        if (template_.Name.isEmpty())
            return;
        if (template_.Refused) {
            showInfo(this, template_.refusedText());
            return;
        }
        QStringList list = ReportParams(data_->Q_Var, Variant(template_.Name));
        // The section's ID goes in last, after the parameters found for the template name.
        list << SectionID.toString();
        ReportRun(data_->Q_Var, list, Srm);
    } catch (const db::DbException& e) {
        showError(this, e.error().text());
    }
}

void TForm_Report::DesignReport() {
    // None means that nothing has been loaded yet or that the last load failed before the engine
    // received a template.
    if (loadedFrom_ == TemplateSource::None) {
        showInfo(this, QStringLiteral("Сначала загрузите отчет кнопкой «Загрузить»"));
        return;
    }
    QWidget dialog(this, Qt::Dialog);
    dialog.setWindowTitle(QStringLiteral("Дизайнер отчета: %1").arg(template_.Name));
    // expandedTo takes the larger of each dimension: a window of 884 by 518 gives a dialog of 900
    // by 600, a larger window gives one of its own size.
    dialog.resize(size().expandedTo(QSize(900, 600)));
    auto* layout = new QVBoxLayout(&dialog);
    // The designer edits the window's own engine rather than a copy. It belongs to the dialog,
    // which lives on the stack, so both are gone when this method returns.
    auto* designer = new report::ReportDesigner(*FR_Report, &dialog);
    designer->setObjectName(QStringLiteral("FR_Designer"));
    layout->addWidget(designer);
    // Saving may happen several times while the dialog is open, each time through SaveTemplate;
    // closing the dialog does not save by itself.
    connect(designer, &report::ReportDesigner::saveRequested, this,
            [this](const QByteArray& xml) { SaveTemplate(xml); });
    runModal(&dialog);
    QString error;
    // The report is built again whether or not anything was saved, so the preview follows the
    // engine's current template. If that fails, the preview keeps its earlier pages.
    if (std::optional<report::PreparedReport> prepared = FR_Report->prepare(&error))
        frxPreview1->setReport(*prepared);
    else
        showError(this, QStringLiteral("Отчет «%1»: %2").arg(template_.Name, error));
}

bool TForm_Report::SaveTemplate(const QByteArray& xml) {
    if (!ready() || template_.Refused)
        return false;
    // Back to where the template was read from: the table is read first, so an edit saved only to the
    // file would never be seen again while the row exists.
    if (tag_ == 1 || loadedFrom_ == TemplateSource::Table) {
        // A template with Tag 1 goes to the table even when it came from a file; from then on
        // ReadTemplate finds the row first and no longer reaches that file.
        if (StoreTemplate(data_->Sql_Help, template_.key(), xml, QDateTime::currentDateTime()))
            return true;
        showError(this, data_->Sql_Help.lastError().text());
        return false;
    }
    QString error;
    // Reached only for a template without Tag 1 that was not read from the table, so it is written
    // to the path that TemplateOf built.
    if (WriteTemplateFile(template_.Path, xml, error))
        return true;
    showError(this, error);
    return false;
}

} // namespace zelm::ravello
