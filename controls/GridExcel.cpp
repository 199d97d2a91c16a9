/*
 * Asks for a file name and writes a grid to it as a spreadsheet, then opens the result. Asking and
 * exporting are separate steps, so the caller checks for an empty path in between.
 */
#include "GridExcel.h"

#include "mGrid.h"
#include "platform/DesktopOpen.h"
#include "platform/Dialogs.h"
#include "platform/Modal.h"

#include <QFileDialog>

namespace zelm {

QString AskXlsxPath(QWidget* parent) {
    return AskSavePath(parent, QStringLiteral("xlsx"));
}

QString AskSavePath(QWidget* parent, const QString& suffix, const QString& fileName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // One arg call fills both places: "xlsx" gives "xlsx (*.xlsx)".
    dialog.setNameFilter(QStringLiteral("%1 (*.%1)").arg(suffix));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The result compared with 1 below is set here; any other ending counts as cancelled and gives
    // an empty path.
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&dialog] { setModalResult(&dialog, 1); });
    if (runModal(&dialog) != 1 || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool ExportGridToExcel(QWidget* parent, const TmGrid& grid, const QString& path, const QString& failureText) {
    QString error;
    if (!grid.exportXlsx(path, &error)) {
        showError(parent, failureText + u'\n' + error);
        return false;
    }
    openDocument(path); // without a spreadsheet program the file stays written, nothing to report
    return true;
}

} // namespace zelm
