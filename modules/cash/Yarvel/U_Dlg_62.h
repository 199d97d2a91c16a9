#pragma once
// The printing-house order form: the header, the rows with their printing calculation, the order total,
// the rights that make an order read-only, its size, caption, keys and notices.
#include "PrintCalc.h"
#include "U_Dm.h"

#include "platform/db/Dataset.h"
#include "runtime/TModuleForm.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace zelm {
class TmBtn;
class TmGrid;
} // namespace zelm

namespace zelm::yarvel {

class TDlg_62 : public TModuleForm {
    Q_OBJECT
public:
    explicit TDlg_62(TDm& dm, QWidget* parent = nullptr);
    ~TDlg_62() override;

    // DocID is PD: the caller's record, whose DocID is read each time the header is.
    int TypeDoc = 0;
    Variant VDC_Id;
    int TypePay = 0;
    QString P = QStringLiteral("Товарный документ");
    // The order's date as Doc_Prg read it.
    QDateTime DocDate;

    bool prepare() override;
    qint64 onNotice(int wParam, qint64 lParam) override;

    // What the user does, for the widgets and for tests. A typed figure is checked, written into the
    // current row and the rules that follow from it run; false (after telling the user) when it is
    // refused.
    bool setRowInput(const QString& field, const QString& text);
    // A picker's choice for DeviceID, ColorID, GroupColorID or FormatID.
    bool setRowReference(const QString& field, const Variant& id);
    bool newRow();
    bool saveRow();
    bool deleteRow();
    // The glyph button of the printing cost: work plus materials, then the prices and the row sum.
    bool recountPressPul();
    // The row state chosen in the state box.
    bool setRowState(int state);
    void cancelEdits();

    bool isHeaderReadOnly() const { return headerReadOnly_; }
    bool isRowsReadOnly() const { return rowsReadOnly_; }
    int sumDigits() const { return priceRound_; }
    db::Dataset& rows() { return Q_Poly; }
    db::Dataset& header() { return Q_DocHeader; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildPressTab(QWidget* tab);
    QLineEdit* addEditor(QWidget* box, const QString& label, const char* name, const QString& field);
    void startUser();
    void startSize();
    void openHeader();
    void openRows();
    void rowChanged();
    void deviceRule();
    void showRow();
    void showHeader();
    void updateButtons();
    bool refuseReadOnly();
    void setRowField(const QString& field, const Variant& value);
    void storeRow();
    void storeTotal();
    void removeRow();
    void chooseReference(const QString& field, const QString& classId);
    void dataError(const db::DbError& error);
    QString t(const QString& text);
    bool keyPreview(QKeyEvent* event, bool release);
    void sendHelp(int number);

    TDm& dm_;
    db::Query Q_Add;
    db::Dataset Q_DocHeader;
    db::Dataset Q_Poly;

    Variant typeObject_;
    int priceRound_ = 0;
    bool headerReadOnly_ = false;
    bool rowsReadOnly_ = false;
    bool dropMaterials_ = false;
    bool maximizeOnShow_ = false;
    bool started_ = false;
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastReceiver_;

    QWidget* Panel_BUTTON = nullptr;
    TmBtn* Btn_Option = nullptr;
    TmBtn* Btn_ATT = nullptr;
    TmBtn* Btn_TypePay = nullptr;
    TmBtn* Btn_Print = nullptr;
    TmBtn* Btn_ReadyGoods = nullptr;
    TmBtn* Btn_330 = nullptr;
    QWidget* Panel_Header = nullptr;
    QLabel* L_DocNum = nullptr;
    QLineEdit* C_DocNum = nullptr;
    QDateEdit* C_DOcDate = nullptr;
    QLabel* L_DocSum = nullptr;
    TmGrid* Grid = nullptr;
    TmBtn* Btn_NewAction = nullptr;
    TmBtn* Btn_SaveAction = nullptr;
    TmBtn* Btn_DeleteAction = nullptr;
    TmBtn* Btn_NewCard = nullptr;
    QTabWidget* PC = nullptr;
    QScrollArea* Calc_Box = nullptr;
    QComboBox* C_Combo_State = nullptr;
    QStatusBar* SB = nullptr;
    QList<QLabel*> sbPanels_;
    // Editors of the print tab by the field they show.
    QMap<QString, QLineEdit*> editors_;
    QList<QToolButton*> pickers_;
};

} // namespace zelm::yarvel
