/*
 * Makes the amount-in-words routines callable from template scripts by registering one lambda per
 * script name, each converting its positional arguments and wrapping the result in a Variant.
 */
#include "ReportFunctions.h"

#include "AmountWords.h"
#include "platform/report/ReportEngine.h"

namespace zelm::ravello {

namespace {
// An argument the template leaves out reads as an empty Variant instead of running past the
// vector: with one argument given, arg(a, 1) is Variant().
Variant arg(const std::vector<Variant>& args, std::size_t i) {
    return i < args.size() ? args[i] : Variant();
}
} // namespace

void RegisterAmountFunctions(report::ReportEngine& engine) {
    using Args = const std::vector<Variant>&;
    engine.registerFunction(QStringLiteral("MoneyToStr"),
                            [](Args a) { return Variant(MoneyToStr(arg(a, 0).toCurrency())); });
    engine.registerFunction(QStringLiteral("MoneyToWord"), [](Args a) {
        return Variant(MoneyToWord(arg(a, 0).toCurrency(), arg(a, 1).toInt()));
    });
    engine.registerFunction(QStringLiteral("MonToStr"), [](Args a) {
        return Variant(MonToStr(arg(a, 0).toInt(), arg(a, 1).toCurrency(), arg(a, 2).toInt()));
    });
    engine.registerFunction(QStringLiteral("NumToStr"), [](Args a) {
        return Variant(NumToStr(arg(a, 0).toInt(), arg(a, 1).toString()));
    });
}

} // namespace zelm::ravello
