#pragma once

// Writes checked import rows: dictionary objects of a class, goods rows of a document, or opening-balance
// rows through the caller's dataset. Every value goes to the server as a parameter. The caller holds
// the transaction; a row that cannot be written throws db::DbException.

#include "ImportFields.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>

namespace zelm::db {
class Dataset;
}

namespace zelm::fennick {

struct ImportProblem {
    int line = 0;
    ImportReason reason;
};

class ImportWriter {
public:
    ImportWriter(db::Connection& connection, ImportTarget target, db::Dataset* Q_Doc);

    // The rows that cannot be written, with the reason, read against the database (codes, accounts and
    // stocks that do not exist) as well as by form. The database is asked once per kind of code, not per
    // row. keepGoing hears how many rows are done; when it answers false the check stops with nothing.
    std::optional<QList<ImportProblem>> check(const QList<ImportRow>& rows,
                                              const std::function<bool(int)>& keepGoing = {});
    // A photo the row names that is not there: the user is asked for it before the run.
    static bool photoMissing(const ImportRow& row);
    // The lines of rows that name by code an object the class holds already: the run leaves them alone, so
    // their photos are not asked for.
    QSet<int> linesOfExistingObjects(const QList<ImportRow>& rows);
    // Why a file cannot be a photo; empty when it can.
    static ImportReason checkPhoto(const QString& file);
    // Before the first row: a discount-card run opens its opening-balance document on the working date,
    // in which the cards' accumulations are posted.
    void begin(const QDate& workingDate);
    // The number of that document; 0 when the run made none.
    int balanceDocNum() const { return balanceDoc_.num; }
    // Writes one row; false when the row leaves nothing to write (an object that exists already).
    bool write(const ImportRow& row);
    // Writes a run of rows as write() does row by row; answers how many were written. New dictionary
    // objects that name their code go in with one statement.
    int writeRows(const QList<ImportRow>& rows);
    // After the last row: the document's totals in the caller's header.
    void finish();

private:
    struct AccountFacts {
        bool exists = false;
        int classes = 0;
        QString second; // the class of the second analytic, upper-cased
    };
    struct BalanceDoc {
        Variant id, kind, unit;
        Variant date;
        int num = 0;
    };

    void run(db::Query& q);
    QSet<QString> missingCodes(const QString& cls, const QStringList& codes);
    QHash<QString, AccountFacts> accountFacts(const QStringList& codes);
    ImportReason checkBalanceRow(const ImportRow& row, const QHash<QString, AccountFacts>& accounts,
                                 const QSet<QString>& missingStocks, const QSet<QString>& missingGoods) const;
    void postAccumulation(const Variant& card, const ImportRow& row);
    void attachPhoto(const Variant& object, const ImportRow& row);
    Variant scalar(const QString& sql, std::vector<Variant> params);
    QString resolveCodeByTitle(const QString& cls, const QString& title, const QString& model);
    Variant findOrCreateByTitle(const QString& cls, const QString& title);
    Variant newObject(const QString& cls, const QString& code, const QString& title);
    Variant objectId(const QString& cls, const QString& code);
    void writeGoodsExtras(const Variant& goods, const ImportRow& row);
    void reference(const Variant& owner, const char* field, const char* cls, const QString& title);
    bool writeObject(const ImportRow& row);
    void writeAttributes(const Variant& id, const ImportRow& row);
    bool hasAttributes(const ImportRow& row) const;
    QString priceText(const ImportRow& row) const;
    bool writeDocumentRow(const ImportRow& row);
    bool writeBalanceRow(const ImportRow& row);
    Variant goodsOf(const ImportRow& row);
    QString sizeOrColour(const char* cls, const QString& text);

    db::Query Q_Var, Q_ADD;
    ImportTarget target_;
    db::Dataset* Q_Doc_;
    int nextOrd_ = 0;
    BalanceDoc balanceDoc_;
};

} // namespace zelm::fennick
