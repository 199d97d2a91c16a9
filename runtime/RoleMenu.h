#pragma once

// Role menus: the role entries of the database (objects of class ROLES without a parent) that the user's
// ROLESUSER mask allows, as menu items that start the entry's procedure, an export of the form-module
// shape in the entry's library.

#include "ExportTypes.h"
#include "ZelmVar.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace zelm {

struct RoleEntry {
    QString code; // as stored, so that the click finds the very object that was listed
    int tag = 0;  // the code as a number: the RoleID the procedure is called with
    QString title;
};

// The entries whose code is a number 2, 3 or 11 to 23 and that the ROLESUSER mask of the user's object
// (class USERS, code Login of Srm) holds, by number.
QList<RoleEntry> RoleEntries(db::Query& Q_Var, const VarSrm* Srm);

// One item per entry, captioned with its title; a click calls onClick with the entry.
void FillRoleMenu(QMenu* menu, const QList<RoleEntry>& entries,
                  const std::function<void(const RoleEntry&)>& onClick);

// The entry's library (LIBNAME) loaded and its procedure (PROCEDURE) found. When the library is not in
// the program folder (a name with a path counts as such) or lacks the procedure, the user is told and
// nothing comes back.
struct RoleProcedure {
    Module library;
    exports::FormModule* call = nullptr;
};
std::optional<RoleProcedure> LoadRoleProcedure(db::Query& Q_Var, const RoleEntry& entry,
                                               QWidget* messageParent);

// Calls the entry's procedure as a modal dialog over the form (interface type 3, the form's client
// rectangle, no parent) and frees its library afterwards. App is the calling form's application object;
// document modules pass widgetOf of AppID of Srm.
void RunRoleEntry(db::Query& Q_Var, const RoleEntry& entry, QWidget* App, QWidget* form, VarSrm* Srm);

// The role menu of a form: the entries of the user, each running its procedure over the form. The
// clicks run their statements on the connection of Q_Var, which must outlive the menu.
void FillRoleMenu(QMenu* menu, db::Query& Q_Var, QWidget* App, QWidget* form, VarSrm* Srm);

} // namespace zelm
