// Salvorn's balance files: SaldoExport writes the balances of one object at the end of a day, SaldoImport
// reads such a file into this database as opening balances, in one transaction.
#include "BalanceFile.h"

#include "platform/Dialogs.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmVar.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace zelm;
using namespace zelm::salvorn;

namespace {

db::Connection* connectionOf(db::Dataset* query) {
    db::Connection* connection = query ? query->connection() : nullptr;
    return connection && connection->isOpen() ? connection : nullptr;
}

QString braced(const Variant& id) {
    const QString text = id.toString().trimmed();
    return text.isEmpty() ? QString() : QUuid::fromString(text).toString(QUuid::WithBraces).toUpper();
}

QString decimal(const Variant& v) {
    QString text = v.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

Variant uuidOrNull(const QString& id) {
    return id.isEmpty() ? Variant::null() : Variant(QUuid::fromString(id).toString(QUuid::WithoutBraces));
}

} // namespace

// SaldoExport(query, kind 0 to 3, account or Null, object or Null, balance date, file name without its
// extension, Srm): writes the balance file. 0 when written; otherwise the user has been told why.
ZELM_EXPORT int SaldoExport(db::Dataset* Query, int Kind, Variant Account, Variant Object, double Date,
                            Variant FileName, VarSrm* Srm) {
    (void)Srm;
    db::Connection* connection = connectionOf(Query);
    const QString path = FileName.toString().trimmed();
    if (!connection || path.isEmpty() || Kind < 0 || Kind > 3)
        return 1;
    const QDate date = QDate(1899, 12, 30).addDays(qint64(Date));
    db::Query q(*connection,
                QStringLiteral("select Unit, Un_1_ID::text, Un_1, Un_2_ID::text, Un_2, Un_3_ID::text, "
                               "Un_3, Price::text, Pul_D::text, Pul_C::text, San::text "
                               "from dbo.Saldo_Cells($1, $2::uuid, $3::uuid, $4::date)"));
    q.setParams({Variant(Kind), uuidOrNull(braced(Account)), uuidOrNull(braced(Object)),
                 Variant(date.toString(Qt::ISODate))});
    if (!q.open()) {
        showError(nullptr, QStringLiteral("Остатки не выгружены: %1")
                               .arg(SqlErrorText(q.lastError(), QStringLiteral("Err"))));
        return 2;
    }
    BalanceFile file;
    file.fileId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    file.kind = Kind;
    file.date = date;
    db::Query settings(*connection);
    file.sender = ReadMvl(settings, Variant(GetVarID(settings)), Variant("BASEID"));
    for (q.first(); !q.eof(); q.next()) {
        BalanceCell c;
        c.unit = q.value(0).toString();
        for (int i = 0; i < 3; ++i) {
            c.an[i] = braced(q.value(1 + 2 * i));
            c.code[i] = q.value(2 + 2 * i).toString();
        }
        c.price = decimal(q.value(7));
        c.pulD = decimal(q.value(8));
        c.pulC = decimal(q.value(9));
        c.san = decimal(q.value(10));
        file.cells << c;
    }
    QString error;
    if (!exchange::saveFile(toExchangeFile(file), path + QStringLiteral(".xml"), &error)) {
        showError(nullptr, QStringLiteral("Файл остатков не записан: %1").arg(error));
        return 3;
    }
    return 0;
}

// SaldoImport(query, file name, Srm): the file's balances as opening balances of this database, all or
// nothing. 0 when imported; otherwise the user has been told why.
ZELM_EXPORT int SaldoImport(db::Dataset* Query, Variant FileName, VarSrm* Srm) {
    (void)Srm;
    db::Connection* connection = connectionOf(Query);
    const QString path = FileName.toString();
    if (!connection || path.isEmpty())
        return 1;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        showError(nullptr, QStringLiteral("Файл остатков не открыт: %1").arg(in.errorString()));
        return 2;
    }
    QString error;
    const std::optional<BalanceFile> file = parseBalanceFile(in.read(64 * 1024 * 1024), &error);
    if (!file) {
        showError(nullptr, QStringLiteral("Файл остатков не загружен: %1\n%2").arg(error, path));
        return 3;
    }
    QJsonArray rows;
    for (const BalanceCell& c : file->cells) {
        QJsonObject row{{QStringLiteral("unit"), c.unit},
                        {QStringLiteral("price"), c.price},
                        {QStringLiteral("pul_d"), c.pulD},
                        {QStringLiteral("pul_c"), c.pulC},
                        {QStringLiteral("san"), c.san}};
        for (int i = 0; i < 3; ++i)
            if (!c.an[i].isEmpty())
                row.insert(QStringLiteral("un_%1_id").arg(i + 1),
                           QUuid::fromString(c.an[i]).toString(QUuid::WithoutBraces));
        rows << row;
    }
    // The whole file or nothing: a guard of its own (a savepoint when the caller holds a transaction).
    db::Transaction transaction(*connection);
    db::Query q(*connection, QStringLiteral("select dbo.Saldo_Import($1, $2::date, $3::jsonb)"));
    q.setParams({Variant(file->fileId), Variant(file->date.toString(Qt::ISODate)),
                 Variant(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)))});
    if (!q.open() || !transaction.commit()) {
        showError(nullptr, QStringLiteral("Файл остатков не загружен: %1\n%2")
                               .arg(SqlErrorText(q.lastError(), QStringLiteral("Err")), path));
        return 4;
    }
    return 0;
}
