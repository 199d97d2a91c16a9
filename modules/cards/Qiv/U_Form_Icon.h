#pragma once

// The card of a button picture (an ICON object): code and name, and the picture itself, kept as the
// file's bytes in the object's VarPic row "0": loaded from a file, shown, saved to a file, deleted.

#include "TCardForm.h"

#include <QByteArray>

class QComboBox;
class QLabel;

namespace zelm::qiv {

class TForm_Icon : public TCardForm {
    Q_OBJECT
public:
    TForm_Icon();

    // The object row again (previous, next), and its picture with it.
    void ObjectOpen();
    // The picture row again: the picture, its kind and the buttons that need one.
    void ImageOpen();

    // Btn_Foto: the open dialog, then loadFile.
    void Btn_FotoClick();
    // Stores the file as the picture (replacing the one there); a file that is no picture of the four
    // kinds, or too large, is refused with a message and nothing is written. False then.
    bool loadFile(const QString& path);
    // Btn_CopyBuffer: the save dialog, then saveFile.
    void Btn_CopyBufferClick();
    // Writes the picture to the file in its own kind; false for none or an unknown kind.
    bool saveFile(const QString& path);
    // Btn_DeleteFoto: after the question.
    void Btn_DeleteFotoClick();

    QWidget* Panel_Pic = nullptr;
    QWidget* Panel_PicTool = nullptr;
    TmBtn* Btn_Foto = nullptr;
    TmBtn* Btn_CopyBuffer = nullptr;
    TmBtn* Btn_DeleteFoto = nullptr;
    QComboBox* C_TypeFile = nullptr;
    QLabel* C_Pic = nullptr;

    const QByteArray& picture() const { return picture_; }

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();
    bool readPicture();

    QByteArray picture_;
    QString pictureRow_;
};

} // namespace zelm::qiv
