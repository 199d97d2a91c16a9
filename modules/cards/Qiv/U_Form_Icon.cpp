/*
 * Shows the picture of an ICON object and lets the user load it from a file, save it to a file or
 * delete it. readPicture is the one place that reads it: pictureRow_ gets the row's key and
 * picture_ the bytes, and the buttons, the type box and the display follow from these two. After a
 * load or a delete, ImageOpen reads the database again, so the card shows what is really stored. A
 * file is checked in full before the object is saved or its picture replaced.
 */
#include "U_Form_Icon.h"

#include "CardWidgets.h"
#include "IconPicture.h"
#include "controls/ColorScheme.h"
#include "controls/F_Pic.h"
#include "controls/mBtn.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

// The attribute name of a button picture.
const QString picName = QStringLiteral("0");
// Picks a single row even when the object has several under this name. The tie is broken by
// RowGuid, so reading and replacing agree on the same row. The text is set into larger statements,
// which must keep $1 as the object and $2 as the name.
const QString firstRow =
    QStringLiteral("select p.RowGuid from dbo.VarPic p where p.MasterID = $1::uuid and "
                   "p.FieldName = $2::text::citext order by p.Ord nulls first, p.RowGuid "
                   "limit 1");

CardOptions iconOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("ICON");
    o.starKey = false;
    o.postOnEnter = false;
    o.postOnCodeExit = false;
    o.prevNextAlways = true;
    o.closeMode = CloseMode::Ask;
    return o;
}

} // namespace

TCardForm* newForm_Icon() {
    return new TForm_Icon;
}

TForm_Icon::TForm_Icon() : TCardForm(iconOptions()) {
    setObjectName(QStringLiteral("TForm_Icon"));
    resize(520, 460);
}

void TForm_Icon::buildCard() {
    C_Code->setToolTip(QStringLiteral("Порядковый номер строки"));

    Panel_Pic = new QWidget(C_Code->parentWidget());
    Panel_Pic->setObjectName(QStringLiteral("Panel_Pic"));
    auto* column = new QVBoxLayout(Panel_Pic);
    column->setContentsMargins(0, 6, 0, 0);
    auto* bar = Panel_PicTool = new QWidget(Panel_Pic);
    bar->setObjectName(QStringLiteral("Panel_PicTool"));
    bar->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(bar);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(6);
    Btn_Foto = addToolButton(bar, "Btn_Foto", QStringLiteral("Загрузить"));
    Btn_Foto->setToolTip(QStringLiteral("Открыть фото для загрузки"));
    auto* typeLabel = new QLabel(QStringLiteral("Тип файла"), bar);
    tools->addWidget(typeLabel);
    C_TypeFile = new QComboBox(bar);
    C_TypeFile->setObjectName(QStringLiteral("C_TypeFile"));
    // The texts must match what pictureKind returns, because ImageOpen finds the entry by its
    // text. The empty entry stands for no known kind.
    C_TypeFile->addItems({QString(), QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG"),
                          QStringLiteral("ICO")});
    // It only shows the kind of the stored picture.
    C_TypeFile->setEnabled(false);
    C_TypeFile->setMinimumWidth(70);
    tools->addWidget(C_TypeFile);
    Btn_CopyBuffer = addToolButton(bar, "Btn_CopyBuffer", QStringLiteral("Сохранить фото в файле"));
    Btn_CopyBuffer->setToolTip(QStringLiteral("Сохранить в файле"));
    Btn_DeleteFoto = addToolButton(bar, "Btn_DeleteFoto", QStringLiteral("Удалить фото"));
    Btn_DeleteFoto->setToolTip(QStringLiteral("Удалить фото"));
    tools->addStretch(1);
    for (TmBtn* b : {Btn_Foto, Btn_CopyBuffer, Btn_DeleteFoto})
        b->setFocusPolicy(Qt::NoFocus);
    column->addWidget(bar);

    C_Pic = new QLabel(Panel_Pic);
    C_Pic->setObjectName(QStringLiteral("C_Pic"));
    C_Pic->setAlignment(Qt::AlignCenter);
    C_Pic->setMinimumSize(160, 160);
    // A label normally asks for the size of its pixmap. Ignoring that keeps a large picture from
    // pushing the layout apart and lets the label shrink again with the window.
    C_Pic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    C_Pic->setFrameShape(QFrame::StyledPanel);
    column->addWidget(C_Pic, 1);
    bodyLayout()->addWidget(Panel_Pic, 1);

    connect(Btn_Foto, &QToolButton::clicked, this, &TForm_Icon::Btn_FotoClick);
    connect(Btn_CopyBuffer, &QToolButton::clicked, this, &TForm_Icon::Btn_CopyBufferClick);
    connect(Btn_DeleteFoto, &QToolButton::clicked, this, &TForm_Icon::Btn_DeleteFotoClick);
}

void TForm_Icon::cardShown() {
    try {
        // Both bars dressed alike; the frame has dressed Btn_Prev by now.
        ApplyColorScheme(Q_Var(), Srm, TColorSchemeKind::Qiv, Panel_PicTool, Btn_Prev);
        LoadBtnIcon(Q_Var(), Btn_Foto, QStringLiteral("LOAD"), 80);
        // With a glyph loaded the caption is dropped; without one the text stays, so the button is
        // not left blank.
        if (!Btn_Foto->Glyph.isNull())
            Btn_Foto->setText(QString());
        fitCaption(Btn_CopyBuffer);
        fitCaption(Btn_DeleteFoto);
    } catch (const db::DbException& e) {
        showInfo(nullptr, SqlErrorText(e.error(), QString()));
    }
}

void TForm_Icon::afterTableopen() {
    // The caption stays the card's own.
    setWindowTitle(QStringLiteral("Иконка"));
    ImageOpen();
}

void TForm_Icon::ObjectOpen() {
    Tableopen();
}

// Clears both fields first, so after a failure nothing of the previous object remains. Returns
// false only when the database fails; a blank RowGuid or a missing row is a valid empty result.
bool TForm_Icon::readPicture() {
    picture_.clear();
    pictureRow_.clear();
    if (PP->RowGuid.isBlank())
        return true;
    try {
        db::Query& q = Q_Var();
        q.setSql(QStringLiteral("select p.RowGuid::text, p.Pic from dbo.VarPic p where p.RowGuid = (%1)")
                     .arg(firstRow));
        q.setParams({PP->RowGuid, Variant(picName)});
        if (!q.open())
            fds::raise(q.lastError());
        if (q.rowCount() > 0) {
            // Set even when Pic is null. A row without usable bytes thus differs from no row at
            // all, and showPicture words its message by that.
            pictureRow_ = q.value(0).toString();
            // bytea arrives as hex text behind a two character prefix: \x8950 becomes the bytes 89
            // 50.
            if (!q.isNull(1))
                picture_ = QByteArray::fromHex(q.value(1).toString().mid(2).toLatin1());
        }
        q.close();
        return true;
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        return false;
    }
}

void TForm_Icon::ImageOpen() {
    readPicture();
    // Goes by the row and not by the bytes, so a stored picture that cannot be read can still be
    // deleted.
    const bool present = !pictureRow_.isEmpty();
    if (present)
        C_TypeFile->setCurrentIndex(C_TypeFile->findText(pictureKind(picture_)));
    Btn_CopyBuffer->setEnabled(present);
    Btn_DeleteFoto->setEnabled(present);
    // Needs only a RowGuid, as loadFile saves a new object itself before it stores the picture.
    Btn_Foto->setEnabled(!PP->RowGuid.isBlank());
    showPicture();
}

void TForm_Icon::showPicture() {
    QPixmap pixmap;
    if (picture_.isEmpty() || !pixmap.loadFromData(picture_)) {
        C_Pic->setPixmap(QPixmap());
        // Must follow setPixmap, because a QLabel holds either a pixmap or a text and setting one
        // removes the other.
        C_Pic->setText(pictureRow_.isEmpty() ? QStringLiteral("Нет изображения")
                                             : QStringLiteral("Сохранённые данные не являются изображением"));
        return;
    }
    C_Pic->setText(QString());
    const QSize room = C_Pic->contentsRect().size();
    // A picture larger than the label in either direction is shrunk smoothly. A smaller one is
    // enlarged without smoothing, so its pixels stay sharp: 16 by 16 in a room of 320 by 200
    // becomes 200 by 200.
    C_Pic->setPixmap(pixmap.size().width() > room.width() || pixmap.size().height() > room.height()
                         ? pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : pixmap.scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void TForm_Icon::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    if (C_Pic)
        showPicture();
}

void TForm_Icon::Btn_FotoClick() {
    const QString path = SelectOpenFile(QStringLiteral("jpg,bmp,png,ico (*.jpg *.bmp *.ico *.png)"));
    if (!path.isEmpty())
        loadFile(path);
}

// Returns true only once the picture is stored. The file checks come before saveRow, so a file
// that is refused does not cause a new object to be saved.
bool TForm_Icon::loadFile(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile()) {
        showError(this, QStringLiteral("Файл «%1» не найден").arg(path));
        return false;
    }
    // Too large a file is not read at all.
    if (info.size() > maxIconBytes) {
        showError(this, iconTooLarge(name));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(this, QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(name, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The check answers with the message to show; an empty one means the picture is accepted.
    if (const QString problem = iconPictureProblem(bytes, name); !problem.isEmpty()) {
        showError(this, problem);
        return false;
    }
    // The picture belongs to a stored object: a new one is saved first.
    if (!rowStored() && !saveRow())
        return false;
    // Asked again after the save, since the picture is stored under the object's RowGuid and needs
    // its row to exist.
    if (!rowStored())
        return false;
    // The update returns a row when it found a picture, and then the insert adds nothing; when it
    // returns none, the insert adds the first one. The bytes go as hex text, so 89 50 is sent as
    // \x8950.
    try {
        // Replace or add in one statement: the object never holds a second picture by accident.
        fds::execStatement(
            Q_Var(),
            QStringLiteral("with changed as (update dbo.VarPic set Pic = $3::bytea where RowGuid = (%1) "
                           "returning 1) insert into dbo.VarPic (MasterID, FieldName, Pic) select $1::uuid, "
                           "$2::text, $3::bytea where not exists (select 1 from changed)")
                .arg(firstRow),
            {PP->RowGuid, Variant(picName), Variant(QString::fromLatin1("\\x" + bytes.toHex()))});
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        // The old picture is read back, so the display still matches the database after the
        // failure.
        ImageOpen();
        return false;
    }
    ImageOpen();
    return true;
}

void TForm_Icon::Btn_CopyBufferClick() {
    // Read again because the picture may have changed since the card was opened. Without a row or
    // a known kind there is no file type to offer, and nothing happens.
    readPicture();
    const QString kind = pictureKind(picture_);
    if (pictureRow_.isEmpty() || kind.isEmpty())
        return;
    const QString suffix = kind.toLower();
    // The kind gives both filter and suffix: JPG leads to "jpg (*.jpg)" and "jpg". The object's
    // code is offered as the file name.
    const QString path =
        SelectSaveFile(C_Code->text().trimmed(), QStringLiteral("%1 (*.%1)").arg(suffix), suffix);
    if (!path.isEmpty())
        saveFile(path);
}

// Reads the picture itself, so it can be called without Btn_CopyBufferClick before it. Returns
// true only when all bytes were written.
bool TForm_Icon::saveFile(const QString& path) {
    readPicture();
    if (pictureRow_.isEmpty() || pictureKind(picture_).isEmpty())
        return false;
    // Decoded as a test before the file is opened, because Truncate would already have emptied an
    // existing file at that path.
    if (QImage::fromData(picture_, pictureFormat(picture_).constData()).isNull()) {
        showError(this, QStringLiteral("Сохранённое изображение повреждено: оно не читается"));
        return false;
    }
    // The stored bytes are the picture in its own format: written as they are, nothing is lost.
    QFile file(path);
    // A short write, as on a full disk, counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(picture_) != picture_.size()) {
        showError(this, QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

void TForm_Icon::Btn_DeleteFotoClick() {
    if (pictureRow_.isEmpty())
        return;
    const QString caption = Translate(Q_Var(), LangSection, QStringLiteral("Окно потверждение"));
    const QString text =
        Translate(Q_Var(), LangSection, QStringLiteral("Вы уверены что хотите удалить фото?"));
    if (confirm(this, text, caption)) {
        try {
            // Deletes by the key remembered from the last read, so it removes the row the user was
            // looking at and not whichever is first by now.
            fds::execStatement(Q_Var(), QStringLiteral("delete from dbo.VarPic where RowGuid = $1::uuid"),
                               {Variant(pictureRow_)});
        } catch (const db::DbException& e) {
            showInfo(this, SqlErrorText(e.error(), QString()));
        }
    }
    // Runs after a refusal or a failure as well. If the object has another row under the same
    // name, that picture appears next.
    ImageOpen();
}

} // namespace zelm::qiv
