#pragma once

// The picker exports' text arguments: a class code with an optional title after a star, and a caller's
// statement with an optional "*NN" font-size prefix.

#include "platform/Variant.h"

#include <QString>

namespace zelm::domain {

struct DomainNameParts {
    QString classCode;
    QString title; // empty: no band
};
// Before the first star the class code, after it the title (at most 100 characters).
DomainNameParts splitDomainName(const Variant& DomainName);

struct SqlStrParts {
    QString text;
    int fontSize = 0; // 0: the default font
};
// A leading star and two digits set the font size and are dropped; the rest is cut to 200 characters.
SqlStrParts splitSqlStr(const Variant& SqlStr);

} // namespace zelm::domain
