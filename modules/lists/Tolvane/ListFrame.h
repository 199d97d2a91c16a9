#pragma once

// What the document list window and the related-document window share: the tree of kinds on the left,
// the tool strip with the period, and the list of the selected kind read a page at a time.

#include "KindChoice.h"
#include "ListSql.h"

#include "runtime/TModuleForm.h"

#include <QHash>
#include <memory>

class QDateEdit;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TmBtn;
class TmGrid;
class TmPeriod;
namespace db {
class Dataset;
class Query;
} // namespace db
} // namespace zelm

namespace zelm::tolvane {

struct NewDocument;

class TListFrame : public TModuleForm {
    Q_OBJECT
public:
    static constexpr int ListPageRows = 500;

    explicit TListFrame(const char* objectName);
    ~TListFrame() override;

    // Connects the queries to the caller's connection; false without one.
    bool attach(db::Connection* connection);

    // Builds the tree and loads the first list: what the window does as it shows.
    virtual void FormShow() = 0;
    // Loads the list of the current kind for the period of the pickers.
    void Btn_LoadClick();
    virtual void Select() = 0;
    // A new document of the current kind, opened in its module.
    void NewDocument();
    // Opens the current document in the module of its kind.
    void OpenCurrent();
    // The text a modal export answers: empty when left with the exit button, "-" with no document to
    // choose, else the current document's RowGuid.
    QString ResultText() const;

    db::Dataset* Q_Doc() const { return qDoc_.get(); }
    db::Query* Q_Var() const { return qVar_.get(); }
    // The current document's field; Null without one.
    Variant current(const QString& field) const;

    QString P = QStringLiteral("Документы");
    bool ResClose = false;
    QString CurrentKind;
    int CurrentType = 0;
    QString HeaderTable;
    Variant UserID; // the USERS object of the caller's login

    QLabel* L_Title;
    QTreeWidget* Tree;
    TmBtn *Btn_Load, *Btn_Ins, *Btn_Del, *Btn_Select, *Btn_Exit;
    QDateEdit *Date_1, *Date_2;
    TmPeriod* Period_Doc;
    TmGrid* Grid;

    qint64 onNotice(int wParam, qint64 lParam) override;

protected:
    // The context of the list to load: filters, variant and the caller's facts.
    virtual ListContext listContext() = 0;
    // The fields of a new document beyond the kind's defaults.
    virtual void newDocumentFields(struct NewDocument& d) = 0; // NOLINT
    // Asked before a new document is created: the contract whose lines it takes, Null for none.
    virtual Variant contractToImport() { return Variant::null(); }
    // The integer attributes that keep the window's size.
    virtual QString heightKey() const = 0;
    virtual QString widthKey() const = 0;

    void prepareWindow();
    void fillTree(const QList<ListKind>& kinds, bool translate, int image);
    void selectFirstKind();
    void TreeChange(QTreeWidgetItem* node);
    void loadList(const Variant& contrId, bool useContr);
    QDate workingDate() const;
    QString translated(const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void createColumns(const QList<ListColumn>& columns, bool generic);
    QString layoutSection() const;

    std::unique_ptr<db::Query> qVar_;
    std::unique_ptr<db::Dataset> qDoc_;
    QHash<QString, QString> translations_;
    bool loadingColumns_ = false;
    bool shown_ = false;
};

} // namespace zelm::tolvane
