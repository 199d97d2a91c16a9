/*
 * Runs `unzip` once for each XML part it needs and walks the output with a forward-only stream
 * reader. Construction loads the sheet names, the shared strings and the resolved cell formats.
 * Sheet queries come later and read the sheet part afresh on each call, turning string indices and
 * style numbers into text and looks through those loaded lists. Nothing signals an error: a part
 * that yields no output ends the reading loop at once and leaves an empty result, so a test sees
 * missing data instead of a failure.
 */
#pragma once

// Reads back what an .xlsx file holds, from its XML parts, without the library that wrote it: values,
// resolved looks, merged blocks, widths and heights. For tests only (it runs `unzip`).

#include <QHash>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace zelm::test {

// One cell format with its font, fill, border and number format indices already resolved. The
// defaults stand for whatever the format leaves out, so a look without an alignment element has
// empty horizontal and vertical.
struct XlsxCellLook {
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    QString fontColor; // "RRGGBB", empty when automatic
    QString fill;      // "RRGGBB", empty when none
    QString border;    // the style of the left edge; all four are checked alike
    // Stays true when the border has no edges at all, so check it together with border.
    bool allBordersAlike = true;
    QString borderColor;
    QString horizontal;
    QString vertical;
    bool wrap = false;
    int numFmtId = 0;
    // Empty when numFmtId has no numFmt entry in the styles part, as with built-in formats;
    // compare numFmtId then.
    QString numFmt; // the code of a custom format
};

struct XlsxCell {
    QString type; // "s" shared text, "n" number, "b" logical, "" blank
    QString value;
    // Position in the list of cell formats; 0 is the first format and also what a cell without the
    // attribute gets.
    int style = 0;
};

class XlsxReadBack {
public:
    explicit XlsxReadBack(const QString& path) : path_(path) {
        parseWorkbook();
        parseSharedStrings();
        parseStyles();
    }

    QString part(const QString& name) const {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path_, name});
        // Blocks until the process ends or the default timeout passes; the result is not checked,
        // so a failed start comes back as an empty string.
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }

    const QStringList& sheetNames() const { return sheets_; }

    // Cells of sheet n (from 1) by address ("C2").
    QHash<QString, XlsxCell> cells(int sheet) const {
        // A v element carries no address of its own, so ref keeps that of the c element around it.
        // A cell with a style but no v still gets an entry, with an empty value.
        QHash<QString, XlsxCell> out;
        QXmlStreamReader xml(sheetXml(sheet));
        QString ref;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"c") {
                ref = xml.attributes().value("r").toString();
                out[ref].type = xml.attributes().value("t").toString();
                out[ref].style = xml.attributes().value("s").toInt();
            } else if (xml.name() == u"v") {
                XlsxCell& c = out[ref];
                c.value = xml.readElementText();
                // For shared text the file holds an index: with type "s", a v of "3" becomes
                // strings_[3]. An index outside the list gives an empty string.
                if (c.type == u"s")
                    c.value = strings_.value(c.value.toInt());
            }
        }
        return out;
    }
    // Parses the whole sheet for one address; for many lookups, call cells() once and keep the
    // hash. An absent address gives a default XlsxCell.
    XlsxCell cell(int sheet, const QString& ref) const { return cells(sheet).value(ref); }
    // An absent cell has style 0 and so gets the first format's look, not an empty one. Use
    // cells() to tell whether the cell exists.
    XlsxCellLook look(int sheet, const QString& ref) const { return looks_.value(cell(sheet, ref).style); }

    QStringList merges(int sheet) const { return attributes(sheet, u"mergeCell", "ref"); }
    // Column width by column number from 1, as the file stores it.
    QMap<int, double> columnWidths(int sheet) const {
        // One col element can cover a run of columns: min 2, max 4 and width 12.5 give keys 2, 3
        // and 4, each with 12.5. Columns that no col element covers have no key.
        QMap<int, double> out;
        QXmlStreamReader xml(sheetXml(sheet));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"col")
                for (int c = xml.attributes().value("min").toInt();
                     c <= xml.attributes().value("max").toInt(); ++c)
                    out[c] = xml.attributes().value("width").toDouble();
        return out;
    }
    QMap<int, double> rowHeights(int sheet) const {
        // Rows without an ht attribute are left out, so a missing key means no stored height, not
        // a height of 0.
        QMap<int, double> out;
        QXmlStreamReader xml(sheetXml(sheet));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"row" &&
                xml.attributes().hasAttribute("ht"))
                out[xml.attributes().value("r").toInt()] = xml.attributes().value("ht").toDouble();
        return out;
    }

private:
    // Picks the part by the number in its file name, without consulting the workbook, so it
    // matches a position in sheetNames() only if the parts are numbered in that order.
    QString sheetXml(int sheet) const { return part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)); }

    QStringList attributes(int sheet, QStringView element, const char* attribute) const {
        QStringList out;
        QXmlStreamReader xml(sheetXml(sheet));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
                out << xml.attributes().value(attribute).toString();
        return out;
    }

    // Drops the leading alpha pair: "FF336699" becomes "336699". Other lengths pass unchanged, and
    // a colour given without an rgb attribute comes out empty.
    static QString rgb(const QXmlStreamAttributes& a) {
        const QString argb = a.value("rgb").toString();
        return argb.size() == 8 ? argb.mid(2) : argb;
    }

    void parseWorkbook() {
        QXmlStreamReader xml(part(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
                sheets_ << xml.attributes().value("name").toString();
    }

    void parseSharedStrings() {
        QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"t")
                strings_ << xml.readElementText();
    }

    // Works in one pass and resolves each xf as it is met, so numFmts, fonts, fills and borders
    // must precede cellXfs in the part. Looks are appended in file order because a cell's style
    // number is an index into looks_.
    void parseStyles() {
        struct Font {
            QString name, color;
            double size = 0;
            bool bold = false, italic = false;
        };
        struct Edge {
            QString style, color;
        };
        QList<Font> fonts;
        QStringList fills;
        QList<QList<Edge>> borders;
        QHash<int, QString> numFmts;
        // The last container element entered. It tells a font's color from a border's, and keeps
        // the xf entries of cellStyleXfs out of looks_, where they would shift every style number.
        QString section;
        QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml")));
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto n = xml.name();
            const auto a = xml.attributes();
            if (n == u"numFmts" || n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs" ||
                n == u"cellStyleXfs")
                section = n.toString();
            else if (n == u"numFmt")
                numFmts[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
            else if (section == u"fonts" && n == u"font")
                fonts.append(Font());
            else if (section == u"fonts" && n == u"name")
                fonts.last().name = a.value("val").toString();
            else if (section == u"fonts" && n == u"sz")
                fonts.last().size = a.value("val").toDouble();
            else if (section == u"fonts" && n == u"b")
                fonts.last().bold = true;
            else if (section == u"fonts" && n == u"i")
                fonts.last().italic = true;
            else if (section == u"fonts" && n == u"color")
                fonts.last().color = rgb(a);
            else if (section == u"fills" && n == u"fill")
                fills.append(QString());
            else if (section == u"fills" && n == u"fgColor")
                fills.last() = rgb(a);
            else if (section == u"borders" && n == u"border")
                borders.append(QList<Edge>());
            else if (section == u"borders" &&
                     (n == u"left" || n == u"right" || n == u"top" || n == u"bottom"))
                borders.last().append({a.value("style").toString(), {}});
            else if (section == u"borders" && n == u"color" && !borders.isEmpty() &&
                     !borders.last().isEmpty())
                borders.last().last().color = rgb(a);
            else if (section == u"cellXfs" && n == u"xf") {
                XlsxCellLook look;
                // A missing fontId reads as 0 and picks the first font; an index past the end
                // gives a default Font. Fills and borders are looked up the same way.
                const Font font = fonts.value(a.value("fontId").toInt());
                look.fontName = font.name;
                look.fontSize = font.size;
                look.bold = font.bold;
                look.italic = font.italic;
                look.fontColor = font.color;
                look.fill = fills.value(a.value("fillId").toInt());
                const QList<Edge> edges = borders.value(a.value("borderId").toInt());
                if (!edges.isEmpty()) {
                    // The first edge in file order is the reference for the others. With left
                    // "thin" and top "medium", border is "thin" and allBordersAlike turns false; a
                    // differing colour alone does the same.
                    look.border = edges.first().style;
                    look.borderColor = edges.first().color;
                    for (const Edge& e : edges)
                        look.allBordersAlike =
                            look.allBordersAlike && e.style == look.border && e.color == look.borderColor;
                }
                look.numFmtId = a.value("numFmtId").toInt();
                look.numFmt = numFmts.value(look.numFmtId);
                looks_.append(look);
            } else if (section == u"cellXfs" && n == u"alignment") {
                // The alignment element is a child of xf, so the look it belongs to is the one
                // just appended.
                looks_.last().horizontal = a.value("horizontal").toString();
                looks_.last().vertical = a.value("vertical").toString();
                looks_.last().wrap = a.value("wrapText") == u"1";
            }
        }
    }

    QString path_;
    QStringList sheets_;
    QStringList strings_;
    QList<XlsxCellLook> looks_;
};

} // namespace zelm::test
