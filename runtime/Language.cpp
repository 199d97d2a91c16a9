/*
 * Reads the number through its trimmed text, so " 442 " gives Turkmen and text that is no integer
 * gives Russian.
 */
#include "Language.h"

namespace zelm {

Language LanguageOf(const Variant& number) {
    bool ok = false;
    const int n = number.toString().trimmed().toInt(&ok);
    return ok && (n == turkmenLanguage || n == 1) ? Language::Turkmen : Language::Russian;
}

bool IsTurkmen(const Variant& number) {
    return LanguageOf(number) == Language::Turkmen;
}

} // namespace zelm
