/*
 * Adds a type list and a picture to the common card frame and refills both in afterTableopen each
 * time a row is opened. A chosen type goes to the database at once through C_TypeCloseUp, apart
 * from the saving of the row. The picture is changed in a separate dialog and read again
 * afterwards. Its bytes stay in picture_, so a resize scales them anew without a query.
 */
#include "U_Form_GROUP.h"

#include "platform/Dialogs.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace zelm::qiv {

namespace {
const QString pictureName = QStringLiteral("1");
const QString typeAttribute = QStringLiteral("TYPEGOODS");

CardOptions groupOptions() {
    CardOptions o;
    o.starKey = false;
    o.postOnCodeExit = false;
    o.closeMode = CloseMode::Post;
    return o;
}
} // namespace

TCardForm* newForm_GROUP() {
    return new TForm_GROUP;
}

TForm_GROUP::TForm_GROUP() : TCardForm(groupOptions()) {
    setObjectName(QStringLiteral("TForm_GROUP"));
    resize(620, 240);
}

void TForm_GROUP::buildCard() {
    QWidget* page = C_Code->parentWidget();
    C_Type = new QComboBox(page);
    C_Type->setObjectName(QStringLiteral("C_Type"));
    addField(QStringLiteral("Тип"), C_Type, 1, 0, 2);
    C_Pic = new QLabel(page);
    C_Pic->setObjectName(QStringLiteral("C_Pic"));
    C_Pic->setMinimumSize(140, 140);
    C_Pic->setAlignment(Qt::AlignCenter);
    C_Pic->setFrameShape(QFrame::StyledPanel);
    C_Pic->setToolTip(QStringLiteral("Двойной щелчок — изменить рисунок"));
    fieldGrid()->addWidget(C_Pic, 0, 4, 6, 1);
    fieldGrid()->setRowStretch(5, 1);
    // The list has to be filled before afterTableopen runs, because selectStoredType looks the
    // stored code up among its items.
    FillClassCombo(Q_Var(), C_Type, typeAttribute, false);
    // activated fires on the user's choice only, so the setCurrentIndex calls in selectStoredType
    // do not write the type back.
    connect(C_Type, &QComboBox::activated, this, &TForm_GROUP::C_TypeCloseUp);
}

void TForm_GROUP::afterTableopen() {
    if (!C_Type)
        return;
    selectStoredType();
    try {
        picture_ = picture();
    } catch (const db::DbException& e) {
        // Without this a failed read would leave the previous group's picture on the card.
        picture_.clear();
        showInfo(this, SqlErrorText(e.error(), QString()));
    }
    showPicture();
}

void TForm_GROUP::selectStoredType() {
    C_Type->setEnabled(!PP->RowGuid.isBlank());
    if (PP->RowGuid.isBlank()) {
        C_Type->setCurrentIndex(-1);
        return;
    }
    // The attribute holds the type's code, not its position, so the code is turned into a list
    // index here.
    const Variant stored = ReadIvl(Q_Var(), PP->RowGuid, Variant(typeAttribute));
    C_Type->setCurrentIndex(ComboCodeIndex(C_Type, stored));
}

void TForm_GROUP::C_TypeCloseUp() {
    const TZat* item = ComboItemZat(C_Type, C_Type->currentIndex());
    if (!item || PP->RowGuid.isBlank())
        return;
    bool number = false;
    // The attribute is an integer: code " 12 " is stored as 12, while "A1" is refused and the list
    // returns to the stored type.
    const int code = item->Code().toString().trimmed().toInt(&number);
    if (!number) {
        showInfo(
            this,
            QStringLiteral("Код вида «%1» не число: вид группы не изменён.").arg(item->Code().toString()));
        selectStoredType();
        return;
    }
    try {
        WriteIvl(Q_Var(), PP->RowGuid, Variant(typeAttribute), code);
    } catch (const db::DbException& e) {
        showInfo(this, SqlErrorText(e.error(), QString()));
        selectStoredType();
    }
}

// Throws when the query fails; afterTableopen turns that into a message. No row, a null Pic and a
// blank RowGuid all give empty bytes.
QByteArray TForm_GROUP::picture() {
    if (PP->RowGuid.isBlank())
        return {};
    db::Query& q = Sql_Help();
    q.setSql(QStringLiteral("select Pic from dbo.VarPic where MasterID = $1::uuid and FieldName = $2 "
                            "order by Ord nulls first limit 1"));
    q.setParams({PP->RowGuid, Variant(pictureName)});
    if (!q.open())
        fds::raise(q.lastError());
    if (q.rowCount() == 0 || q.isNull(0))
        return {};
    // bytea comes as its "\\x..." hex text.
    return QByteArray::fromHex(q.value(0).toString().mid(2).toLatin1());
}

// Scales from the original bytes, so repeated resizing loses no quality. In a label of 140 by 140
// a picture of 200 by 100 becomes 136 by 68.
void TForm_GROUP::showPicture() {
    QPixmap pixmap;
    if (!picture_.isEmpty() && pixmap.loadFromData(picture_))
        C_Pic->setPixmap(
            pixmap.scaled(C_Pic->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        C_Pic->setPixmap(QPixmap());
}

void TForm_GROUP::C_PicDblClick() {
    if (PP->RowGuid.isBlank())
        return;
    try {
        ShowPicDialog(Q_Var(), PP->RowGuid, Variant(pictureName), Srm);
    } catch (const std::exception&) {
        // The dialog failed; the picture is read again all the same.
    }
    afterTableopen();
}

// The frame watches every event of the card, the picture's double click among them.
bool TForm_GROUP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == C_Pic && event->type() == QEvent::MouseButtonDblClick) {
        C_PicDblClick();
        return true;
    }
    return TCardForm::eventFilter(watched, event);
}

void TForm_GROUP::resizeEvent(QResizeEvent* event) {
    TCardForm::resizeEvent(event);
    // A resize can arrive before buildCard has made the label.
    if (C_Pic)
        showPicture();
}

} // namespace zelm::qiv
