#pragma once

// The steps every module takes when it is called through one of the export families, written once.

#include "TModuleForm.h"

#include <QObject>
#include <functional>

namespace zelm {

// Family A: Doc_Prg(App, TypeInterFace, RoleID, Parent, X1, Y1, X2, Y2, DS, Srm).
struct FormModuleCall {
    QWidget* App = nullptr;
    int TypeInterFace = 0;
    int RoleID = 0;
    QWidget* Parent = nullptr;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    db::Dataset* DS = nullptr;
    VarSrm* Srm = nullptr;
};

// Interface types a module offers, as a bit set of 1 << type.
constexpr unsigned allInterfaceTypes = 0b1111;

// Creates the form for types 0 to 3 (those the module offers), fills its fields, prepares and shows it.
// Returns the form for types 0, 1 and 2; for type 3 the form is shown modally, freed, and null returned;
// any other type, a type the module does not offer or a form that failed to prepare gives null.
QWidget* openFormModule(const FormModuleCall& call, const std::function<TModuleForm*()>& create,
                        unsigned offeredTypes = allInterfaceTypes);

// Family B: export(DS, ParentWnd, record, Srm). Shows the form modally and frees it; a null record does
// nothing.
void openRecordForm(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm,
                    const std::function<TModuleForm*()>& create);
void openRecordForm(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm,
                    const std::function<TModuleForm*()>& create);

// The companions of Doc_Prg, for the module exports to forward to.
int formSetPos(WindowHandle wnd, int x1, int y1, int x2, int y2);
void formDelW(QObject* obj);
void formSetApp();
WindowHandle formSetParent(WindowHandle wnd, WindowHandle newParent);

} // namespace zelm
