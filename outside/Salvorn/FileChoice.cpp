#include "FileChoice.h"

#include "platform/Dialogs.h"
#include "platform/Modal.h"
#include "runtime/ZelmLibDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace zelm::salvorn {

namespace {

// Qt's own dialog run as every modal form of the suite is, so that tests can act on it.
QStringList runDialogFiles(QFileDialog& dialog) {
    KeyboardLayoutKeeper keeper;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("XML (*.xml)"));
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&dialog] { setModalResult(&dialog, 1); });
    if (runModal(&dialog) != 1)
        return {};
    return dialog.selectedFiles();
}

QString runDialog(QFileDialog& dialog) {
    return runDialogFiles(dialog).value(0);
}

} // namespace

QString chooseSaveFile(const QString& caption, const QString& proposedName) {
    QFileDialog dialog(nullptr, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The replace question goes through the suite's boxes instead of Qt's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedName);
    const QString file = runDialog(dialog);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return file;
    return confirm(nullptr, QStringLiteral("Файл «%1» уже есть. Заменить его?").arg(file)) ? file : QString();
}

QString chooseOpenFile(const QString& caption) {
    QFileDialog dialog(nullptr, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runDialog(dialog);
}

} // namespace zelm::salvorn

namespace zelm::salvorn {

QStringList chooseOpenFiles(const QString& caption) {
    QFileDialog dialog(nullptr, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return runDialogFiles(dialog);
}

} // namespace zelm::salvorn
