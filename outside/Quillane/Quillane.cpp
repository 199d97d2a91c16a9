// Quillane: the report program. Runs a template file over the database and shows, prints or writes it.
#include "QuillaneArgs.h"
#include "QuillaneForms.h"
#include "ReportRunner.h"
#include "platform/Dialogs.h"
#include "runtime/Language.h"
#include "runtime/ZelmLibIni.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

using namespace zelm;
using namespace zelm::quillane;

namespace {

// Without a window the message goes to the error output; with one, to the information box.
int fail(bool windowed, const QString& text) {
    if (windowed)
        showError(nullptr, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QuillaneArgs args = ParseArgs(arguments);
    // Writing a PDF shows no window, so it runs where there is no display too.
    if (!args.PdfPath.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!args.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n", args.Error.toLocal8Bit().constData());
        return 2;
    }
    QApplication app(argc, argv);
    // Amounts and dates as the program shows them, in the language of Zelm.ini.
    QLocale::setDefault(IsTurkmen(Variant(GetLangID())) ? QLocale(QLocale::Turkmen, QLocale::Turkmenistan)
                                                        : QLocale(QLocale::Russian, QLocale::Russia));
    const bool windowed = args.PdfPath.isEmpty();
    ReportRunner runner;
    QString error;
    if (!runner.start(args, error))
        return fail(windowed, error);

    if (!args.NoForm && windowed && !args.NoPreview) {
        DesignerWindow designer(runner);
        designer.show();
        return app.exec();
    }
    const std::optional<report::PreparedReport> prepared = runner.prepare(error);
    if (!prepared)
        return fail(windowed, error);
    if (!args.PdfPath.isEmpty())
        return prepared->exportPdf(args.PdfPath, &error)
                   ? 0
                   : fail(false, QStringLiteral("Файл «%1» не записан: %2").arg(args.PdfPath, error));
    if (args.NoPreview)
        return PrintDirect(*prepared, error) ? 0 : fail(true, error);
    PreviewWindow preview(*prepared,
                          QStringLiteral("Отчет «%1»").arg(QFileInfo(args.TemplatePath).completeBaseName()));
    preview.show();
    return app.exec();
}
