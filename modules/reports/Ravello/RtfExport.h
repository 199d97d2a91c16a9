#pragma once

// The RTF export of a prepared report: the texts of each page, line by line, a page break between pages.
// The engine lays pages out for painting only, so positions, frames and pictures stay behind.

#include <QString>

namespace zelm::report {
class PreparedReport;
}

namespace zelm::ravello {

// The document text; any character beyond ASCII as an RTF Unicode escape.
QByteArray RtfText(const report::PreparedReport& report);
// Writes the file whole or not at all; false with the reason in Error.
bool WriteRtf(const report::PreparedReport& report, const QString& path, QString& Error);

} // namespace zelm::ravello
