#pragma once

// Balance files (FILETYPE 0): the cells of one object's balances at the end of a day, written by one
// database and read as opening balances by another. The header declares the number of cells and the
// sums of their debit and credit amounts, so that a cut or altered file is found before anything is
// written.

#include "runtime/ExchangeFile.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace zelm::salvorn {

using exchange::ExchangeFile;
using exchange::ExchangeRow;

inline const QString balanceFileType = QStringLiteral("0");

struct BalanceCell {
    QString unit;    // the account's code
    QString an[3];   // the analytics' identifiers in the brace form, empty for none
    QString code[3]; // their codes, for the reader's eye
    QString price;   // decimals with "." and at most four places
    QString pulD, pulC, san;
};

struct BalanceFile {
    QString fileId;
    int kind = 0;
    QDate date;
    QString sender;
    QVector<BalanceCell> cells;
};

ExchangeFile toExchangeFile(const BalanceFile& file);
// Nothing, with the reason in error, when the text is not a whole balance file.
std::optional<BalanceFile> parseBalanceFile(const QByteArray& xml, QString* error);

// A decimal of the file in ten-thousandths; nothing when it is not one ("-12.5", "3", "0.0001").
std::optional<qint64> balanceAmount(const QString& text);

} // namespace zelm::salvorn
