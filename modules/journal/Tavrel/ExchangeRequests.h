#pragma once

// The two requests the journal writes into another database's exchange folder: delivery of documents
// (FILETYPE 14) and synchronisation of a period (FILETYPE 12). Values in invariant forms.

#include "platform/Variant.h"
#include "runtime/ExchangeFile.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zelm::db {
class Query;
}

namespace zelm::tavrel {

using exchange::Attributes;

// Header elements in order, then lists of rows: one element per list holding an element Row per row.
struct RequestFile {
    Attributes header;
    QVector<QPair<QString, QVector<Attributes>>> lists;
};
QByteArray toXml(const RequestFile& request);

struct RequestKind {
    QString kindId;
    int type = 0;
    QString code; // the kind's code, for the delivery file's name
};

RequestFile DeliveryRequest(const QString& docTable, const RequestKind& kind, const QString& sender,
                            const QString& receiver, const QStringList& docIds);
QString DeliveryFileName(const QString& receiver, const QDateTime& now, const RequestKind& kind);

// The kinds a request for every document covers: the active kinds but for the balances; restricted, only
// those the user's VDCUSER list holds (as the tree of kinds shows them).
QVector<RequestKind> SyncKinds(db::Query& q, const Variant& userId, bool restricted);
// The request over the kinds, with their documents of the period from the databases listed; the journal's
// kind, when it has one, in the header. Database errors throw DbException.
RequestFile SyncRequest(db::Query& q, const QString& docTable, const RequestKind* current,
                        const QVector<RequestKind>& kinds, const QString& sender, const QString& receiver,
                        QDate d1, QDate d2, const QStringList& bases);
QString SyncFileName(const QString& receiver, const QDate& today);

} // namespace zelm::tavrel
