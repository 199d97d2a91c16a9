#pragma once

// The titles the posting journal shows beside a posting's own columns. The postings are read as stored;
// then the objects, documents and currencies they name are looked up once each, in one statement over
// their identifiers, and every row's titles are made from those names in memory. A title looked up per
// posting on the server costs more than reading the postings themselves.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace zelm::gastrel {

// What a posting names.
struct PostingKeys {
    QUuid vdc, un1, cor1, un2, cor2, qiv, chz;
    int typeDoc = 0;
    std::optional<int> valute; // Null on the posting
    // The identifiers in the order of the statement's columns VdcID, Un_1_ID, Cor_1_ID, Un_2_ID, Cor_2_ID,
    // QivID, ChzID.
    static constexpr QUuid PostingKeys::*named[] = {&PostingKeys::vdc, &PostingKeys::un1,  &PostingKeys::cor1,
                                                    &PostingKeys::un2, &PostingKeys::cor2, &PostingKeys::qiv,
                                                    &PostingKeys::chz};
    static constexpr const char* namedFields[] = {"VdcID",    "Un_1_ID", "Cor_1_ID", "Un_2_ID",
                                                  "Cor_2_ID", "QivID",   "ChzID"};
};

// A posting's titles; a null QString is Null.
struct PostingTitles {
    QString vdc, un1, cor1, un2, cor2, qiv, chz, unMeasure, corMeasure, valute;
};

class PostingNames {
public:
    // $1 the identifiers (uuid[], each once). One row per identifier: ID, Title (the object's), Agent (the
    // object is a counterparty), Measure (the title of its MEASURE), Doc (the document's title when it is no
    // object), Shift (the number of the cash shift of that identifier; documents and shifts are never
    // objects), and one row per currency: ID Null, Title its code (VALUTECODE), Currency its number as text.
    static QString sql();

    void clear();
    void addObject(const QUuid& id, const QString& title, bool agent, const QString& measure,
                   const QString& doc, const QString& shift);
    void addCurrency(const QString& number, const QString& code);

    // own: the journal's forms (a counterparty's document for its second analytic, a shift's number for
    // the additional object of till receipts and their returns, the currency's code); else the check
    // lists' plain titles and the posting's own currency number.
    PostingTitles titles(const PostingKeys& keys, bool own) const;

private:
    struct Name {
        QString title, measure, doc, shift;
        bool agent = false;
    };
    QString title(const QUuid& id) const;

    QHash<QUuid, Name> names_;
    QHash<int, QString> currencies_;
};

} // namespace zelm::gastrel
