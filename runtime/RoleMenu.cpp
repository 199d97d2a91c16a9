/*
 * Builds a menu from role records and runs the library procedure behind the item clicked.
 * RoleEntries() reads and filters the entries and FillRoleMenu() ties them to clicks. Library and
 * procedure are looked up by LoadRoleProcedure() only when RunRoleEntry() runs, so a wrong record
 * shows at the click and not while the menu is built. A failed read of the entries throws to the
 * caller, while a click catches database and standard exceptions and shows them.
 */
#include "RoleMenu.h"

#include "F_DataSetMasks.h"
#include "F_DataSetObjects.h"
#include "F_DataSetSql.h"
#include "F_DataSetValues.h"
#include "mLang.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <exception>

namespace zelm {

namespace {

const QString common = QStringLiteral("Общее");

bool isMenuNumber(int n) {
    return n == 2 || n == 3 || (n >= 11 && n <= 23);
}

QString roleValue(db::Query& Q_Var, const RoleEntry& entry, const char* fieldName) {
    return ReadMvlC(Q_Var, Variant("ROLES"), Variant(entry.code), Variant(fieldName)).trimmed();
}

} // namespace

QList<RoleEntry> RoleEntries(db::Query& Q_Var, const VarSrm* Srm) {
    QList<RoleEntry> entries;
    // Without Srm, or without an object for its login, the list is empty and the entries are not
    // queried.
    const Variant user = Srm ? GetObjectID(Q_Var, Variant("USERS"), Srm->Login) : Variant::null();
    if (user.isNull())
        return entries;
    Q_Var.setSql(QStringLiteral("select Code::text, Title from dbo.Object "
                                "where ClassID = 'ROLES' and coalesce(ParentCode, '') = ''"));
    if (!Q_Var.open())
        fds::raise(Q_Var.lastError());
    // CheckMskPart is handed the same Q_Var, so the rows are read out to the end before the first
    // check.
    QList<RoleEntry> candidates;
    for (Q_Var.first(); !Q_Var.eof(); Q_Var.next()) {
        RoleEntry e{Q_Var.value(0).toString(), 0, Q_Var.value(1).toString()};
        bool number = false;
        e.tag = e.code.trimmed().toInt(&number);
        if (number && isMenuNumber(e.tag))
            candidates << e;
    }
    // Codes are text, so "2" and "02" both have the number 2; the code then settles their order.
    std::sort(candidates.begin(), candidates.end(), [](const RoleEntry& a, const RoleEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.code < b.code;
    });
    for (const RoleEntry& e : candidates)
        if (CheckMskPart(Q_Var, Variant("ROLESUSER"), user, Variant(e.code)))
            entries << e;
    return entries;
}

void FillRoleMenu(QMenu* menu, const QList<RoleEntry>& entries,
                  const std::function<void(const RoleEntry&)>& onClick) {
    for (const RoleEntry& e : entries) {
        QAction* item = menu->addAction(e.title);
        item->setData(e.code);
        // The lambda keeps its own copies of the entry and the callback, so the list may go after
        // filling. With the menu as context, the connection ends with the menu.
        QObject::connect(item, &QAction::triggered, menu, [e, onClick] { onClick(e); });
    }
}

std::optional<RoleProcedure> LoadRoleProcedure(db::Query& Q_Var, const RoleEntry& entry,
                                               QWidget* messageParent) {
    const QString library = roleValue(Q_Var, entry, "LIBNAME");
    const QString procedure = roleValue(Q_Var, entry, "PROCEDURE");
    // A name with a path is refused by the loader: to the user it is a module that is not there.
    const QString file = Module::fileFor(library);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        showInfo(messageParent, Translate(Q_Var, common, QStringLiteral("Отсутсвут модуль ")) + library);
        return std::nullopt;
    }
    RoleProcedure found{Module(library)};
    if (!found.library.isLoaded()) {
        showInfo(messageParent, found.library.errorText());
        return std::nullopt;
    }
    // An empty procedure name skips the lookup and leaves call null, which ends in the same
    // message as a name the library lacks.
    if (!procedure.isEmpty())
        found.call = found.library.function<exports::FormModule>(procedure.toUtf8().constData());
    if (!found.call) {
        showInfo(messageParent, Translate(Q_Var, common, QStringLiteral("Процедура ")) + procedure +
                                    Translate(Q_Var, common, QStringLiteral(" не найдена")));
        return std::nullopt;
    }
    return found;
}

void RunRoleEntry(db::Query& Q_Var, const RoleEntry& entry, QWidget* App, QWidget* form, VarSrm* Srm) {
    // This object owns the loaded library, so it has to live until the call below returns.
    std::optional<RoleProcedure> procedure = LoadRoleProcedure(Q_Var, entry, form);
    if (!procedure)
        return;
    db::Dataset settings(&Q_Var.connection());
    // The right and bottom edges are sums because QRect::right() is one less: a form 800 by 600
    // passes 0, 0, 800, 600. Without a form all four are 0.
    const QRect client = form ? form->rect() : QRect();
    procedure->call(App, 3, entry.tag, nullptr, client.left(), client.top(), client.left() + client.width(),
                    client.top() + client.height(), &settings, Srm);
}

void FillRoleMenu(QMenu* menu, db::Query& Q_Var, QWidget* App, QWidget* form, VarSrm* Srm) {
    db::Connection* connection = &Q_Var.connection();
    // These pointers turn null when their widgets are destroyed, so a late click passes null and
    // not a dangling address. Srm is kept as a plain pointer and must stay valid as long as the
    // items can be clicked.
    const QPointer<QWidget> app(App), caller(form);
    FillRoleMenu(menu, RoleEntries(Q_Var, Srm), [connection, app, caller, Srm](const RoleEntry& e) {
        // A click is the edge of the user's action: an error ends here, told to the user.
        try {
            // Each click makes its own query, so Q_Var itself need not outlive the filling, only
            // its connection.
            db::Query q(*connection);
            RunRoleEntry(q, e, app, caller, Srm);
        } catch (const db::DbException& error) {
            showError(caller, error.error().text());
        } catch (const std::exception& error) {
            showError(caller, QString::fromUtf8(error.what()));
        }
    });
}

} // namespace zelm
