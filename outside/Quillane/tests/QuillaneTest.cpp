// The report program's command line.
#include "outside/Quillane/QuillaneArgs.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::quillane;

namespace {

// Each row gives an argument list and the fields ParseArgs must make of it. In row five "--pdf"
// and "/o.pdf" come first and are taken off together, so "/r/a.fr3" is still the template, "c" the
// connection and "p" the one parameter.
TEST(QuillaneArgsTest, TemplateConnectionParametersAndSwitches) {
    struct Case {
        QStringList in;
        QString templ, connection;
        QStringList params;
        bool noForm, noPreview;
        QString pdf;
        // False expects an Error. A template with no connection argument is refused, while an
        // empty connection string, as in the second row, is accepted.
        bool valid;
    } cases[] = {
        {{"/r/a.fr3", "dbname=z"}, "/r/a.fr3", "dbname=z", {}, false, false, {}, true},
        {{"/r/a.fr3", "", "{ID}", "7", "NOFORM"}, "/r/a.fr3", "", {"{ID}", "7"}, true, false, {}, true},
        {{"/r/a.fr3", "c", "NOFORM", "NOPREVIEW"}, "/r/a.fr3", "c", {}, true, true, {}, true},
        {{"/r/a.fr3", "c", "NOPREVIEW"}, "/r/a.fr3", "c", {}, false, true, {}, true},
        {{"--pdf", "/o.pdf", "/r/a.fr3", "c", "p"}, "/r/a.fr3", "c", {"p"}, false, false, "/o.pdf", true},
        {{"/r/a.fr3"}, {}, {}, {}, false, false, {}, false},
        {{"--pdf"}, {}, {}, {}, false, false, {}, false},
        {{}, {}, {}, {}, false, false, {}, false},
    };
    for (const Case& c : cases) {
        const QuillaneArgs a = ParseArgs(c.in);
        // The joined arguments name the failing row, since every row runs through the same
        // expectations.
        const std::string label = c.in.join(u' ').toStdString();
        EXPECT_EQ(a.Error.isEmpty(), c.valid) << label;
        // For refused arguments only Error is checked; the other fields carry no promise.
        if (!c.valid)
            continue;
        EXPECT_EQ(a.TemplatePath, c.templ) << label;
        EXPECT_EQ(a.Connection, c.connection) << label;
        EXPECT_EQ(a.Params, c.params) << label;
        EXPECT_EQ(a.NoForm, c.noForm) << label;
        EXPECT_EQ(a.NoPreview, c.noPreview) << label;
        EXPECT_EQ(a.PdfPath, c.pdf) << label;
    }
}

} // namespace
