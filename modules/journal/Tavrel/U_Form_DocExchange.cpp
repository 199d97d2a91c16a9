// The journal's exchange with other databases, its register and its spreadsheet.
#include "ExchangeRequests.h"
#include "U_Form_Doc.h"

#include "controls/GridExcel.h"
#include "controls/mGrid.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleCall.h"
#include "runtime/U_Report.h"
#include "runtime/ZelmLibDialogs.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QSaveFile>
#include <QTreeWidget>
#include <optional>

namespace zelm::tavrel {

namespace {

// Why DocExp wrote nothing, in the user's words.
QString exportFailure(int answer) {
    // Expects an answer other than 0, as 0 means success and exportSelected tests for it first.
    // Codes without a text of their own, 3 for example, fall to the general wording.
    switch (answer) {
    case -1:
        return QStringLiteral("Модуль обмена Salvorn недоступен");
    case 2:
        return QStringLiteral("Документ не найден");
    case 4:
        return QStringLiteral("Папка обмена не найдена или файл не записан");
    case 5:
        return QStringLiteral("Ошибка базы данных");
    default:
        return QStringLiteral("Документ не может быть записан");
    }
}

// QSaveFile writes to a temporary file and puts it under the final name on commit(), so a program
// watching the exchange folder does not pick up half a request, and a failure leaves an earlier
// file of that name untouched. On failure false is returned and error, which must not be null, is
// filled.
bool writeRequest(const RequestFile& request, const QString& path, QString* error) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(toXml(request)) < 0 || !out.commit()) {
        *error = QStringLiteral("Файл «%1» не записан: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

} // namespace

void TForm_Doc::P_ExpClick() {
    const QString folder = SelectFolder(QString());
    if (folder.isEmpty()) {
        ShowInfo(translated(QStringLiteral("Не указан каталог для экспорта")));
        return;
    }
    // With flag 0 the target is a folder; SendDoc uses flag 1, where the target is the receiving
    // database.
    exportSelected(0, folder);
}

void TForm_Doc::SendDoc(const QString& receiver) {
    exportSelected(1, receiver);
}

// Exports the selected documents one by one and stops at the first that fails. Those already
// exported stay so, whether the loop ends by an error or by a cancel.
void TForm_Doc::exportSelected(int flag, const QString& target) {
    const QStringList ids = SelectedDocIds();
    BusyCursor busy;
    // Cleared at the start, or a cancel left from an earlier export would end this one before its
    // first document.
    CancelRequested = false;
    const QString failed = translated(QStringLiteral("Экспорт документов не выполнен"));
    try {
        for (const QString& id : ids) {
            // Lets a cancel reach the window while the loop is running; the flag is read straight
            // afterwards, before the next document is begun.
            QCoreApplication::processEvents();
            if (CancelRequested)
                return;
            // Only the id is passed here, without the change number and kind that passChangeOn
            // adds.
            const int answer = ExportDoc(*qVar_, flag, Variant(id), Srm, target);
            if (answer != 0) {
                ShowInfo(exportFailure(answer) + u'\n' + failed);
                return;
            }
        }
        ShowInfo(translated(QStringLiteral("Экспорт документов завершен")));
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()) + u'\n' + failed);
    }
}

void TForm_Doc::P_ImpClick() {
    {
        // The braces end the module call before the journal is read again. If the module or its
        // DocImp cannot be had, the import is skipped.
        ModuleCall call(*qVar_, QStringLiteral("Salvorn"));
        if (auto* docImp = call.require<exports::DocImp>("DocImp", this))
            docImp(call.dataset(), handleOf(this), Variant(QString()), Variant(QString()), Srm);
    }
    // The documents taken in show at once when they belong to the journal.
    if (qDoc_->isActive())
        reloadKeeping(CurrentDocId());
}

// Asks another database to deliver documents by leaving a request file in its exchange folder.
// Nothing is sent directly; the message at the end means that the file has been written.
void TForm_Doc::GetDoc(const QString& receiver) {
    db::Query& q = *qVar_;
    try {
        // A database without an exchange folder gets no request: a file next to the program reaches nobody.
        const QString folder = GetDataDir(q, Variant(receiver)).trimmed();
        if (folder.isEmpty() || !QDir(folder).exists()) {
            ShowInfo(QStringLiteral("Для базы <%1> не указана папка обмена").arg(receiver));
            return;
        }
        // Describes the kind by its id, its type number and its code; the same description goes
        // into the request and into the name of the file.
        const RequestKind kind{CurrentKindID, CurrentTypeDoc.toInt(),
                               GetObjectCode(q, Variant(CurrentKindID)).toString()};
        // The request names this database as its sender through the BASEID setting; without a
        // session the sender stays empty.
        const QString sender = Srm ? ReadMvl(q, Srm->VarID, Variant("BASEID")) : QString();
        const RequestFile request = DeliveryRequest(CurrentTable, kind, sender, receiver, SelectedDocIds());
        QString error;
        // The name is built from the moment as well as the receiver and the kind, whereas SyncBase
        // gives its file name just the day.
        if (!writeRequest(
                request,
                QDir(folder).filePath(DeliveryFileName(receiver, QDateTime::currentDateTime(), kind)),
                &error)) {
            ShowInfo(error);
            return;
        }
        ShowInfo(QStringLiteral("Запрос на доставку отправлен в базу <") + receiver + u'>');
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

void TForm_Doc::SyncBase(const QString& receiver) {
    db::Query& q = *qVar_;
    // The journal's own period is offered first. InputDates gets the same list to fill, so the
    // values read after it are the user's.
    QStringList dates{Date_1->date().toString(QStringLiteral("dd.MM.yyyy")),
                      Date_2->date().toString(QStringLiteral("dd.MM.yyyy"))};
    if (!InputDates(QStringLiteral("Введите период"),
                    {QStringLiteral("Начальная дата"), QStringLiteral("Конечная дата")}, dates))
        return;
    const QDate d1 = QDate::fromString(dates.value(0), QStringLiteral("yyyyMMdd"));
    const QDate d2 = QDate::fromString(dates.value(1), QStringLiteral("yyyyMMdd"));
    // Equal dates pass: they make a period of one day. A missing date reads as invalid and stops
    // here too.
    if (!d1.isValid() || !d2.isValid() || d1 > d2) {
        ShowInfo(translated(QStringLiteral("Начало периода позже его конца")));
        return;
    }
    try {
        const QString folder = GetDataDir(q, Variant(receiver)).trimmed();
        if (folder.isEmpty() || !QDir(folder).exists()) {
            ShowInfo(QStringLiteral("Для базы <%1> не указана папка обмена").arg(receiver));
            return;
        }
        // Empty parts are skipped so that an empty answer gives an empty list and ends quietly
        // below; a plain split would give one empty code. "A,,B" gives the two codes A and B.
        const QStringList bases =
            DomainListCodes(q, Variant("DATABASES"), Srm).split(u',', Qt::SkipEmptyParts);
        if (bases.isEmpty())
            return;
        QVector<RequestKind> kinds;
        // Stays unset when no kind is chosen in the tree. That matters only if the user declines
        // to synchronize all documents, so the refusal waits until after the question.
        std::optional<RequestKind> current;
        if (!CurrentKindID.isEmpty())
            current = RequestKind{CurrentKindID, CurrentTypeDoc.toInt(),
                                  GetObjectCode(q, Variant(CurrentKindID)).toString()};
        const bool all =
            QuestionBox(translated(QStringLiteral("Окно потверждение")),
                        translated(QStringLiteral("Хотите синхронизировать все документы?"))) == idYes;
        if (all) {
            // The kinds the tree shows the user.
            const bool restricted = Srm && Srm->UID.toString() != QLatin1String("Solvi") &&
                                    ReadLvl(q, Srm->VarID, Variant("MULTIUSER"));
            kinds = SyncKinds(q, CurrentUserID, restricted);
        } else {
            if (!current) {
                ShowInfo(QStringLiteral("Не выбран документ"));
                return;
            }
            kinds.append(*current);
        }
        BusyCursor busy;
        const QString sender = Srm ? ReadMvl(q, Srm->VarID, Variant("BASEID")) : QString();
        // The chosen kind goes along even when all kinds are synchronized. The pointer is null
        // without one and otherwise refers to the local value, which outlives the call.
        const RequestFile request = SyncRequest(q, CurrentTable, current ? &*current : nullptr, kinds, sender,
                                                receiver, d1, d2, bases);
        QString error;
        // The name is made from the receiver and the day; if the file already exists under that
        // name, writeRequest replaces it.
        if (!writeRequest(request, QDir(folder).filePath(SyncFileName(receiver, QDate::currentDate())),
                          &error)) {
            ShowInfo(error);
            return;
        }
        ShowInfo(QStringLiteral("Запрос синхронизации отправлен в базу <") + receiver + u'>');
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

void TForm_Doc::Btn_PrintClick() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || node->text(1).isEmpty())
        return;
    db::Query& q = *qVar_;
    try {
        // The register's report is found by the document type: a node of type 330 uses the
        // parameters stored as DocReg_330. The kind's id is appended after them, so the report
        // must expect it last.
        QStringList list = ReportParams(q, Variant(QStringLiteral("DocReg_") + node->text(1)));
        list << CurrentKindID;
        ReportRun(q, list, Srm);
    } catch (const db::DbException& e) {
        ShowInfo(SqlErrorText(e.error(), QString()));
    }
}

void TForm_Doc::Btn_ExcelClick() {
    if (!qDoc_->isActive())
        return;
    const QString path = AskXlsxPath(this);
    // An empty path means that no file was chosen, and nothing is written.
    if (!path.isEmpty())
        ExportGridToExcel(this, *Grid, path, translated(QStringLiteral("Таблица не записана в файл")));
}

} // namespace zelm::tavrel
