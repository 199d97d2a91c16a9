#pragma once

// Writes checked import rows: dictionary objects of a class, goods rows of a document, or opening-balance
// rows through the caller's dataset. Every value goes to the server as a parameter. The caller holds
// the transaction; a row that cannot be written throws db::DbException.

#include "ImportFields.h"
#include "platform/db/Query.h"

#include <QList>
#include <QSet>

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
    // stocks that do not exist) as well as by form.
    QList<ImportProblem> check(const QList<ImportRow>& rows);
    // Writes one row; false when the row leaves nothing to write (an object that exists already).
    bool write(const ImportRow& row);
    // Writes a run of rows as write() does row by row; answers how many were written. New dictionary
    // objects that name their code go in with one statement.
    int writeRows(const QList<ImportRow>& rows);
    // After the last row: the document's totals in the caller's header.
    void finish();

private:
    void run(db::Query& q);
    static ImportReason checkPhoto(const QString& file);
    QSet<QString> missingGoods(const QList<ImportRow>& rows);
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
};

} // namespace zelm::fennick
