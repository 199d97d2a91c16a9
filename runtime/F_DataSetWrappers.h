#pragma once

// Wrappers of single exports of other modules: pickers of Domain, the document selection of Tolvane and
// the dialogs of the outside modules. Each loads its library for the one call, hands on a dataset on the
// caller's connection and Srm, turns the answer into a value, and frees the library on every exit path.
// A library or export that is missing is told to the user and the wrapper answers as if the dialog had
// been closed without a choice.

#include "ZelmVar.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QString>

namespace zelm {

// Domain: the chosen code (DomainCode) or RowGuid (DomainID); Null when the picker answered nothing.
Variant DomainCodeDlg(db::Query& Q_Var, const Variant& DomainName, const Variant& Flg, const Variant& SqlStr,
                      const Variant& FindCode, const Variant& isEdit, VarSrm* Srm);
Variant DomainIDDlg(db::Query& Q_Var, const Variant& DomainName, const Variant& Flg, const Variant& SqlStr,
                    const Variant& FindCode, const Variant& isEdit, VarSrm* Srm);
// Domain: the ticked codes (DomainListeX) or RowGuids (DomainListID) joined with ","; empty for none.
QString DomainListCodes(db::Query& Q_Var, const Variant& Domain, VarSrm* Srm);
QString DomainListIDs(db::Query& Q_Var, const Variant& ClassID, VarSrm* Srm);

// Tolvane: the chosen document's RowGuid; Null when the list held none ("-"), the empty text when the
// list was closed without a choice.
Variant SelectDoc(db::Query& Q_Var, const Variant& DocID, int TypeDoc, VarSrm* Srm);

// Item: the object's attribute window. Always true.
bool ShowVarAtt(db::Query& Q_Var, const Variant& ClassID, const Variant& MasterID, const Variant& TXT,
                VarSrm* Srm);
// Pic: the picture dialog of the owner's picture PicName.
void ShowPicDialog(db::Query& Q_Var, const Variant& PicID, const Variant& PicName, VarSrm* Srm);
// Rtf: the rich-text dialog of the owner's text PicName.
void ShowRtfDialog(db::Query& Q_Var, const Variant& PicID, const Variant& PicName, VarSrm* Srm);
// Tumbrel: the new-object wizard; the text it answered (the new object's RowGuid or empty).
QString NewObjectWizard(db::Query& Q_Var, const QString& ClassID, VarSrm* Srm);
QString NewObjectWizardCode(db::Query& Q_Var, const QString& ClassID, const QString& Code, VarSrm* Srm);
// Quenzel: the price the dialog answered (above 0 when one was chosen); Unused goes through as it is.
double SelPrice(db::Query& Q_Var, const Variant& Unused, const Variant& StockID, const Variant& GoodsID,
                const QDateTime& Date, VarSrm* Srm);
// Tarnell: the goods picker for a document kind, warehouse and month; the text it answered.
QString SelectGoods(db::Query& Q_Var, const Variant& VDCID, const Variant& StockID, const QDateTime& Date,
                    VarSrm* Srm);
// Salvorn: writes the document's exchange file for every other branch database into Folder (when
// empty, DIROUT of the settings object). Nothing when there is no other database.
void ExportDoc(db::Query& Q_Var, const Variant& DocID, const QString& Folder, VarSrm* Srm);
// Salvorn, as the journal calls it: Flag 0 writes the document into the folder Text for no named
// receiver; Flag 1 sends it to the one database whose code is Text, or, when Text is empty, to every
// database but this one (nothing when there is none). DocID is a RowGuid or a change text. Answers what
// DocExp answered (0 when every file was written), -1 when Salvorn could not be called.
int ExportDoc(db::Query& Q_Var, int Flag, const Variant& DocID, VarSrm* Srm, const QString& Text);
// Orbisk: the date the dialog answered; 1 January 1900 for none. An answer that is no date throws
// ConvertError.
QDateTime AskDate(db::Query& Q_Var, const Variant& Prompt, const QDateTime& Date);

} // namespace zelm
