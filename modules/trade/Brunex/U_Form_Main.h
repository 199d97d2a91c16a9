#pragma once

// The trade window: one tab per view of sales, buyers, receipts, cash-register shifts, purchase planning,
// stock goods and reservations. The window keeps what the tabs share: the connection and its scratch
// query, the host record, the user's rights, the colour scheme, the currencies, the grid layouts, the
// spreadsheet export and the openers of documents and cards.

#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"
#include "runtime/ZelmVar.h"

#include <QDate>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;

namespace zelm {
class TmBtn;
class TmGrid;
} // namespace zelm

namespace zelm::brunex {

class TradeSheet;

class TForm_Main : public TModuleForm {
    Q_OBJECT
public:
    explicit TForm_Main(db::Connection& connection);
    ~TForm_Main() override;

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // For the tabs.
    db::Connection& conn;
    db::Query Q_Var;    // scratch query of the database routines
    db::Query Sql_Help; // auxiliary statements
    const QString P = QStringLiteral("Торговля");
    // Set by Esc; a row loop resets it before it starts and stops when it sees it.
    bool BreakFlg = false;
    Variant UserID;
    mColor Color;

    // The working date of the host record (today without one).
    QDate workingDate() const;
    // The text in the user's language, section P.
    QString text(const QString& russian);
    // Whether the settings object has the logical attribute set.
    bool setting(const char* name);
    // The tab's tool panel dressed with the scheme: its buttons, its colour and its font colour.
    void dressPanel(QWidget* panel);
    void dressGrid(TmGrid* grid);
    // The grid's layout from the grid-layout file under section, kept there as the user moves (when
    // saveMoves) and resizes columns.
    void keepLayout(TmGrid* grid, const QString& section, bool saveMoves = true);
    // The grid to a spreadsheet file the user names.
    void exportGrid(const TmGrid* grid);
    // A currency box filled with the currencies (item data: the code), hidden with its label under
    // VALUTESINGLE; the first item selected.
    void fillCurrencies(QComboBox* box, QLabel* label);
    // The document in the module its kind names; the card of an object. Modal; errors are shown.
    void openDocument(const Variant& docId, bool formAsParent);
    void openCard(const Variant& objectId, bool formAsParent);

    QTabWidget* PageControl = nullptr;
    QMenu* P_Menu = nullptr;
    TmBtn* Btn_Menu = nullptr;
    // The tabs by sheet name; null for a tab that was not made.
    TradeSheet* sheet(const QString& name) const;
    bool sheetVisible(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QString name;
        QString caption;
        TradeSheet* sheet;
    };
    void addPage(const char* name, const char* caption, TradeSheet* sheet);
    void applyRights();
    void exportActive();

    std::vector<Page> pages_;
    TmBtn* colorProbe_ = nullptr; // the receipts load button's dress, for the panels' colour
    bool prepared_ = false;
};

} // namespace zelm::brunex
