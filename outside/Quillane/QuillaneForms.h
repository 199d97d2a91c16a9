#pragma once

// The report program's windows: the preview of a prepared report with printing and export, and its own
// form, the designer over the template file.

#include "ReportRunner.h"

#include <QWidget>

namespace zelm::quillane {

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    PreviewWindow(const report::PreparedReport& report, const QString& title);

private:
    void exportTo(bool pdf);
    report::ReportPreview* preview_;
};

class DesignerWindow : public QWidget {
    Q_OBJECT
public:
    explicit DesignerWindow(ReportRunner& runner);
};

// Prints on the default printer; false with the reason.
bool PrintDirect(const report::PreparedReport& report, QString& Error);

} // namespace zelm::quillane
