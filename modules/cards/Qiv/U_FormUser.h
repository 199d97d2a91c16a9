#pragma once

// The user card: the USERS object (login name and user's name), its link to an employee, the login on
// the server (registration, a new password, administration rights, removal) and, below, the user's
// access lists and rights. The server's administration routines refuse all of it to anyone but an
// administrator; for others these controls are disabled.

#include "TCardForm.h"
#include "UserLogin.h"

class QCheckBox;
class QLineEdit;

namespace zelm::qiv {

class TUserAccess;

class TFormUser : public TCardForm {
    Q_OBJECT
public:
    TFormUser();

    // A login of the suite's users named like the object's code exists.
    bool isUserDb();
    // The controls in line with the login state.
    void C_Accept();
    // Lets the login into the administrators or out (the database owners' role of old).
    void Set_SqlRole(bool Accept);
    // Reads the employee the user is linked to.
    void OpenGet();

    // Btn_Psw: a new password from the password dialog, registering the login when there is none.
    void Btn_PswClick();
    // Btn_UserDel: removes the login after the question.
    void Btn_UserDelClick();
    // The employee picker's choice: an employee code, or empty to unlink.
    void setPerson(const Variant& code);
    void pickPerson();

    TmBtn* Btn_Psw = nullptr;
    TmBtn* Btn_UserDel = nullptr;
    QLineEdit* C_Person = nullptr;
    QCheckBox* Ch_User = nullptr;
    TUserAccess* Panel_MSK = nullptr;

    // The code the employee editor shows the title of (the attribute row's PERSON).
    const QString& personCode() const { return person_; }

protected:
    void buildCard() override;
    void cardShown() override;
    void afterTableopen() override;
    void afterPost() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString login() const;
    Variant userId();
    void helpFor(QWidget* widget);

    QString person_;
    bool admin_ = false;
    bool shown_ = false;
};

} // namespace zelm::qiv
