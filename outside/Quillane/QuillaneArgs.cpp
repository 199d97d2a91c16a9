/*
 * Takes the optional --pdf pair off the front and the switches off the end, so that what remains
 * is template, connection and parameters; on bad input it returns early with Error set.
 */
#include "QuillaneArgs.h"

namespace zelm::quillane {

QuillaneArgs ParseArgs(const QStringList& arguments) {
    QuillaneArgs args;
    QStringList rest = arguments;
    if (!rest.isEmpty() && rest.first() == u"--pdf") {
        if (rest.size() < 2) {
            args.Error = QStringLiteral("После --pdf нужно имя файла");
            return args;
        }
        args.PdfPath = rest[1];
        rest = rest.mid(2);
    }
    // Each switch is looked for once, NOPREVIEW first, so they must come as NOFORM NOPREVIEW. In
    // the opposite order NOPREVIEW would remain among the parameters.
    if (!rest.isEmpty() && rest.last() == u"NOPREVIEW") {
        args.NoPreview = true;
        rest.removeLast();
    }
    if (!rest.isEmpty() && rest.last() == u"NOFORM") {
        args.NoForm = true;
        rest.removeLast();
    }
    if (rest.size() < 2 || rest[0].isEmpty()) {
        args.Error = QStringLiteral("Использование: Quillane [--pdf ФАЙЛ] ШАБЛОН СОЕДИНЕНИЕ [ПАРАМЕТР ...] "
                                    "[NOFORM] [NOPREVIEW]");
        return args;
    }
    args.TemplatePath = rest[0];
    args.Connection = rest[1];
    args.Params = rest.mid(2);
    return args;
}

} // namespace zelm::quillane
