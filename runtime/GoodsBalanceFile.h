#pragma once

// The goods-balance file one database sends another: what each stock holds of each goods and barcode,
// with the sale price. XML in UTF-8, root Zelm, the header elements FILEID, FILETYPE (32), SENDER,
// RECEIVER and DATESALDO (dd.MM.yyyy), then SALDO with one empty element SALDOROW per line, whose
// attributes are the columns below in that order; a Null column has no attribute. Values are written in
// the invariant forms of the exchange files; the reader also takes the older regional ones.

#include "ExchangeFile.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace zelm::goodsfile {

inline constexpr int fileType = 32;

// The columns of a line in the order the file holds them.
const QStringList& columns();

struct GoodsBalanceFile {
    QString fileId;
    QString sender;
    QString receiver;
    QDate date;
    // Each line: the columns it has, in the order of columns(), values normalised.
    QVector<exchange::Attributes> rows;
};

QByteArray toXml(const GoodsBalanceFile& file);

// The file says it is a goods-balance file (its FILETYPE), however it goes on: a file cut short is still
// one, for the reader to refuse in its own words.
bool isGoodsBalanceFile(const QByteArray& bytes);

// The file, or nothing with the reason in error (in Russian, for the user): not XML or cut short, not a
// goods-balance file, or a header or line that does not read.
std::optional<GoodsBalanceFile> fromXml(const QByteArray& bytes, QString* error);

// Why this database (its BASEID) must not take the file; empty when it may.
QString receiverProblem(const GoodsBalanceFile& file, const QString& baseId);

// BASEID, "_33_" and the day as yyyyMMdd, ".xml"; the code cannot lead out of the folder.
QString fileName(const QString& baseId, const QDate& day);

// The lines as a JSON array of objects keyed by the server's column names, for dbo.StockGoods_Take.
QByteArray rowsJson(const GoodsBalanceFile& file);

} // namespace zelm::goodsfile
