/*
 * Flattens the pages of a prepared report into one RTF byte string, escaping the text on the way,
 * and saves that string through a QSaveFile.
 */
#include "RtfExport.h"

#include "platform/report/ReportEngine.h"

#include <QSaveFile>

namespace zelm::ravello {

namespace {

void appendEscaped(QByteArray& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These three are RTF syntax but also lie in the printable range, so they are tested
        // before it. Control characters other than tab match no branch and are dropped.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            // \uN takes a signed 16-bit number; "?" is what readers without Unicode show.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

} // namespace

QByteArray RtfText(const report::PreparedReport& report) {
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
    for (int page = 0; page < report.pageCount(); ++page) {
        if (page > 0)
            out += "\\page\n";
        const QStringList lines = report.pageText(page).split(u'\n');
        for (const QString& line : lines) {
            appendEscaped(out, line);
            out += "\\par\n";
        }
    }
    out += "}\n";
    return out;
}

bool WriteRtf(const report::PreparedReport& report, const QString& path, QString& Error) {
    const QByteArray text = RtfText(report);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        Error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zelm::ravello
