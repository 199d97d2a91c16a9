// Balance exchange of the ledger window: balance files written through Salvorn for chosen stocks,
// suppliers, buyers or an account, read back from files, and requests for another database's balances.
#include "U_Form_Glk.h"

#include "GlkTools.h"
#include "U_Dlg_SelectSaldoType.h"

#include "platform/BusyCursor.h"
#include "platform/Modal.h"
#include "runtime/ExchangeFile.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleCall.h"
#include "runtime/ZelmLibDates.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace zelm::gastrel {

namespace {

using DlgDateFn = std::int32_t(db::Dataset* DS, std::int32_t Date);
using SaldoExportFn = int(db::Dataset* Query, int Kind, Variant Account, Variant Object, double Date,
                          Variant FileName, VarSrm* Srm);
using SaldoImportFn = int(db::Dataset* Query, Variant FileName, VarSrm* Srm);
using XmlTypeFn = void(Variant* Result, db::Dataset* DS, Variant FileName, Variant ElementName);

// Each code that becomes part of a file name goes through here; the code itself stays as it was
// wherever it is used for a lookup or written into a file.
QString namePart(const QString& code) {
    return exchange::fileNamePart(code.trimmed());
}

} // namespace

// The folder's path and this database's code: every file name of the exchange goes on from here, so
// that it lands in the folder whatever the code is, none included.
QString balanceFilePrefix(const QString& folder, const QString& baseId) {
    // An empty folder stays empty, since adding a slash would turn a relative name into one at the
    // root. Folder "D:/ex" with code "7" gives "D:/ex/7", and so does "D:/ex/".
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    return dir + namePart(baseId);
}

namespace {

// The texts and file name parts that differ between the kinds of balances. The class and the name
// parts are plain ASCII, read with fromLatin1; the titles and messages are Cyrillic and must be
// read with fromUtf8.
struct Kind {
    const char* cls;
    const char* exportTitle;
    const char* requestTitle;
    const char* noneExport;
    const char* noneRequest;
    const char* filePart;
    const char* requestPart;
};

// The position is the kind that SelectSaldoType answers. It is also handed to SaldoExport and,
// above zero, written into requests, so the rows cannot be reordered freely. Row 0 is the account,
// which both handlers treat apart.
const Kind kinds[4] = {
    {"ACCOUNT", "Выберите счет для экспорта", "Выберите счет для запроса остатков", "Не выбран счет. ",
     "Не выбран счет. ", "_Saldo_", "_GETSALDO_"},
    {"STOCK", "Выберите склады для экспорта", "Выберите склады для запроса остатков",
     "Не выбран ни один склад для экспорта", "Не выбран ни один склад для экспорта", "_Saldo_41_",
     "_GETSALDO_1_"},
    {"CONTRAGENT", "Выберите поставщиков для экспорта", "Выберите поставщиков для запроса остатков",
     "Не выбран ни один склад для экспорта", "Не выбран ни один поставщик для экспорта", "_Saldo_60_",
     "_GETSALDO_2_"},
    {"CONTRAGENT", "Выберите покупателей для экспорта", "Выберите покупателей для запроса остатков",
     "Не выбран ни один склад для экспорта", "Не выбран ни один покупатель для экспорта", "_Saldo_62_",
     "_GETSALDO_3_"},
};

// Blank pieces are dropped: "01, 02,," gives 01 and 02. An empty text gives an empty list, which
// callers take as nothing chosen.
QStringList codesOf(const QString& chosen) {
    QStringList codes;
    for (const QString& c : chosen.split(u','))
        if (!c.trimmed().isEmpty())
            codes << c.trimmed();
    return codes;
}

} // namespace

// An invalid date stands both for a dialog routine that could not be had and for a cancelled
// dialog; the caller stops in either case.
QDate TForm_Glk::askBalanceDate() {
    ModuleCall call(Q_Var, QStringLiteral("Orbisk.dll"));
    auto* dlgDate = call.require<DlgDateFn>("DlgDate", this);
    if (!dlgDate)
        return {};
    const std::int32_t ymd = dlgDate(call.dataset(), DateToYmd(QDate::currentDate().startOfDay()));
    // A cancelled date dialog answers no date: the exchange stops there.
    return ymd > 0 ? YmdToDate(ymd).date() : QDate();
}

// The date comes first, and the kind is not asked for without it. On false the caller must not use
// either argument, as the date may be set already and the kind negative.
bool TForm_Glk::askDateAndKind(QDate& date, int& kind) {
    date = askBalanceDate();
    if (!date.isValid())
        return false;
    kind = SelectSaldoType(this);
    return kind >= 0;
}

// Without a session record a null id is passed on in place of VarID.
QString TForm_Glk::baseId() {
    return ReadMvl(Q_Var, Srm ? Srm->VarID : Variant::null(), Variant("BASEID"));
}

// Writes balance files, one per chosen object or one for a whole account. The first file that
// fails ends the run without the closing message, and the files written before it stay.
void TForm_Glk::P_AccountXML_LoadClick() {
    auto tr = [this](const QString& text) { return Translate(Q_Var, glkSection(), text); };
    QDate date;
    int kind = 0;
    if (!askDateAndKind(date, kind))
        return;
    // ExportFolder, when set, answers in place of the folder dialog. An empty answer from either
    // ends the export.
    const QString folder = ExportFolder ? ExportFolder() : SelectFolder(QString());
    if (folder.isEmpty()) {
        ShowInfo(tr(QStringLiteral("Вы не выбрали папку для сохранения файла")));
        return;
    }
    // Every write goes through this call's dataset, so it has to live until the last file is done.
    ModuleCall call(Q_Var, QStringLiteral("Salvorn"));
    auto* saldoExport = call.require<SaldoExportFn>("SaldoExport", this);
    if (!saldoExport)
        return;
    BusyCursor busy;
    const Kind& k = kinds[kind];
    const QString head = balanceFilePrefix(folder, baseId());
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    // The export takes the date as a number of days since 30 December 1899: 1 January 2024 becomes
    // 45292.
    const double when = double(QDate(1899, 12, 30).daysTo(date));
    // SaldoExport answers 0 on success. The name is handed over without an extension, unlike the
    // request files, whose names carry .xml.
    auto write = [&](const QString& name, const Variant& account, const Variant& object) {
        QCoreApplication::processEvents();
        return saldoExport(call.dataset(), kind, account, object, when, Variant(name), Srm) == 0;
    };
    // Stocks, suppliers and buyers go without an account, one file per object. For base 7, stock
    // 05 and 31 January 2024 the name ends in 7_Saldo_41_05_20240131.
    if (kind > 0) {
        const QStringList codes = codesOf(DomainListCodes(
            Q_Var, Variant(QString::fromLatin1(k.cls) + u'*' + QString::fromUtf8(k.exportTitle)), Srm));
        if (codes.isEmpty()) {
            ShowInfo(tr(QString::fromUtf8(k.noneExport)));
            return;
        }
        for (const QString& code : codes)
            if (!write(head + QString::fromLatin1(k.filePart) + namePart(code) + u'_' + day, Variant::null(),
                       GetObjectID(Q_Var, Variant(QString::fromLatin1(k.cls)), Variant(code))))
                return;
        ShowInfo(tr(QStringLiteral("Экспорт остатков завершен")));
        return;
    }
    // Here a single account is chosen and comes back as an id; its code is looked up afterwards
    // for the file name.
    const Variant account =
        DomainIDDlg(Q_Var, Variant(QStringLiteral("ACCOUNT*") + QString::fromUtf8(k.exportTitle)), Variant(1),
                    Variant::null(), Variant::null(), Variant(0), Srm);
    if (IsEmptyVar(account) || account.toString().isEmpty()) {
        ShowInfo(tr(QString::fromUtf8(k.noneExport)));
        return;
    }
    const QString accountCode = namePart(GetObjectCode(Q_Var, account).toString());
    // An account with no ACCOUNTAGENT entry has no objects to split by, so it is written as one
    // file with a null object. Otherwise the first entry gives the class whose objects the user
    // picks from.
    if (GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), account) < 1) {
        if (!write(head + QStringLiteral("_Saldo_") + accountCode + u'_' + day, account, Variant::null()))
            return;
    } else {
        const QString cls = GetMskCode(Q_Var, Variant("ACCOUNTAGENT"), account, Variant(1));
        const QStringList codes = codesOf(
            DomainListCodes(Q_Var, Variant(cls + QStringLiteral("*Выберите объекты для экспорта")), Srm));
        if (codes.isEmpty()) {
            ShowInfo(tr(QStringLiteral("Не выбран ни один объект для экспорта")));
            return;
        }
        for (const QString& code : codes)
            if (!write(head + QStringLiteral("_Saldo_") + accountCode + u'_' + namePart(code) + u'_' + day,
                       account, GetObjectID(Q_Var, Variant(cls), Variant(code))))
                return;
    }
    ShowInfo(tr(QStringLiteral("Экспорт остатков завершен")));
}

// Reads balance files in, one after another. The first file that is refused or fails ends the run,
// so files before it are already imported and those after it are not touched.
void TForm_Glk::P_AccountXML_SaveClick() {
    auto tr = [this](const QString& text) { return Translate(Q_Var, glkSection(), text); };
    QStringList files;
    if (ImportFiles) {
        files = ImportFiles();
    } else {
        QFileDialog dialog(this, QString(), QString(), QStringLiteral("*.xml"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The result of runModal is compared with 1, so accepting the dialog has to set that
        // value; otherwise the chosen files would be ignored.
        connect(&dialog, &QDialog::accepted, &dialog, [&dialog] { setModalResult(&dialog, 1); });
        if (runModal(&dialog) == 1)
            files = dialog.selectedFiles();
    }
    if (files.isEmpty())
        return;
    for (const QString& file : files) {
        BusyCursor busy;
        QCoreApplication::processEvents();
        ModuleCall call(Q_Var, QStringLiteral("Salvorn"));
        auto* xmlType = call.require<XmlTypeFn>("XmlType", this);
        // The second routine is asked for only when the first was found, so the one check below
        // covers both.
        auto* saldoImport = xmlType ? call.require<SaldoImportFn>("SaldoImport", this) : nullptr;
        if (!saldoImport)
            return;
        Variant type;
        xmlType(&type, call.dataset(), Variant(file), Variant("FILETYPE"));
        // Only type 0 is imported. A request file, which writeRequest marks with type 11, is
        // turned away here if picked by mistake.
        if (IsEmptyVar(type) || type.toString().trimmed() != u"0") {
            ShowInfo(QStringLiteral("Выбранный файл не является файлом остатков.") + u'\r' + file);
            return;
        }
        if (saldoImport(call.dataset(), Variant(file), Srm) != 0) {
            ShowInfo(tr(QStringLiteral("Импорт остатков завершен не коррректно")));
            return;
        }
    }
    ShowInfo(tr(QStringLiteral("Импорт остатков завершен")));
}

// QSaveFile writes to a temporary file and puts it in place on commit(), so whoever reads the
// folder does not meet a half-written request, and a failure leaves an older file as it was.
bool TForm_Glk::writeRequest(const QString& path, const QDate& date, int kind, const Variant& account,
                             const QString& object, const QString& receiver) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("Zelm"));
    xml.writeTextElement(QStringLiteral("FILEID"), NewGuidStr());
    xml.writeTextElement(QStringLiteral("FILETYPE"), QStringLiteral("11"));
    xml.writeTextElement(QStringLiteral("DATESALDO"), date.toString(QStringLiteral("dd.MM.yyyy")));
    // An object kind is named by its number alone; an account is given both by id and by code.
    if (kind > 0) {
        xml.writeTextElement(QStringLiteral("TYPEOBJECT"), QString::number(kind));
    } else {
        xml.writeTextElement(QStringLiteral("ACCOUNTID"), account.toString());
        xml.writeTextElement(QStringLiteral("ACCOUNT"), GetObjectCode(Q_Var, account).toString());
    }
    // The element is written even when empty, which is how a request for a whole account looks.
    xml.writeTextElement(QStringLiteral("OBJECT"), object);
    xml.writeTextElement(QStringLiteral("SENDER"), baseId());
    xml.writeTextElement(QStringLiteral("RECEIVER"), receiver);
    xml.writeEndElement();
    xml.writeEndDocument();
    return file.commit();
}

// Puts request files into the exchange folder of the chosen database, named after this one. A
// finished run shows no message; only a stop for want of a choice, folder or written file does.
void TForm_Glk::P_Request_SaldoClick() {
    auto tr = [this](const QString& text) { return Translate(Q_Var, glkSection(), text); };
    QDate date;
    int kind = 0;
    if (!askDateAndKind(date, kind))
        return;
    BusyCursor busy;
    const Variant base =
        DomainCodeDlg(Q_Var, Variant(QStringLiteral("DATABASES*Выберите базe для запроса остатков")),
                      Variant(1), Variant::null(), Variant::null(), Variant(0), Srm);
    if (IsEmptyVar(base) || base.toString().isEmpty()) {
        ShowInfo(tr(QStringLiteral("Вы не выбрали базу")));
        return;
    }
    const QString receiver = base.toString();
    const QString folder = GetDataDir(Q_Var, Variant(receiver));
    if (folder.trimmed().isEmpty()) {
        ShowInfo(tr(QStringLiteral("Не указана папка обмена базы")) + u' ' + receiver);
        return;
    }
    const QString head = balanceFilePrefix(folder, baseId());
    // The name carries the day of asking, such as 240131, while the balance date is inside the
    // file. A second request on the same day for the same object therefore replaces the first.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    const Kind& k = kinds[kind];
    // Names the file that could not be written; the loops below stop at that point.
    auto request = [&](const QString& name, const Variant& account, const QString& object) {
        if (!writeRequest(name, date, kind, account, object, receiver)) {
            ShowInfo(tr(QStringLiteral("Файл запроса не записан")) + u'\r' + name);
            return false;
        }
        return true;
    };
    if (kind > 0) {
        const QStringList codes = codesOf(DomainListCodes(
            Q_Var, Variant(QString::fromLatin1(k.cls) + u'*' + QString::fromUtf8(k.requestTitle)), Srm));
        if (codes.isEmpty()) {
            ShowInfo(tr(QString::fromUtf8(k.noneRequest)));
            return;
        }
        for (const QString& code : codes)
            if (!request(head + QString::fromLatin1(k.requestPart) + namePart(code) + u'_' + today +
                             QStringLiteral(".xml"),
                         Variant::null(), code))
                return;
        return;
    }
    const Variant account =
        DomainIDDlg(Q_Var, Variant(QStringLiteral("ACCOUNT*") + QString::fromUtf8(k.requestTitle)),
                    Variant(1), Variant::null(), Variant::null(), Variant(0), Srm);
    if (IsEmptyVar(account) || account.toString().isEmpty()) {
        ShowInfo(tr(QString::fromUtf8(k.noneRequest)));
        return;
    }
    // An account without analytics is asked for as a whole: a request without an object.
    const QString accountCode = namePart(GetObjectCode(Q_Var, account).toString());
    if (GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), account) < 1) {
        request(head + QStringLiteral("_GETSALDO_") + accountCode + u'_' + today + QStringLiteral(".xml"),
                account, QString());
        return;
    }
    const QString cls = GetMskCode(Q_Var, Variant("ACCOUNTAGENT"), account, Variant(1));
    const QStringList codes = codesOf(
        DomainListCodes(Q_Var, Variant(cls + QStringLiteral("*Выберите объекты для запроса остатков")), Srm));
    if (codes.isEmpty()) {
        ShowInfo(tr(QStringLiteral("Не выбран ни один объект для экспорта")));
        return;
    }
    // The request carries the code as chosen, and only the file name uses its namePart form.
    for (const QString& code : codes)
        if (!request(head + QStringLiteral("_GETSALDO_") + accountCode + u'_' + namePart(code) + u'_' +
                         today + QStringLiteral(".xml"),
                     account, code))
            return;
}

} // namespace zelm::gastrel
