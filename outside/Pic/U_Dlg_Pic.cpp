/*
 * Runs the picture dialog for one owner and name. prepare() checks the input, builds the widgets
 * and reads the picture; after that the buttons load or delete it. stored_ holds the bytes last
 * read or stored, and showPicture() derives both the label and the state of the delete button from
 * it, so it has to follow every change of stored_. Loading and deleting need the query and widgets
 * that prepare() creates.
 */
#include "U_Dlg_Pic.h"

#include "F_PicStore.h"

#include "outside/common/Guarded.h"
#include "platform/Modal.h"
#include "platform/db/Query.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelm::pic {

TDlg_Pic::TDlg_Pic(const Variant& owner, const QString& name) : owner_(owner), name_(name) {
    setObjectName(QStringLiteral("TDlg_Pic"));
    setWindowTitle(QStringLiteral("Изображение"));
    resize(480, 420);
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
TDlg_Pic::~TDlg_Pic() = default;

// The checks come before any widget is built; each failed one shows its message and returns false.
bool TDlg_Pic::prepare() {
    db::Connection* connection = outside::requireConnection(this);
    if (!connection)
        return false;
    if (!outside::isGuid(owner_)) {
        showInfo(this, QStringLiteral("Не указан объект, которому принадлежит изображение"));
        return false;
    }
    if (name_.trimmed().isEmpty()) {
        showInfo(this, QStringLiteral("Не указано имя изображения"));
        return false;
    }
    q_ = std::make_unique<db::Query>(*connection);

    auto* layout = new QVBoxLayout(this);
    C_Pic = new QLabel(this);
    C_Pic->setObjectName(QStringLiteral("C_Pic"));
    C_Pic->setAlignment(Qt::AlignCenter);
    C_Pic->setMinimumSize(320, 240);
    layout->addWidget(C_Pic, 1);
    auto* buttons = new QHBoxLayout;
    auto* load = new QPushButton(QStringLiteral("Загрузить..."), this);
    load->setObjectName(QStringLiteral("Btn_Load"));
    Btn_Delete = new QPushButton(QStringLiteral("Удалить"), this);
    Btn_Delete->setObjectName(QStringLiteral("Btn_Delete"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("Btn_Close"));
    buttons->addWidget(load);
    buttons->addWidget(Btn_Delete);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(load, &QPushButton::clicked, this, &TDlg_Pic::chooseFile);
    connect(Btn_Delete, &QPushButton::clicked, this, &TDlg_Pic::deletePicture);
    connect(close, &QPushButton::clicked, this, &TDlg_Pic::closeForm);
    return reread();
}

bool TDlg_Pic::reread() {
    const bool read =
        outside::guarded(this, [&] { stored_ = readPicture(*q_, owner_, name_).value_or(QByteArray()); });
    // Runs after a failed read too; stored_ then still has its earlier bytes, and the display
    // matches them.
    showPicture();
    return read;
}

void TDlg_Pic::showPicture() {
    // Depends on the bytes and not on whether they decode, so data that is no image can still be
    // deleted.
    Btn_Delete->setEnabled(!stored_.isEmpty());
    QPixmap pixmap;
    if (stored_.isEmpty()) {
        C_Pic->setText(QStringLiteral("Нет изображения"));
    } else if (!pixmap.loadFromData(stored_)) {
        // Another program may have stored something else under this name; it is shown as such.
        C_Pic->setText(QStringLiteral("Сохранённые данные не являются изображением"));
    } else {
        // Small pictures are enlarged as well: 24 by 16 in a label of 320 by 240 becomes 320 by
        // 213.
        C_Pic->setPixmap(pixmap.scaled(C_Pic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TDlg_Pic::chooseFile() {
    QFileDialog dialog(this, QStringLiteral("Выберите изображение"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Изображения (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"),
                           QStringLiteral("Все файлы (*)")});
    // Qt's own dialog, so that it runs as every other modal form of the suite does.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // runModal reports the modal result, so accepting the chooser has to set it to 1; otherwise
    // the chosen file would be ignored.
    connect(&dialog, &QDialog::accepted, &dialog, [&dialog] { setModalResult(&dialog, 1); });
    if (runModal(&dialog) == 1 && !dialog.selectedFiles().isEmpty())
        loadFile(dialog.selectedFiles().constFirst());
}

bool TDlg_Pic::loadFile(const QString& path) {
    QByteArray bytes;
    const bool stored = outside::guarded(this, [&] {
        // Throws for an unsuitable file before storePicture is reached, so neither the row nor
        // stored_ changes.
        bytes = readPictureFile(path);
        storePicture(*q_, owner_, name_, bytes);
    });
    if (stored) {
        stored_ = bytes;
        showPicture();
    }
    return stored;
}

bool TDlg_Pic::deletePicture() {
    if (stored_.isEmpty() || !confirm(this, QStringLiteral("Удалить изображение?")))
        return false;
    // The pic:: is needed: inside the class the plain name finds the member function instead.
    if (!outside::guarded(this, [&] { pic::deletePicture(*q_, owner_, name_); }))
        return false;
    // Reads again instead of clearing stored_, since another row of the same name may now be the
    // first.
    return reread();
}

} // namespace zelm::pic
