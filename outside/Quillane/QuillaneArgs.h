#pragma once

// The report program's command line: [--pdf FILE] TEMPLATE CONNECTION [PARAMETER ...] [NOFORM] [NOPREVIEW].
// The template path and the connection text come first, the caller's parameters after them, and the
// switches last, as the runtime's report launcher writes them.

#include <QString>
#include <QStringList>

namespace zelm::quillane {

struct QuillaneArgs {
    QString TemplatePath;
    QString Connection;
    // Report variables Var_3, Var_4, ... in order.
    QStringList Params;
    // No form of the program's own: the prepared report in a preview.
    bool NoForm = false;
    // Printed on the default printer without a preview.
    bool NoPreview = false;
    // Written to this PDF file, with no window at all.
    QString PdfPath;
    // Why the command line cannot be used; empty when it can.
    QString Error;
};

QuillaneArgs ParseArgs(const QStringList& arguments);

} // namespace zelm::quillane
