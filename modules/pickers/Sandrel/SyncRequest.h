#pragma once

// The synchronisation request file one database sends another for a dictionary: a first line naming
// the request, a header line, one line per object; fields end with ";", lines with CR LF, no quoting.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace zelm::sandrel {

struct SyncRequest {
    QString classCode;
    QString ownBase;
    QString login;
    QDate date;
    QString target;
    int number = 0;
    bool shortFormat = false; // the target's TYPEBASE is "2"
    std::vector<QStringList> rows;
};

// The columns of a row in each format.
QStringList syncColumns(bool shortFormat);
// The file's name: <target>_SYNC_<class>_<own base>_<yyyyMMdd>.csv.
QString syncFileName(const SyncRequest& r);
// The price as the file writes it: up to 15 significant digits, a point, "0" for none.
QString syncPrice(double price);
// The file's bytes in the system's 8-bit code page (Windows-1251 for Cyrillic).
QByteArray writeSyncRequest(const SyncRequest& r);
// Reads a request back; false with the reason in Russian when the file is not one, is cut short or its
// rows do not match the header.
bool readSyncRequest(const QByteArray& bytes, SyncRequest& r, QString& why);

} // namespace zelm::sandrel
