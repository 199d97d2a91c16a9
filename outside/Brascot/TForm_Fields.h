#pragma once

#include "runtime/TModuleForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zelm::db {
class Dataset;
class DatasetModel;
} // namespace zelm::db

namespace zelm::brascot {

// The field properties of a dictionary: the attribute fields registered for its class, in order,
// with an editor for the title, type and domain of the current field and a command to add a field.
class TForm_Fields : public TModuleForm {
public:
    explicit TForm_Fields(QString classCode);

    bool prepare() override;

    // Re-reads the fields and makes the named one current (the first when none is named).
    bool reload(const QString& fieldName = {});
    // The current field's properties into the editors.
    void showCurrent();
    // Stores the editors into the current field; false when nothing was stored (the reason was shown).
    bool saveCurrent();
    // Asks for the name of a new field and registers it at the end; false when none was added.
    bool addField();
    QString currentField() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillTypes(const Variant& current);

    QString classCode_;
    db::Dataset* rows_ = nullptr;
    db::DatasetModel* model_ = nullptr;
    QTableView* view_;
    QLineEdit* title_;
    QComboBox* type_;
    QLineEdit* domain_;
    QPushButton* save_;
};

} // namespace zelm::brascot
