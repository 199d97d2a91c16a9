#pragma once

// The clipboard import: tab-separated text from the clipboard into a grid, its columns named after what
// they hold by the captions, and the rows written to the database in one transaction.

#include "ImportFields.h"
#include "ImportWriter.h"
#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class QMenu;
class QProgressDialog;
class QTableView;

namespace zelm::fennick {

class ImportModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void load(const QList<QStringList>& table, const QStringList& names);
    void setCaption(int column, const QString& caption);
    void removeRowsAt(QList<int> rows);
    const QStringList& captions() const { return captions_; }
    const QList<QStringList>& cells() const { return cells_; }
    const QList<int>& lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(cells_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(captions_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList captions_;
    QList<QStringList> cells_;
    QList<int> lines_;
};

class TImpForm : public TModuleForm {
    Q_OBJECT
public:
    explicit TImpForm(db::Connection& connection);

    Variant CodeID;
    db::Dataset* Q_Doc = nullptr;

    void formShow();
    // The text as the clipboard would give it.
    void loadText(const QString& text);
    void Btn_LoadClick();
    void Btn_DelClick();
    // Checks the rows, asks about the bad ones and the missing photos, writes the good ones in one
    // transaction. Answers the number of rows written (0 when the user stopped or nothing was written).
    int Btn_OptionClick();

    const ImportTarget& target() const { return target_; }
    ImportModel* model() const { return model_; }
    QMenu* titleMenu() const { return P_Title; }
    QTableView* grid() const { return Tree; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TreeColumnHeaderClick(int column);
    QString say(const char* text);
    std::unique_ptr<QProgressDialog> progressWindow(const char* text, int rows, bool* stop);
    std::optional<QList<ImportProblem>> checkRows(ImportWriter& writer, const QList<ImportRow>& rows);
    bool acceptGoodRows(const QList<ImportProblem>& problems, QList<ImportRow>& rows);
    void askPhotos(ImportWriter& writer, QList<ImportRow>& rows);
    QString choosePhoto(const QString& missing);
    int writeRows(ImportWriter& writer, const QList<ImportRow>& rows);
    QDate workingDate() const;
    void fitColumn(int column);

    db::Query Q_Var;
    ImportTarget target_;
    bool shown_ = false;
    int column_ = -1;
    ImportModel* model_ = nullptr;
    QTableView* Tree = nullptr;
    QMenu* P_Title = nullptr;
};

} // namespace zelm::fennick
