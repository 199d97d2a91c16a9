#pragma once

// The opening-balance document ("Документ"): the header of a Doc01 row of type 100 (number, date, account,
// first analytic, balance type, comment) and its lines, postings of UnAct whose SourceID is the document,
// in a grid whose columns follow the balance type. Lines are written and deleted through the server, each
// in one transaction; an active document's lines cannot be changed.

#include "SaldoColumns.h"
#include "runtime/TModuleForm.h"

#include <QMap>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;

namespace zelm {
class TmBtn;
class TmGrid;
namespace db {
class Dataset;
class Query;
} // namespace db
} // namespace zelm

namespace zelm::jastel {

class TDlg_Doc : public TModuleForm {
public:
    TDlg_Doc();
    ~TDlg_Doc() override;

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // The header: closed when DocID of the record is Null, else the Doc01 row it names, lines and all.
    void TableOpen();
    void SetHeader();
    void Sb_Refresh();
    void SetGrid();
    void Btn_LoadClick();

    // Header editing: a typed value of a header field, as a user finishing an editor gives it.
    bool setHeaderText(const QString& field, const QString& text);
    bool saveHeader();
    void pickHeaderAccount();
    void pickHeaderAnalytic();
    void toggleClosed();

    // Lines.
    bool Btn_InsClick();
    bool Btn_SaveActionClick();
    void Btn_DeleteActionClick();
    // A typed value of a field of the current line, with the rules it sets off.
    bool setLineText(const QString& field, const QString& text);
    void Col_Button(const QString& FieldName, const QString& ColNum);
    void columnButton(const QString& field);
    void pickAccount();
    void pickPerson();
    void pickLocation();
    void pickInventoryNumber();
    void starKey();
    void NewCardOpen(const QString& ClassID, const QString& Goods_Code);
    void Btn_NewCardClick();
    void GridDblClick();
    void Btn_ExcelClick();
    void Btn_PrintClick();
    // The answer of the goods picker, sent while it is open.
    void takePickerAnswer(const RecDll& rec);

    db::Dataset& header() { return *Q_Doc01; }
    db::Dataset& lines() { return *Q_Action; }
    TmGrid* grid() const { return Grid; }
    int typePay();
    bool hasHeader() const;
    bool hasLines() const;
    bool linesEditable();
    // The class of analytic n of the current line's account; empty when there is none.
    QString lineClass(int n);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void installCellEditors();
    QLineEdit* headerEditor(const char* name, const QString& field, bool picker);
    void showHeader();
    void headerChanged(const QString& field);
    void redateLines();
    void lineChanged(const QString& field);
    void lineCodeTyped(int n);
    void defaultsOfNewLine();
    bool saveLine(db::Dataset& row);
    void deleteLine(db::Dataset& row);
    void lineCalcFields(db::Dataset& row);
    void updateLineButtons();
    void ClosedAction();
    void setLineValue(const QString& field, const Variant& value);
    Variant lineValue(const QString& field);
    Variant headerValue(const QString& field);
    Variant headerCode(const QString& codeField, const QString& idField);
    bool editLine();
    bool handleKey(QKeyEvent* event, QObject* target);
    void gridEnter();
    void applySize();

    std::unique_ptr<db::Query> Q_Par;
    std::unique_ptr<db::Query> Sql_Help;
    std::unique_ptr<db::Dataset> Q_Doc01;
    std::unique_ptr<db::Dataset> Q_Action;
    RecDll* PickerRec = nullptr;
    Variant DocKindID;
    QString DocKindType;
    QVector<SaldoColumn> columns_;
    bool shown_ = false;
    bool sized_ = false;
    bool loadingComment_ = false;

    QMap<QString, QLineEdit*> editors_;
    QLabel* L_Un_1 = nullptr;
    QLabel* C_Title_Object = nullptr;
    QLabel* C_Title_ContrObject = nullptr;
    QLabel* C_Title_TypePay = nullptr;
    QPlainTextEdit* C_Memo = nullptr;
    QWidget* Panel_Btn = nullptr;
    TmBtn* Btn_Load = nullptr;
    TmBtn* Btn_Excel = nullptr;
    TmBtn* Btn_Save = nullptr;
    TmBtn* Btn_New = nullptr;
    TmBtn* Btn_NewCard = nullptr;
    TmBtn* Btn_Print = nullptr;
    TmBtn* Btn_Ins = nullptr;
    TmBtn* Btn_DeleteAction = nullptr;
    TmBtn* Btn_SaveAction = nullptr;
    TmBtn* Btn_Action = nullptr;
    TmBtn* Btn_Exit = nullptr;
    TmBtn* Btn_Menu = nullptr;
    TmGrid* Grid = nullptr;
    QStatusBar* SB = nullptr;
    QLabel* panels_[9] = {};
};

} // namespace zelm::jastel
