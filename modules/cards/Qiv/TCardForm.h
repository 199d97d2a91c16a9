#pragma once

// The frame every card of the module stands on: one row of Object for the record the caller passed
// (RowGuid, New, Code, ClassID, Mov), the tool bar with previous, next, save and attributes, the code and
// title editors, saving with the "saved" notice to the list that opened the card, stepping through that
// list, the star key, Enter and Ctrl+Q, and what closing does with unsaved changes. A card adds its own
// controls under the code and title and states where it differs through its options.

#include "DbEdit.h"
#include "runtime/TModuleForm.h"

#include <QPointer>
#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zelm {
class TmBtn;
class TmRvl;
namespace db {
class Connection;
class Dataset;
class Query;
} // namespace db
} // namespace zelm

namespace zelm::qiv {

// Which connection the card's queries run on: the host's (Ado of VarSrm) or the dataset the caller gave.
enum class CardConnection { Ado, Caller };

// What closing does with an unsaved row.
enum class CloseMode {
    PostWithTab, // the focused editor is left first (its pending edit written), then the row is posted
    Post,        // the row is posted; the focused editor is not left first
    Ask,         // the question whether to save; No closes without saving, a failed save keeps the card
};

struct CardOptions {
    QString fixedClass;              // the card's class; empty: ClassID of the record, else its Code
    bool classFromCode = true;       // with no fixed class, Code of the record serves when ClassID is empty
    bool appendOnNew = true;         // Tableopen appends the row for a record with New set
    bool starKey = true;             // "*" in the code editor puts the class's next free code
    bool postOnEnter = true;         // Enter (released) posts a pending edit and moves to the next control
    bool postOnCodeExit = true;      // leaving the code editor posts a pending edit
    bool prevNextNeedParent = false; // previous and next are also disabled when no list opened the card
    bool prevNextAlways = false;     // previous and next are never disabled
    bool ctrlWMaximises = false;
    bool ctrlDAttributes = false;
    CloseMode closeMode = CloseMode::PostWithTab;
};

class TCardForm : public TModuleForm {
    Q_OBJECT
public:
    explicit TCardForm(const CardOptions& options);
    ~TCardForm() override;

    // The caller's record (the Part's MasterID): read and written in place, never copied.
    RecDll* MasterID() const { return PP; }
    // The card's class, fixed when the card is shown.
    const QString& ClassName() const { return className_; }

    // Set by the export before the card is shown.
    CardConnection Connection = CardConnection::Ado;
    db::Connection* cardConnection() const;

    bool prepare() override;

    // The row: re-read from the record's RowGuid; with New set a row is appended with the record's Code.
    void Tableopen();
    // The row's identifier as text; empty when there is no row.
    QString rowId() const;
    bool hasRow() const;
    // The row is in the database (not a row appended and not yet saved): its attributes may be written.
    bool rowStored() const;

    // Puts the row into edit state, or inserts the row of an empty open card. False when the row is closed.
    bool editRow();
    // Stores a pending edit or insert in one transaction. A refusal is told to the user and the row stays
    // as typed; false then. True when there was nothing to store.
    bool saveRow();
    // Closing with an unsaved row: asks whether to save it. False when the save was refused (the card
    // stays open); "No" drops the edit.
    bool askToSave();
    // The star key: the next free code of the class into Code.
    void newCode();
    // Previous and next: the notice to the list, then the row the list named.
    void Btn_PrevClick();
    void Btn_NextClick();
    // The attribute window of the object (outside module Item).
    void Btn_ATTClick();

    TmBtn* Btn_Prev = nullptr;
    TmBtn* Btn_Next = nullptr;
    TmBtn* Btn_Save = nullptr;
    TmBtn* Btn_ATT = nullptr;
    QWidget* Panel_TOOL = nullptr;
    TDbEdit* C_Code = nullptr;
    TDbEdit* C_Title = nullptr;

    db::Dataset& Q_Object() { return *Q_Object_; }
    db::Query& Q_Var() { return *Q_Var_; }
    db::Query& Sql_Help() { return *Sql_Help_; }

signals:
    // The row was (re-)read: a card shows the attributes of the new row.
    void rowOpened();
    // The row was stored.
    void rowSaved();

protected:
    // The card's own controls, made once the queries exist; the row is not read yet.
    virtual void buildCard() {}
    // After the first Tableopen, when the card is about to show.
    virtual void cardShown() {}
    // After every Tableopen (also after stepping).
    virtual void afterTableopen() {}
    // The row was stored (after the notice "saved").
    virtual void afterPost() {}
    // Enter released on a control of the card; true when handled. The default posts a pending edit
    // (when the card does) and moves to the next control.
    virtual bool enterKey(QWidget* target);
    // Closing: pages and dialogs the card holds go here.
    virtual void cardClosing() {}
    // Ctrl+letter keys beyond Q, W and D; true when handled.
    virtual bool ctrlKey(int key) {
        Q_UNUSED(key);
        return false;
    }

    // Places for the card's controls: a grid under the code and title, and the whole body below it.
    QVBoxLayout* bodyLayout() const { return body_; }
    QGridLayout* fieldGrid() const { return grid_; }
    // A label over an editor in the grid at (row, column), spanning columns.
    QLabel* addField(const QString& caption, QWidget* editor, int row, int column, int span = 1);

    const CardOptions& options() const { return options_; }
    // The frame is at work on its own (closing, a key it handles): cards leave it alone.
    bool frameBusy() const { return filtering_; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void determineClass();
    void afterInsert();
    void afterEdit();
    void stepTo(CardAction action);
    bool ownsWidget(QObject* object) const;

    CardOptions options_;
    QString className_;
    std::unique_ptr<db::Dataset> Q_Object_;
    std::unique_ptr<db::Query> Q_Var_;
    std::unique_ptr<db::Query> Sql_Help_;
    QVBoxLayout* body_ = nullptr;
    QGridLayout* grid_ = nullptr;
    bool filtering_ = false;
};

} // namespace zelm::qiv
