#pragma once

// The interface languages. A language number is the Windows locale number of the language written in
// hexadecimal, as Zelm.ini and the table Lang carry it: 419 Russian, 442 Turkmen. The older builds
// numbered Turkmen 1; that number still means Turkmen. Every other number means Russian.

#include "platform/Variant.h"

namespace zelm {

enum class Language { Russian, Turkmen };

Language LanguageOf(const Variant& number);
bool IsTurkmen(const Variant& number);

// The language number of Turkmen as the shipped dictionary carries it.
inline constexpr int turkmenLanguage = 442;
inline constexpr int russianLanguage = 419;

} // namespace zelm
