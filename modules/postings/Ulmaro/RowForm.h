#pragma once

// The frame of the row dialogs that edit one row of one table through editors bound to its fields: the
// row query, the scratch and help queries, the editors and their pickers, the tool bar with save and exit,
// typed values checked by the field's kind, and the keys (Enter and Ctrl+arrows move, Home closes).
// A save writes the row in one statement; a refusal of the server is shown and the row stays in edit.

#include "FieldEdit.h"
#include "KeyedForm.h"

#include <QMap>
#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace zelm::db {
class Dataset;
class Query;
} // namespace zelm::db

namespace zelm::ulmaro {

class RowForm : public KeyedForm {
public:
    RowForm(const QString& className, const QString& caption);
    ~RowForm() override;

    bool prepare() override;

    // The row: closed when DocID of the record is Null, else the row it names.
    virtual void TableOpen();
    // Writes a typed value into the row (edit state first) and runs the rules its change sets off. False
    // when the row is not open, the editor is read-only or the text is no value of the field.
    bool setFieldText(const QString& field, const QString& text) override;
    // Posts the row when it is being edited; false after a refusal (shown).
    bool save();

    db::Dataset& row() { return *Q_Action; }
    bool hasRow() const;
    bool isEditing() const;
    Variant value(const QString& field);
    void setValue(const QString& field, const Variant& value);
    // The row into edit state (nothing without a row).
    bool editRow();
    // Shows the row's values in the editors again.
    void refresh();

protected:
    // What the form selects (one parameter: the key), and how a post of the row is written.
    virtual QString rowSql() const = 0;
    virtual Variant rowKey() const;
    virtual void configureRow(db::Dataset& ds) = 0;
    // The change of a field; the rules of the dialog.
    virtual void fieldChanged(const QString& field) { (void)field; }
    // Called after the row was opened or re-read, to fill what the editors show besides fields.
    virtual void rowShown() {}
    // Texts shown for fields that are not the row's (titles); nothing when the field is the row's own.
    virtual std::optional<QString> shownText(const QString& field) {
        (void)field;
        return std::nullopt;
    }

    // Building: a labelled editor of a field at the grid's place; a picker button when `pick` is given.
    FieldEdit* addEditor(QGridLayout* grid, int row, int column, const QString& caption, const QString& name,
                         const QString& field, std::function<void()> pick = {}, bool readOnly = false);
    QLabel* addTitle(QGridLayout* grid, int row, int column, const QString& name, int span = 1);
    QPushButton* addButton(const QString& caption, const QString& name, std::function<void()> act);
    // A number shown with at least two and at most `places` decimals.
    void setNumberFormat(const QString& field, int places);

    void showEvent(QShowEvent* event) override;
    bool rowOpen() const override { return hasRow(); }
    // The events of the row query, for dialogs that add to them.
    virtual void afterPost() {}

    std::unique_ptr<db::Query> Q_Var;
    std::unique_ptr<db::Query> Sql_Help;
    std::unique_ptr<db::Dataset> Q_Action;
    QWidget* Body = nullptr;
    QWidget* ToolAction = nullptr;
    QPushButton* Btn_Save = nullptr;
    QPushButton* Btn_Exit = nullptr;
    int requestCode_ = 0;
    // The row query opens also for a Null key (no row), so that a new row can be appended to it.
    bool openWithoutKey_ = false;

private:
    void updateButtons();

    bool shown_ = false;
    QMap<QString, FieldEdit*> editors_;
    QMap<QString, int> places_;
};

} // namespace zelm::ulmaro
