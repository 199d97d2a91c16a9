/*
 * Reads the goods balances of chosen stocks once and writes them as one file per chosen database.
 * sendGoodsBalances asks for the databases and then the stocks, goodsBalanceFile turns the query's
 * rows into attributes, and writeGoodsBalanceFiles saves that content for one receiver after
 * another. A missing folder or a failed write comes back as text, while a failed query is thrown
 * from inside guarded, so the two kinds of failure take different ways to the final message.
 */
#include "BalanceTransfer.h"

#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"
#include "runtime/ExchangeColumns.h"
#include "runtime/F_DataSetSql.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/F_Settings.h"
#include "runtime/UserAction.h"
#include "runtime/ZelmLibDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace zelm::kelvane {

namespace {

// Blanks around a stored setting are cut here, so they get neither into the sender code nor into
// the price type given to the query.
QString setting(db::Query& Q_Var, const char* name) {
    return ReadMvl(Q_Var, Variant(GetVarID(Q_Var)), Variant(name)).trimmed();
}

} // namespace

goodsfile::GoodsBalanceFile goodsBalanceFile(db::Query& Q_Var, const QStringList& stocks,
                                             const QDate& today) {
    goodsfile::GoodsBalanceFile file;
    // One id is made per read, so the copies written for several databases share the same fileId.
    file.fileId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    file.sender = setting(Q_Var, "BASEID");
    file.date = today;
    QStringList ids;
    // An entry that does not parse, or that is the null uuid, is dropped, so the array literal
    // below holds well-formed ids. Two ids a and b give {a,b}; with none left it is {}.
    for (const QString& s : stocks)
        if (const QUuid id = QUuid::fromString(s.trimmed()); !id.isNull())
            ids << id.toString(QUuid::WithoutBraces);
    db::Query q(Q_Var.connection());
    q.setSql(QStringLiteral("select * from dbo.goods_transfer_lines($1::uuid[], $2::date, $3)"));
    q.setParams({Variant(QStringLiteral("{%1}").arg(ids.join(u','))), Variant(today.toString(Qt::ISODate)),
                 Variant(setting(Q_Var, "CARDPRICETYPE"))});
    if (!q.open())
        fds::raise(q.lastError());
    for (q.first(); !q.eof(); q.next()) {
        exchange::Attributes row;
        // A null column gives no attribute at all, so a reader of the file must take a missing
        // name as null.
        for (int c = 0; c < q.columnCount(); ++c)
            if (!q.isNull(c))
                row.append({q.columnName(c).toUpper(), exchange::columnText(q.columnType(c), q.value(c))});
        file.rows.append(row);
    }
    return file;
}

QString writeGoodsBalanceFiles(db::Query& Q_Var, goodsfile::GoodsBalanceFile file, const QStringList& bases) {
    for (const QString& base : bases) {
        const QString code = base.trimmed();
        if (code.isEmpty())
            continue;
        // Without a folder the file would land wherever the program was started.
        const QString folder = GetDataDir(Q_Var, Variant(code));
        if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
            return QStringLiteral("Папка обмена базы «%1» не найдена: «%2»").arg(code, folder);
        file.receiver = code;
        // The name is built from sender and date without the receiver, so it is the folder that
        // tells one database's file from another's.
        const QString path = QDir(folder).filePath(goodsfile::fileName(file.sender, file.date));
        QSaveFile out(path);
        // QSaveFile writes to a temporary file and puts it under the final name at commit, so
        // leaving before that keeps an earlier file of this name as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(goodsfile::toXml(file)) < 0 || !out.commit())
            return QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, out.errorString());
    }
    return {};
}

void sendGoodsBalances(db::Query& Q_Var, VarSrm* Srm, QWidget* form) {
    const QStringList bases =
        DomainListCodes(Q_Var, Variant("DATABASES*Выберите базу для отправки остатков"), Srm)
            .split(u',', Qt::SkipEmptyParts);
    if (bases.isEmpty()) {
        showInfo(form, QStringLiteral("Не выбран ни одина база для отправки"));
        return;
    }
    const QStringList stocks =
        DomainListIDs(Q_Var, Variant("STOCK*Выберите склады для отправки остатков"), Srm)
            .split(u',', Qt::SkipEmptyParts);
    if (stocks.isEmpty()) {
        showInfo(form, QStringLiteral("Не выбран ни один склад для отправки"));
        return;
    }
    QString problem;
    // problem is also empty when the query threw, so this flag keeps that case from being
    // announced as sent.
    bool read = false;
    {
        BusyCursor busy;
        guarded(form, [&] {
            const goodsfile::GoodsBalanceFile file = goodsBalanceFile(Q_Var, stocks, QDate::currentDate());
            read = true;
            problem = writeGoodsBalanceFiles(Q_Var, file, bases);
        });
    }
    if (!read)
        return;
    if (!problem.isEmpty()) {
        showError(form, problem);
        return;
    }
    showInfo(form, QStringLiteral("Остатки отправлены в выбранные базы."));
}

} // namespace zelm::kelvane
