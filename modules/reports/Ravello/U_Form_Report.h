#pragma once

// The report window: a report section's template loaded, run over the data side, shown, printed,
// exported, designed and handed to the report program.

#include "ReportStore.h"
#include "runtime/ZelmVar.h"

#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QPrinter;

namespace zelm {
class TmBtn;
namespace db {
class Connection;
}
namespace report {
class ReportEngine;
class ReportPreview;
} // namespace report
} // namespace zelm

namespace zelm::ravello {

class ReportData;

enum class ExportKind { Excel, Rtf, Pdf };

class TForm_Report : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Report(QWidget* parent = nullptr);
    ~TForm_Report() override;

    // Kept from the call that made the window.
    VarSrm* Srm = nullptr;
    Variant SectionID;
    int FrmHandle = 0;

    // The window's queries run on the caller's connection; it never opens one of its own.
    void connectTo(db::Connection* connection);

    // Btn_Load: finds and loads the section's template, runs it and shows the pages. A problem is told in
    // the information box and answers false; the pages shown before stay.
    bool LoadReport();
    // Btn_Prn with the print dialog; PrintTo prints without it.
    void PrintReport();
    bool PrintTo(QPrinter& printer);
    // The export menu's items: the file is asked through saveAsker. ExportTo writes it.
    void ExportReport(ExportKind kind);
    bool ExportTo(ExportKind kind, const QString& path);
    void ZoomBy(double delta);
    // Btn_Parament: the section's template in the report program.
    void OpenInReportProgram();
    // The preview's edit button: the designer over the loaded template, modal. Saving goes where the
    // template came from (SaveTemplate); the pages are made again when the designer closes.
    void DesignReport();
    bool SaveTemplate(const QByteArray& xml);

    // Answers the file to export to (empty: cancelled), given the file filter.
    std::function<QString(const QString& filter)> saveAsker;

    ReportData* data() const { return data_.get(); }
    report::ReportEngine& engine() const { return *FR_Report; }
    report::ReportPreview* preview() const { return frxPreview1; }
    const TemplateRef& templateRef() const { return template_; }
    TemplateSource loadedFrom() const { return loadedFrom_; }

    QWidget* Panel_TOOL = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Prn = nullptr;
    TmBtn* Btn_ATT = nullptr;
    TmBtn* Btn_More = nullptr;
    TmBtn* Btn_Less = nullptr;
    TmBtn* Btn_Parament = nullptr;
    TmBtn* Btn_Edit = nullptr;
    QMenu* P_Export = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool translated_ = false;
    void buildUi();
    bool ready();
    void registerFunctions();
    void setVariables();

    std::unique_ptr<report::ReportEngine> FR_Report;
    report::ReportPreview* frxPreview1 = nullptr;
    std::unique_ptr<ReportData> data_;
    TemplateRef template_;
    TemplateSource loadedFrom_ = TemplateSource::None;
    int tag_ = 0;
};

} // namespace zelm::ravello
