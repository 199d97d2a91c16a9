#pragma once

// The properties of one object opened through Doc_Prg: its title and its attributes. Given a class
// object (record Code "CLASS") these are the properties of a dictionary: its title and the class
// attributes registered for CLASS (DLLNAME, GROUPER, MultiLevel ...).

#include "mAttrPanel.h"

#include "runtime/TModuleForm.h"

class QLineEdit;

namespace zelm::item {

class TForm_Prop : public TModuleForm {
    Q_OBJECT
public:
    TForm_Prop();

    bool prepare() override;
    // Stores the title; the opener hears that the object was saved.
    bool saveTitle(const QString& title);

    TmAttrPanel* panel() const { return panel_; }
    QLineEdit* titleEdit() const { return C_Title; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    db::Connection* connection_ = nullptr;
    Variant owner_;
    QString storedTitle_;
    QLineEdit* C_Code = nullptr;
    QLineEdit* C_Title = nullptr;
    TmAttrPanel* panel_ = nullptr;
};

} // namespace zelm::item
