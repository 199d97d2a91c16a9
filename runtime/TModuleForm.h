#pragma once

// The frame every form of a module stands on: the fields a form keeps from the call that opened it,
// the notices it sends to its opener and to the host, and the notices it takes from the host.

#include "ZelmVar.h"

#include <QWidget>

namespace zelm::db {
class Connection;
class Dataset;
} // namespace zelm::db

namespace zelm {

// WM_USER codes between form modules, their openers and the host.
namespace notice {
constexpr int Closing = 998;      // form -> ParentWnd, lParam RoleID
constexpr int Work = 900;         // form -> ParentWnd: 0 begins, 1 ends; host -> form: 2 print, 3 export
constexpr int Help = 1;           // form -> FrmHnd, lParam the help number
constexpr int CloseRequest = 999; // host -> form, lParam 1
constexpr int Reload = 901;       // host -> form, lParam 2
constexpr int FrameFocusLost = 500;
} // namespace notice

// Actions of a card or document form to the list that opened it (lParam; wParam is the record's MessageID).
enum class CardAction : int {
    Saved = 1,
    New = 2,
    Delete = 3,
    Previous = 4,
    Next = 5,
    Parent = 6,
    FirstChild = 7,
    NewChild = 8,
};

class TModuleForm : public QWidget {
    Q_OBJECT
public:
    explicit TModuleForm(QWidget* parent = nullptr);

    // Set on a form while it closes, so the host can tell which of its forms sent the closing notice.
    static constexpr const char* closingProperty = "zelm_closing";

    // What the opening call gave the form.
    QWidget* App = nullptr;
    int TypeInterFace = 0;
    int RoleID = 0;
    WindowHandle ParentWnd = 0;
    VarSrm* Srm = nullptr;
    db::Dataset* DS = nullptr;
    RECDOC* PD = nullptr;
    RecDll* PP = nullptr;
    // The section of the language table the form's texts belong to; empty leaves them as designed.
    QString LangSection;

    // Set when the form was opened through a form module's Doc_Prg: only those send the closing notice.
    bool OpenedAsFormModule = false;

    // The connection every query of the form runs on: the given dataset's, else the host's (Ado of VarSrm).
    db::Connection* connection() const;

    // Called once the fields above are set and before the form is shown: connect queries, load the
    // language and the data. A form that cannot start reports why to the user and answers false.
    virtual bool prepare() { return true; }

    // Translates the form into the language of Zelm.ini, after prepare() and before the form shows.
    virtual void loadLanguage();

    // A notice arriving at this form; the default closes on 999/1 and ignores the rest.
    virtual qint64 onNotice(int wParam, qint64 lParam);

    // Closes the form, and with it the MDI sub-window that frames it.
    void closeForm();

    // Sends a notice to the opener (ParentWnd) and returns when it has acted.
    qint64 notifyParent(int wParam, qint64 lParam) const;
    // A card or document form tells its opener what to do next; wParam is the record's MessageID.
    qint64 notifyOpener(CardAction action) const;

    // The help number sent with F1: the focused control's help keyword, else the form's, else 0.
    int helpNumber() const;

    // Forms that send no closing notice (the Parts name them) switch it off.
    void setSendsClosingNotice(bool on) { sendsClosingNotice_ = on; }
    // The printing-house order sends 5 in place of 1 with F1.
    void setHelpNoticeCode(int code) { helpNoticeCode_ = code; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool sendsClosingNotice_ = true;
    int helpNoticeCode_ = notice::Help;
};

// Tells the opener that long work begins, and that it ended when the guard goes.
class LongWork {
public:
    explicit LongWork(const TModuleForm* form);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

private:
    const TModuleForm* form_;
};

// Sets the help keyword the F1 notice carries for a control or form.
void setHelpKeyword(QWidget* widget, const QString& keyword);

} // namespace zelm
