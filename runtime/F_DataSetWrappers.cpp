/*
 * Wraps dialogs and other exports of separate libraries as ordinary functions. The path is the
 * same throughout: a ModuleCall is made from the caller's query and a library name, require looks
 * up the export, and the export runs with the call's dataset. Its answer, often a text left in a
 * TextBuffer, is turned into the return value while the ModuleCall still exists. When require
 * finds no export, a wrapper with a result falls back to a fixed answer of its own.
 */
#include "F_DataSetWrappers.h"

#include "ExportTypes.h"
#include "F_DataSetSql.h"
#include "F_DataSetValues.h"
#include "ModuleCall.h"
#include "ZelmLibDates.h"

#include <QStringList>

namespace zelm {

namespace {

const QString domainLibrary = QStringLiteral("Domain.dll");

// The picker's text; Null for the empty text (closed without a choice, or nothing focused).
Variant textOrNull(const TextBuffer& buffer) {
    const QString text = readText(&buffer);
    return text.isEmpty() ? Variant::null() : Variant(text);
}

// DomainCode and DomainID are both called through the type exports::DomainCode, and only the name
// tells them apart. The compiler cannot check this against the library, so both exports must keep
// that one signature.
Variant domainPick(const char* exportName, db::Query& Q_Var, const Variant& DomainName, const Variant& Flg,
                   const Variant& SqlStr, const Variant& FindCode, const Variant& isEdit, VarSrm* Srm) {
    ModuleCall call(Q_Var, domainLibrary);
    auto* pick = call.require<exports::DomainCode>(exportName);
    if (!pick)
        return Variant::null();
    TextBuffer result;
    pick(&result, call.dataset(), DomainName, Flg, SqlStr, FindCode, isEdit, Srm);
    return textOrNull(result);
}

QString domainList(const char* exportName, db::Query& Q_Var, const Variant& Domain, VarSrm* Srm) {
    ModuleCall call(Q_Var, domainLibrary);
    auto* fill = call.require<exports::DomainList>(exportName);
    if (!fill)
        return QString();
    QStringList list;
    // The returned pointer is what counts, not the local list passed in. Entries "A" and "B" give
    // "A,B"; a null answer and an empty list both give the empty text, so callers cannot tell them
    // apart.
    const QStringList* answered = fill(call.dataset(), Domain, &list, Srm);
    return answered ? answered->join(u',') : QString();
}

// Code is a pointer so that no code differs from an empty one: null runs Wizard, while an empty
// text still runs WizardCode.
QString wizard(db::Query& Q_Var, const QString& ClassID, const QString* Code, VarSrm* Srm) {
    ModuleCall call(Q_Var, QStringLiteral("Tumbrel.dll"));
    TextBuffer result, classId, code;
    writeText(&classId, ClassID);
    if (Code) {
        writeText(&code, *Code);
        if (auto* run = call.require<exports::WizardCode>("WizardCode"))
            run(&result, call.dataset(), &classId, &code, Srm);
    } else if (auto* run = call.require<exports::Wizard>("Wizard")) {
        run(&result, call.dataset(), &classId, Srm);
    }
    return readText(&result);
}

// The codes of the other branch databases: every DATABASES object but this database (BASEID of the
// settings object), by code.
QStringList otherDatabases(db::Query& Q_Var) {
    // Without the coalesce an unset BASEID would make the comparison Null and drop every row; with
    // it, each object that has a non-empty code counts as another database.
    Q_Var.setSql(QStringLiteral("select Code::text from dbo.Object where ClassID = 'DATABASES' "
                                "and Code <> coalesce(dbo.GetMvl(dbo.VarID(), 'BASEID'), '') order by Code"));
    if (!Q_Var.open())
        fds::raise(Q_Var.lastError());
    QStringList codes;
    for (Q_Var.first(); !Q_Var.eof(); Q_Var.next())
        codes << Q_Var.value(0).toString();
    return codes;
}

} // namespace

Variant DomainCodeDlg(db::Query& Q_Var, const Variant& DomainName, const Variant& Flg, const Variant& SqlStr,
                      const Variant& FindCode, const Variant& isEdit, VarSrm* Srm) {
    return domainPick("DomainCode", Q_Var, DomainName, Flg, SqlStr, FindCode, isEdit, Srm);
}

Variant DomainIDDlg(db::Query& Q_Var, const Variant& DomainName, const Variant& Flg, const Variant& SqlStr,
                    const Variant& FindCode, const Variant& isEdit, VarSrm* Srm) {
    return domainPick("DomainID", Q_Var, DomainName, Flg, SqlStr, FindCode, isEdit, Srm);
}

QString DomainListCodes(db::Query& Q_Var, const Variant& Domain, VarSrm* Srm) {
    return domainList("DomainListeX", Q_Var, Domain, Srm);
}

QString DomainListIDs(db::Query& Q_Var, const Variant& ClassID, VarSrm* Srm) {
    return domainList("DomainListID", Q_Var, ClassID, Srm);
}

// Null is kept for the answer "-" alone. An empty answer stays an empty text, and a missing export
// gives an empty text as well.
Variant SelectDoc(db::Query& Q_Var, const Variant& DocID, int TypeDoc, VarSrm* Srm) {
    ModuleCall call(Q_Var, QStringLiteral("Tolvane.dll"));
    auto* select = call.require<exports::GetTypeDoc>("GetTypeDoc");
    if (!select)
        return Variant(QString());
    TextBuffer result;
    select(&result, call.dataset(), DocID, TypeDoc, Srm);
    const QString text = readText(&result);
    return text == u"-" ? Variant::null() : Variant(text);
}

// The result is true even when the export was not found, so it says nothing about whether the
// dialog was shown.
bool ShowVarAtt(db::Query& Q_Var, const Variant& ClassID, const Variant& MasterID, const Variant& TXT,
                VarSrm* Srm) {
    ModuleCall call(Q_Var, QStringLiteral("Item.dll"));
    if (auto* show = call.require<exports::VarAtt>("VarAtt"))
        show(call.dataset(), ClassID, MasterID, TXT, Srm);
    return true;
}

void ShowPicDialog(db::Query& Q_Var, const Variant& PicID, const Variant& PicName, VarSrm* Srm) {
    ModuleCall call(Q_Var, QStringLiteral("Pic.dll"));
    if (auto* show = call.require<exports::DlgPic>("DlgPic"))
        show(call.dataset(), PicID, PicName, Srm);
}

void ShowRtfDialog(db::Query& Q_Var, const Variant& PicID, const Variant& PicName, VarSrm* Srm) {
    ModuleCall call(Q_Var, QStringLiteral("Rtf.dll"));
    // The argument order differs from DlgPic: a 0 comes first and the dataset follows the name.
    if (auto* show = call.require<exports::Dlg_RTF>("Dlg_RTF"))
        show(0, PicID, PicName, call.dataset(), Srm);
}

QString NewObjectWizard(db::Query& Q_Var, const QString& ClassID, VarSrm* Srm) {
    return wizard(Q_Var, ClassID, nullptr, Srm);
}

QString NewObjectWizardCode(db::Query& Q_Var, const QString& ClassID, const QString& Code, VarSrm* Srm) {
    return wizard(Q_Var, ClassID, &Code, Srm);
}

// The export takes the date as a number of days, not as a QDateTime. A result of 0 may be the
// export's own or mean that it was not found.
double SelPrice(db::Query& Q_Var, const Variant& Unused, const Variant& StockID, const Variant& GoodsID,
                const QDateTime& Date, VarSrm* Srm) {
    ModuleCall call(Q_Var, QStringLiteral("Quenzel.dll"));
    auto* select = call.require<exports::Sel_Price>("Sel_Price");
    return select ? select(call.dataset(), Unused, StockID, GoodsID, Variant::daysFromDateTime(Date), Srm)
                  : 0;
}

// ReadMvl and ReadIvl run their statements on Q_Var, so the record is completed before the
// ModuleCall takes the same query. Date_Up carries what PeriodStart gives for "m", not Date
// itself.
QString SelectGoods(db::Query& Q_Var, const Variant& VDCID, const Variant& StockID, const QDateTime& Date,
                    VarSrm* Srm) {
    RecDll record;
    record.Code = Variant(QString());
    record.Date_Up = Variant::fromDateTime(PeriodStart(QStringLiteral("m"), Date));
    record.MessageID = 0;
    record.VDCID = VDCID;
    record.TypeDoc = Variant(ReadMvl(Q_Var, VDCID, Variant("TYPEDOC")));
    record.TypePrice = ReadIvl(Q_Var, VDCID, Variant("PRICETYPE"));
    record.StockID = StockID;

    ModuleCall call(Q_Var, QStringLiteral("Tarnell.dll"));
    auto* select = call.require<exports::GoodsSel>("GoodsSel");
    if (!select)
        return QString();
    TextBuffer result;
    select(&result, call.dataset(), &record, Srm);
    return readText(&result);
}

void ExportDoc(db::Query& Q_Var, const Variant& DocID, const QString& Folder, VarSrm* Srm) {
    // The list is read first, so with no other database the folder is not looked up and no library
    // is loaded.
    QStringList bases = otherDatabases(Q_Var);
    if (bases.isEmpty())
        return;
    QString folder = Folder;
    // Without an Srm there is no owner to ask, and the folder stays empty. A folder "/out" is
    // passed on as "/out/", and "/out/" stays as it is.
    if (folder.isEmpty())
        folder = ReadMvl(Q_Var, Srm ? Srm->VarID : Variant(), Variant("DIROUT")).trimmed();
    // An empty folder stays empty: with a delimiter alone it would name the root of the file system.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';

    ModuleCall call(Q_Var, QStringLiteral("Salvorn"));
    // The pointer from utf16() belongs to folder and holds only while that string lives unchanged,
    // so folder must not be touched until the export returns.
    if (auto* exportDoc = call.require<exports::DocExp>("DocExp"))
        exportDoc(call.dataset(), 0, &bases, DocID, reinterpret_cast<const char16_t*>(folder.utf16()), Srm);
}

// Flag decides what Text means. With 0 it is the folder, and the list holds one empty name. With
// another value it is the code of a single database, or when blank stands for all the other
// databases. The result is 0 when there are none, -1 when the export is not found, and otherwise
// the export's own number. An empty folder goes as a null pointer here, while the other overload
// passes an empty string.
int ExportDoc(db::Query& Q_Var, int Flag, const Variant& DocID, VarSrm* Srm, const QString& Text) {
    QStringList bases;
    QString folder;
    if (Flag == 0) {
        bases << QString();
        folder = Text.trimmed();
        if (!folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
    } else if (!Text.trimmed().isEmpty()) {
        bases << Text.trimmed();
    } else {
        bases = otherDatabases(Q_Var);
        if (bases.isEmpty())
            return 0;
    }
    ModuleCall call(Q_Var, QStringLiteral("Salvorn"));
    auto* exportDoc = call.require<exports::DocExp>("DocExp");
    if (!exportDoc)
        return -1;
    return exportDoc(call.dataset(), 0, &bases, DocID,
                     folder.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(folder.utf16()), Srm);
}

QDateTime AskDate(db::Query& Q_Var, const Variant& Prompt, const QDateTime& Date) {
    ModuleCall call(Q_Var, QStringLiteral("Orbisk.dll"));
    auto* ask = call.require<exports::DlgDateText>("DlgDateText");
    // The date travels as a number in both directions. A missing export counts as the answer 0, so
    // YmdToDate decides the result in that case too.
    return YmdToDate(ask ? ask(call.dataset(), DateToYmd(Date), Prompt) : 0);
}

} // namespace zelm
