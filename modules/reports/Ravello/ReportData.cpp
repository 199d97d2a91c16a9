/*
 * Supplies report templates with their data: query datasets, an in-memory table, an XML document,
 * QR pictures and object titles. attach publishes the datasets and functions to the engine under
 * the names templates use; each script call then arrives as an argument list, is converted and
 * goes to the method behind it, and failures are thrown as ScriptError. The calls share state, so
 * order matters: fields are added to M_Virtual before it is opened, rows are set after that, and
 * the XML getters have content only after a successful load.
 */
#include "ReportData.h"

#include "ReportFunctions.h"
#include "platform/report/ReportEngine.h"
#include "runtime/F_DataSetObjects.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <qrencode.h>

namespace zelm::ravello {

namespace {

using report::ScriptError;

// A script may pass fewer arguments than a function takes; the absent ones read as a default
// Variant instead of running past the end of the list.
Variant arg(const std::vector<Variant>& args, std::size_t i) {
    return i < args.size() ? args[i] : Variant();
}

// The VCL's field-type numbers that templates pass to vAddField, mapped onto our column kinds.
db::FieldType fieldTypeOf(int vclType) {
    switch (vclType) {
    case 2:  // smallint
    case 3:  // integer
    case 4:  // word
    case 14: // auto-increment
        return db::FieldType::Int32;
    case 25: // large integer
        return db::FieldType::Int64;
    case 5:
        return db::FieldType::Bool;
    case 6:
        return db::FieldType::Double;
    case 7:  // currency
    case 8:  // BCD
    case 37: // FMT BCD
        return db::FieldType::Numeric;
    case 9:
        return db::FieldType::Date;
    case 10: // time
    case 11:
        return db::FieldType::DateTime;
    case 12: // bytes
    case 13: // var bytes
    case 15: // blob
    case 17: // graphic
        return db::FieldType::Bytes;
    case 38:
        return db::FieldType::Uuid;
    default: // text, memo, wide text and the kinds with no match here
        return db::FieldType::Text;
    }
}

// Looks only at direct children of the root element and takes the first with that name. With no
// document loaded it gives a null element, the same as for a missing name, so callers need a
// single isNull check.
QDomElement childNamed(const QDomDocument& doc, bool active, const QString& name) {
    if (!active)
        return {};
    return doc.documentElement().firstChildElement(name);
}

} // namespace

// Q_Virtual is the one dataset made without a connection: its fields and rows come from the script
// calls, not from a query.
ReportData::ReportData(db::Connection& connection)
    : Q_Var(connection), Sql_Help(connection), Q_Report(&connection), Q_Report_1(&connection),
      Q_Report_2(&connection), Q_Report_3(&connection), Q_Help(&connection), connection_(connection),
      Q_Virtual(std::make_unique<db::Dataset>()) {
    // Held as a replaceable function, so LoadXmlFile can get its file name without showing a
    // dialog.
    fileAsker = [] {
        return QFileDialog::getOpenFileName(nullptr, QString(), QString(), QStringLiteral("Xml (*.xml)"));
    };
}

ReportData::~ReportData() = default;

// The engine receives the addresses of members and functions that capture this, so this object
// must outlive any report run on that engine. The pointer is kept because resetVirtual has to
// register the replacement M_Virtual later.
void ReportData::attach(report::ReportEngine& engine) {
    engine_ = &engine;
    engine.addDataset(QStringLiteral("M_Report"), &Q_Report);
    engine.addDataset(QStringLiteral("QFR_1"), &Q_Report_1);
    engine.addDataset(QStringLiteral("QFR_2"), &Q_Report_2);
    engine.addDataset(QStringLiteral("QFR_3"), &Q_Report_3);
    engine.addDataset(QStringLiteral("M_Help"), &Q_Help);
    engine.addDataset(QStringLiteral("M_Virtual"), Q_Virtual.get());

    using Args = const std::vector<Variant>&;
    auto reg = [&engine](const char* name, report::Function f) {
        engine.registerFunction(QString::fromLatin1(name), std::move(f));
    };
    reg("OpenReport", [this](Args a) { return Variant(OpenReport(arg(a, 0).toString())); });
    // Registers Open_QFR_0 to Open_QFR_3. n is captured by value, so each function keeps its own
    // dataset number after the loop ends.
    for (int n = 0; n <= 3; ++n)
        reg(QStringLiteral("Open_QFR_%1").arg(n).toLatin1().constData(),
            [this, n](Args a) { return Variant(Open_QFR(n, arg(a, 0).toString())); });
    reg("OpenHelp", [this](Args a) { return Variant(OpenHelp(arg(a, 0).toString())); });
    reg("Get_Data", [this](Args a) { return Get_Data(arg(a, 0).toString()); });
    reg("vActive", [this](Args a) { return Variant(vActive(arg(a, 0).toBool())); });
    reg("vAddField", [this](Args a) {
        return Variant(vAddField(arg(a, 0).toString(), arg(a, 1).toInt(), arg(a, 2).toInt()));
    });
    reg("vClear", [this](Args) { return Variant(vClear()); });
    reg("vDelFields", [this](Args) { return Variant(vDelFields()); });
    reg("vSetField", [this](Args a) {
        return Variant(vSetField(arg(a, 0).toString(), arg(a, 1), arg(a, 2).toString(), arg(a, 3)));
    });
    reg("QRCode", [this](Args a) {
        return Variant(QRCode(arg(a, 0).toString(), arg(a, 1).toInt(), arg(a, 2).toInt()));
    });
    reg("LoadXml", [this](Args a) { return Variant(LoadXml(arg(a, 0).toString())); });
    reg("LoadXmlFile", [this](Args) { return Variant(LoadXmlFile()); });
    reg("Get_XmlMainNode", [this](Args) { return Variant(Get_XmlMainNode()); });
    reg("Get_XmlNode", [this](Args a) { return Get_XmlNode(arg(a, 0).toString()); });
    reg("Get_XmlNodeChildCount",
        [this](Args a) { return Variant(Get_XmlNodeChildCount(arg(a, 0).toString())); });
    reg("Get_XmlField", [this](Args a) {
        return Get_XmlField(arg(a, 0).toString(), arg(a, 1).toInt(), arg(a, 2).toString());
    });
    reg("vTitle", [this](Args a) { return Variant(vTitle(arg(a, 0))); });
    reg("cTitle", [this](Args a) { return Variant(cTitle(arg(a, 0), arg(a, 1))); });
    RegisterAmountFunctions(engine);
}

// Replaces whatever the dataset held and returns its row count; zero rows is a valid result, not
// an error.
int ReportData::openQuery(db::Dataset& query, const QString& SqlStr) {
    query.close();
    query.setSql(SqlStr);
    if (!query.open()) {
        // The message is copied before close so that the exception does not depend on what closing
        // does to the stored error.
        const QString text = query.lastError().text();
        query.close();
        throw ScriptError(text);
    }
    return query.recordCount();
}

// Number 0 is the main report dataset M_Report, and a number outside 0 to 3 falls back to it, so
// the array is not indexed out of range.
int ReportData::Open_QFR(int n, const QString& SqlStr) {
    db::Dataset* queries[] = {&Q_Report, &Q_Report_1, &Q_Report_2, &Q_Report_3};
    return openQuery(*queries[n < 0 || n > 3 ? 0 : n], SqlStr);
}

// Reads a single value, the first column of the result. It runs on Sql_Help, so the datasets a
// report is printing from keep their rows.
Variant ReportData::Get_Data(const QString& SqlStr) {
    Sql_Help.setSql(SqlStr);
    if (!Sql_Help.open())
        throw ScriptError(Sql_Help.lastError().text());
    // A query without rows or columns gives null, which a template can tell apart from a failed
    // query, since that throws.
    if (Sql_Help.rowCount() == 0 || Sql_Help.columnCount() == 0)
        return Variant::null();
    return Sql_Help.value(0);
}

int ReportData::vActive(bool Active) {
    if (Active) {
        // Opening an open table does nothing, so vClear and QRCode can call this without checking
        // the state first.
        if (!Q_Virtual->isActive() && !Q_Virtual->open())
            throw ScriptError(Q_Virtual->lastError().text());
    } else {
        Q_Virtual->close();
    }
    return 1;
}

// Fields can be added only while the table is closed. A template that needs a new layout calls
// vDelFields, then vAddField for each field, then vActive with true, and only then vSetField.
int ReportData::vAddField(const QString& FieldName, int TypeField, int /*Size*/) {
    // Text fields here have no length limit; the size only mattered to the old table's storage.
    if (Q_Virtual->isActive())
        throw ScriptError(
            QStringLiteral("Поле «%1» нельзя добавить в открытую таблицу M_Virtual").arg(FieldName));
    Q_Virtual->addField(FieldName, fieldTypeOf(TypeField));
    return 1;
}

// Empties the table but keeps its fields, and leaves it open; vDelFields discards the fields as
// well.
int ReportData::vClear() {
    vActive(true);
    // Deleting the first row until none are left avoids tracking positions that shift with each
    // removal. A failed removal throws, which also keeps the loop from running forever.
    while (Q_Virtual->recordCount() > 0) {
        Q_Virtual->first();
        if (!Q_Virtual->remove())
            throw ScriptError(Q_Virtual->lastError().text());
    }
    return 1;
}

int ReportData::vDelFields() {
    resetVirtual();
    return 1;
}

void ReportData::resetVirtual() {
    // The table cannot drop its fields, so a new one takes its place under the same name.
    auto fresh = std::make_unique<db::Dataset>();
    // Before attach there is no engine to tell, and only the table itself is replaced.
    if (engine_) {
        engine_->removeDataset(QStringLiteral("M_Virtual"));
        engine_->addDataset(QStringLiteral("M_Virtual"), fresh.get());
    }
    // The old table is destroyed here, after the engine has been given the new one, so the engine
    // is not left with a pointer to a freed dataset. References to the old table or its fields are
    // invalid from this point.
    Q_Virtual = std::move(fresh);
}

// Writes one field of the row with the given key and adds the row if there is none, so a template
// can fill a row column by column with repeated calls using the same key. The table must be open
// and have both fields.
int ReportData::vSetField(const QString& KeyField, const Variant& KeyValue, const QString& FieldName,
                          const Variant& Value) {
    db::Dataset& t = *Q_Virtual;
    const int keyColumn = t.fieldIndex(KeyField);
    if (!t.isActive() || keyColumn < 0 || t.fieldIndex(FieldName) < 0)
        throw ScriptError(
            QStringLiteral("В таблице M_Virtual нет поля «%1»").arg(keyColumn < 0 ? KeyField : FieldName));
    // An exact match of the key: a prefix would put values of "10" into the row of "1".
    const QString key = KeyValue.toString();
    // Keys are compared as text, rows with a null key are passed over, and the first match wins.
    // With keys "10" and "1" in the table, looking for "1" passes row 0 and stops at row 1.
    int found = -1;
    for (int row = 0; row < t.recordCount() && found < 0; ++row)
        if (!t.fieldAt(row, keyColumn).isNull() && t.fieldAt(row, keyColumn).asString() == key)
            found = row;
    if (found >= 0) {
        t.moveTo(found);
        t.edit();
    } else {
        // The new row gets its key at once, so the next call with this key finds it instead of
        // adding another.
        t.append();
        t.field(KeyField).setValue(KeyValue);
    }
    t.field(FieldName).setValue(Value);
    if (!t.post())
        throw ScriptError(t.lastError().text());
    return 1;
}

// Draws the text as black modules on white. Margin is counted in modules on each side and
// PixelSize is the side of one module in pixels; the result is a null image when the text cannot
// be encoded or a size is out of range.
QImage QrImage(const QString& Text, int Margin, int PixelSize) {
    const QByteArray utf8 = Text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits, and 8-bit mode carries the
    // UTF-8 bytes as they are. The encoder returns null on failure, for instance for text that is
    // too long. The smart pointer releases the code on every return.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code || PixelSize <= 0 || Margin < 0 || Margin > 1000 || PixelSize > 1000)
        return {};
    // The margin counts twice, once for each side: a 21-module code with Margin 4 and PixelSize 3
    // gives 29 modules, an image 87 pixels wide.
    const int modules = code->width + 2 * Margin;
    QImage image(modules * PixelSize, modules * PixelSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The lowest bit of each data byte marks a dark module. Only those are painted, as squares of
    // PixelSize pixels; with Margin 4 and PixelSize 3 the module at x = 0 covers pixels 12 to 14.
    // Light modules and the margin keep the white fill.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                for (int dy = 0; dy < PixelSize; ++dy)
                    for (int dx = 0; dx < PixelSize; ++dx)
                        image.setPixel((x + Margin) * PixelSize + dx, (y + Margin) * PixelSize + dy,
                                       qRgb(0, 0, 0));
    return image;
}

// Hands the picture to the template through M_Virtual, which afterwards has a single field Pic and
// a single row. Anything the template had stored in that table is lost, so the two uses cannot be
// mixed at the same time.
int ReportData::QRCode(const QString& Text, int Margin, int PixelSize) {
    const QImage picture = QrImage(Text, Margin, PixelSize);
    QByteArray bmp;
    // Without a picture the bytes stay empty, and the row is still added, so the function returns
    // 1 in that case too.
    if (!picture.isNull()) {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
    }
    // The reset leaves a closed table, which is what allows the field to be added before vActive
    // opens it.
    resetVirtual();
    Q_Virtual->addField(QStringLiteral("Pic"), db::FieldType::Bytes);
    vActive(true);
    Q_Virtual->append();
    Q_Virtual->field(QStringLiteral("Pic")).setBytes(bmp);
    if (!Q_Virtual->post())
        throw ScriptError(Q_Virtual->lastError().text());
    return 1;
}

int ReportData::LoadXml(const QString& FileName) {
    // The old document is dropped before the new file is tried, so after a failed load the getters
    // return empty results instead of data from the previous file.
    xmlActive_ = false;
    XMLDoc.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError(
            QStringLiteral("Не удалось открыть файл XML «%1»: %2").arg(FileName, file.errorString()));
    QString message;
    int line = 0, column = 0;
    if (!XMLDoc.setContent(&file, &message, &line, &column))
        throw ScriptError(QStringLiteral("Файл XML «%1» не прочитан: %2 (строка %3, позиция %4)")
                              .arg(FileName, message)
                              .arg(line)
                              .arg(column));
    // Set only after the whole file has parsed, since a parse error throws above.
    xmlActive_ = true;
    return 1;
}

// Returns 0 when no file is chosen and leaves an earlier document loaded; otherwise the result is
// that of LoadXml, 1 or an exception.
int ReportData::LoadXmlFile() {
    const QString name = fileAsker ? fileAsker() : QString();
    if (name.isEmpty())
        return 0;
    return LoadXml(name);
}

QString ReportData::Get_XmlMainNode() const {
    return xmlActive_ ? XMLDoc.documentElement().tagName() : QString();
}

// The text includes that of nested elements. A missing node, an empty one and an unloaded document
// all give the same empty string.
Variant ReportData::Get_XmlNode(const QString& Node) const {
    const QDomElement e = childNamed(XMLDoc, xmlActive_, Node);
    return Variant(e.isNull() ? QString() : e.text());
}

// Counts direct children of the node, the same list that Get_XmlField indexes, so valid rows run
// from 0 to this count minus 1.
int ReportData::Get_XmlNodeChildCount(const QString& Node) const {
    const QDomElement e = childNamed(XMLDoc, xmlActive_, Node);
    return e.isNull() ? 0 : e.childNodes().count();
}

// Rows are the children of the table node and fields are their attributes: for a table with two
// rows, Row 1 reads the second. A missing table or attribute gives an empty string, but a row
// outside an existing table throws.
Variant ReportData::Get_XmlField(const QString& TableNode, int Row, const QString& FieldName) const {
    const QDomElement table = childNamed(XMLDoc, xmlActive_, TableNode);
    if (table.isNull())
        return Variant(QString());
    const QDomNodeList rows = table.childNodes();
    if (Row < 0 || Row >= rows.count())
        throw ScriptError(QStringLiteral("Индекс списка вне границ (%1)").arg(Row));
    return Variant(rows.at(Row).toElement().attribute(FieldName));
}

// The title is looked up on the first use of a row id and then taken from rowTitles_, so a title
// repeated on many report lines does not cost a query each time. An empty title is remembered too.
QString ReportData::vTitle(const Variant& RowID) {
    if (RowID.isNull())
        return QString();
    const QString key = RowID.toString();
    auto it = rowTitles_.constFind(key);
    if (it == rowTitles_.constEnd())
        it = rowTitles_.insert(key, GetObjectTitle(Q_Var, Variant(1), RowID));
    return *it;
}

QString ReportData::cTitle(const Variant& ClassID, const Variant& Code) {
    if (ClassID.isNull() || Code.isNull())
        return QString();
    // The separator keeps different pairs apart: without it class "A" with code "BC" and class
    // "AB" with code "C" would share one cached title. The code is turned into text for both the
    // key and the lookup, so a numeric 5 and "5" count as the same code.
    const QString key = ClassID.toString() + QChar(0x1f) + Code.toString();
    auto it = codeTitles_.constFind(key);
    if (it == codeTitles_.constEnd())
        it = codeTitles_.insert(key,
                                GetTitleByClassCode(Q_Var, Variant(1), ClassID, Variant(Code.toString())));
    return *it;
}

} // namespace zelm::ravello
