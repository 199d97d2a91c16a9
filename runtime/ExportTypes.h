#pragma once

// The shapes of the exports that the runtime calls in other modules. A module defining one of these
// exports keeps exactly this argument list: callers look it up by name and call it through these types.

#include "ZelmVar.h"

#include <QStringList>

class QObject;
class QWidget;

namespace zelm::db {
class Dataset;
}

namespace zelm::exports {

// Form modules: Doc_Prg and DelW.
using FormModule = QWidget*(QWidget* App, int TypeInterFace, int RoleID, QWidget* Parent, int X1, int Y1,
                            int X2, int Y2, db::Dataset* DS, VarSrm* Srm);
using DelW = void(QObject* Obj);

// Document forms (Doc_Prg of a document module) and object cards (Qiv_<CLASS>, Doc_Prg of a card module).
using DocumentForm = void(db::Dataset* DS, WindowHandle ParentWnd, RECDOC* PD, VarSrm* Srm);
using ObjectForm = void(db::Dataset* DS, WindowHandle ParentWnd, RecDll* PP, VarSrm* Srm);

// Domain: DomainCode and DomainID; DomainListeX and DomainListID fill the caller's list and return it.
using DomainCode = void(TextBuffer* Result, db::Dataset* DS, Variant DomainName, Variant Flg, Variant SqlStr,
                        Variant FindCode, Variant isEdit, VarSrm* Srm);
using DomainList = QStringList*(db::Dataset* DS, Variant DomainName, QStringList* List, VarSrm* Srm);

// Tolvane: GetTypeDoc.
using GetTypeDoc = void(TextBuffer* Result, db::Dataset* DS, Variant DocID, int TypeDoc, VarSrm* Srm);

// Item: VarAtt.
using VarAtt = void(db::Dataset* DS, Variant ClassID, Variant MasterID, Variant TXT, VarSrm* Srm);
// Pic: DlgPic.
using DlgPic = void(db::Dataset* DS, Variant PicID, Variant PicName, VarSrm* Srm);
// Rtf: Dlg_RTF; the owner window is 0.
using Dlg_RTF = void(WindowHandle Owner, Variant PicID, Variant PicName, db::Dataset* DS, VarSrm* Srm);
// Tumbrel: Wizard and WizardCode; the class code and the code are text arguments.
using Wizard = void(TextBuffer* Result, db::Dataset* DS, const TextBuffer* ClassID, VarSrm* Srm);
using WizardCode = void(TextBuffer* Result, db::Dataset* DS, const TextBuffer* ClassID,
                        const TextBuffer* Code, VarSrm* Srm);
// Quenzel: Sel_Price; the date in days since 30 December 1899.
using Sel_Price = double(db::Dataset* DS, Variant Unused, Variant StockID, Variant GoodsID, double Date,
                         VarSrm* Srm);
// Tarnell: GoodsSel.
using GoodsSel = void(TextBuffer* Result, db::Dataset* DS, RecDll* PP, VarSrm* Srm);
// Salvorn: DocExp; the folder ends with a path delimiter and is a zero-terminated UTF-16 string. Callers
// ignore the status it answers.
using DocExp = int(db::Dataset* DS, int Unused, QStringList* Bases, Variant DocID, const char16_t* Folder,
                   VarSrm* Srm);
// Salvorn: DocImp; lets the user choose exchange files and takes their documents in. The two texts are
// unused (empty).
using DocImp = void(db::Dataset* DS, WindowHandle ParentWnd, Variant Unused1, Variant Unused2, VarSrm* Srm);
// Endrik: Calc; MasterID is the RowGuid text of the object to calculate, Null for the whole enterprise.
using Calc = void(db::Dataset* DS, Variant MasterID, VarSrm* Srm);
// Orbisk: DlgDateText; dates as year-month-day numbers, 0 for none.
using DlgDateText = int(db::Dataset* DS, int Date, Variant Prompt);

// Fennick: the mask editors (MskAdd names the member column), the import and the states.
using Msk = void(db::Dataset* DS, Variant ClassMsk, Variant DomainName, Variant CodeID, VarSrm* Srm);
using MskAdd = void(db::Dataset* DS, Variant ClassMsk, Variant DomainName, Variant CodeID, Variant MskField,
                    VarSrm* Srm);
using DataImp = void(db::Dataset* Query, Variant CodeID, VarSrm* Srm);
using Doc_State = void(db::Dataset* DS, Variant DocID, VarSrm* Srm);
using State = std::int32_t(db::Dataset* DS, QStringList* Lst, Variant Domain, std::int32_t State,
                           VarSrm* Srm);
using StateList = std::int32_t(db::Dataset* DS, Variant Items, Variant Domain, std::int32_t State,
                               VarSrm* Srm);
// Morvash: SendSms; the phones separated by carriage returns, Unused 0.
using SendSms = void(db::Dataset* DS, Variant Phones, int Unused, VarSrm* Srm);
// Comment: Dlg_Comment.
using Dlg_Comment = void(db::Dataset* DS, Variant MasterId, Variant TypeVar, Variant FieldName,
                         Variant Caption);

} // namespace zelm::exports
