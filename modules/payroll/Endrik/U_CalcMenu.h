#pragma once

// The salary calculation dialog: the object of calculation, the steps to run, and the run that drives the
// server employee after employee. All arithmetic of payroll is on the server.

#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zelm::endrik {

class TCalcMenu : public TModuleForm {
    Q_OBJECT
public:
    explicit TCalcMenu(db::Connection& connection);

    // RowGuid text of the object of calculation, or Null for the whole enterprise.
    Variant MasterID;

    // Showing: caption with the month, the object's code and title, the debt step from the settings.
    void formShow();
    // The pickers of SpeedButton1 (employee) and SpeedButton2 (department).
    void pickObject(const QString& classId);
    // An empty C_Master: the whole month.
    void clearMaster();
    // Btn_Exec: one run, then the dialog closes.
    void Execute();

    // The month's cards in scope reopened; false after a database error (shown).
    bool reopenCards();
    // The steps of one employee; false when the run must end (the refusal or error shown).
    bool calcPerson(const Variant& personId);
    bool MoneyCalc(const Variant& personId);
    bool TabelLoad(const Variant& personId);
    bool Dolg(const Variant& personId);

    // The working month as YYYYMMDD of its first day.
    int monthNumber() const;
    const QString& objectClass() const { return classId_; }
    bool cancelled() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setObject(const Variant& rowGuid);
    // A step's statement; false with failure_ set after a database error.
    bool step(db::Query& query, const QString& sql, const Variant& personId);
    bool runPerson(const Variant& personId, QString& refusal);
    void showDbError(const db::DbError& error);
    QString tr(const QString& text);

    db::Query Q_Par, Sql_Help, Sql_Var;
    db::DbError failure_;
    QString classId_;
    bool cancel_ = false;
    bool shown_ = false;

    QLabel* Label1 = nullptr;
    QLineEdit* C_Master = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLineEdit* C_Title = nullptr;
    QCheckBox* Ch_Open = nullptr;
    QCheckBox* Ch_Calc = nullptr;
    QCheckBox* Ch_Knu = nullptr;
    QCheckBox* Ch_Tabel = nullptr;
    QCheckBox* Ch_Dolg = nullptr;
    QCheckBox* Ch_NoClose = nullptr;
    QPushButton* Btn_Exec = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

} // namespace zelm::endrik
