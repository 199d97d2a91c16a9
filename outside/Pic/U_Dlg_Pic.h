#pragma once

// The picture dialog: shows the owner's picture of a name, loads a PNG or JPEG file in its place and
// deletes it. Every change is stored at once.

#include "runtime/TModuleForm.h"

#include <QByteArray>
#include <memory>

class QLabel;
class QPushButton;

namespace zelm::db {
class Query;
}

namespace zelm::pic {

class TDlg_Pic : public TModuleForm {
    Q_OBJECT
public:
    TDlg_Pic(const Variant& owner, const QString& name);
    ~TDlg_Pic() override;

    bool prepare() override;

    // Stores the picture file in place of the shown one; a file that is no picture changes nothing.
    bool loadFile(const QString& path);
    // Deletes the shown picture after the user confirmed.
    bool deletePicture();
    bool hasPicture() const { return !stored_.isEmpty(); }

private:
    void chooseFile();
    bool reread();
    void showPicture();

    Variant owner_;
    QString name_;
    std::unique_ptr<db::Query> q_;
    QByteArray stored_;
    QLabel* C_Pic = nullptr;
    QPushButton* Btn_Delete = nullptr;
};

} // namespace zelm::pic
