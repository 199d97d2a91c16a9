// Fuzz target of the template reader: any bytes either give a template that reads back the same after
// writing, or a message; the texts and the script of an accepted template go through the language's parser.
#include "platform/report/ReportEngine.h"
#include "platform/report/Script.h"

#include <cstdint>
#include <cstdlib>

using namespace zelm::report;

namespace {

void compileTexts(const Node& node) {
    QString error;
    std::vector<script::TextPart> parts;
    if (node.hasAttribute(QStringLiteral("Text")))
        script::compileText(node.attribute(QStringLiteral("Text")), &parts, &error);
    for (const char* a : {"Condition", "Filter", "Expression", "Value"})
        if (node.hasAttribute(QLatin1String(a)))
            script::compileExpression(node.attribute(QLatin1String(a)), &error);
    for (const Node& c : node.children)
        compileTexts(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    auto t = Template::parse(bytes, &error);
    if (!t) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    auto again = Template::parse(t->toXml(), &error);
    if (!again || again->toXml() != t->toXml())
        std::abort(); // what the writer writes, the reader reads back unchanged
    script::compileScript(t->script(), &error);
    compileTexts(t->root);
    return 0;
}
