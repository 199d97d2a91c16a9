#pragma once

// The data side of a report run, as templates see it: the read-only queries behind the data sets
// M_Report, QFR_1..QFR_3 and M_Help, the in-memory table M_Virtual, the XML document, the QR picture and
// the title cache, with the script functions that fill them. The report window and the report program
// both run templates over it.

#include "platform/Variant.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

#include <QDomDocument>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zelm::report {
class ReportEngine;
}

namespace zelm::ravello {

class ReportData {
public:
    explicit ReportData(db::Connection& connection);
    ~ReportData();
    ReportData(const ReportData&) = delete;
    ReportData& operator=(const ReportData&) = delete;

    // Publishes the data sets under their user names and registers the data-side script functions.
    void attach(report::ReportEngine& engine);

    db::Connection& connection() const { return connection_; }

    // Query openers: SqlStr is the template's own statement; the record count. A failed statement
    // throws into the script and leaves the query closed.
    int OpenReport(const QString& SqlStr) { return openQuery(Q_Report, SqlStr); }
    int Open_QFR(int n, const QString& SqlStr);
    int OpenHelp(const QString& SqlStr) { return openQuery(Q_Help, SqlStr); }
    // The first field of the first row; Null when there is no row.
    Variant Get_Data(const QString& SqlStr);

    // The in-memory table M_Virtual.
    int vActive(bool Active);
    // TypeField in the numbering of the VCL's field types (1 text, 3 integer, 5 logical, 6 float, ...).
    int vAddField(const QString& FieldName, int TypeField, int Size);
    int vClear();
    int vDelFields();
    // The row whose KeyField equals KeyValue (as text) gets the value; without one a row is appended.
    int vSetField(const QString& KeyField, const Variant& KeyValue, const QString& FieldName,
                  const Variant& Value);
    // M_Virtual becomes one row with the blob field Pic: the QR picture of Text as a BMP image.
    int QRCode(const QString& Text, int Margin, int PixelSize);

    // The XML document.
    int LoadXml(const QString& FileName);
    // Asks for the file; 0 when the user cancelled. The question goes through fileAsker.
    int LoadXmlFile();
    QString Get_XmlMainNode() const;
    Variant Get_XmlNode(const QString& Node) const;
    int Get_XmlNodeChildCount(const QString& Node) const;
    Variant Get_XmlField(const QString& TableNode, int Row, const QString& FieldName) const;

    // Titles in language 1, read once per key for the life of the data.
    QString vTitle(const Variant& RowID);
    QString cTitle(const Variant& ClassID, const Variant& Code);

    // What LoadXmlFile asks with; by default the file-open dialog with the filter "Xml|*.xml".
    std::function<QString()> fileAsker;

    db::Query Q_Var;
    db::Query Sql_Help;
    db::Dataset Q_Report, Q_Report_1, Q_Report_2, Q_Report_3, Q_Help;
    db::Dataset& M_Virtual() { return *Q_Virtual; }

private:
    int openQuery(db::Dataset& query, const QString& SqlStr);
    void resetVirtual();

    db::Connection& connection_;
    std::unique_ptr<db::Dataset> Q_Virtual;
    report::ReportEngine* engine_ = nullptr;
    QDomDocument XMLDoc;
    bool xmlActive_ = false;
    QHash<QString, QString> rowTitles_;
    QHash<QString, QString> codeTitles_;
};

// The QR picture of the text (libqrencode): PixelSize pixels a module, Margin modules of white around;
// a null image when the text cannot be encoded.
QImage QrImage(const QString& Text, int Margin, int PixelSize);

} // namespace zelm::ravello
