/*
 * Splits packed text arguments at fixed marks without keeping state; null or empty input gives
 * empty parts.
 */
#include "DomainArgs.h"

namespace zelm::domain {

DomainNameParts splitDomainName(const Variant& DomainName) {
    const QString text = DomainName.isNull() || DomainName.isEmpty() ? QString() : DomainName.toString();
    const qsizetype star = text.indexOf(u'*');
    if (star < 0)
        return {text.trimmed(), QString()};
    return {text.left(star).trimmed(), text.mid(star + 1).left(100)};
}

SqlStrParts splitSqlStr(const Variant& SqlStr) {
    const QString text = SqlStr.isNull() || SqlStr.isEmpty() ? QString() : SqlStr.toString();
    // The length test guards the three index reads; "*12abc" gives 12 and "abc".
    if (text.size() >= 3 && text[0] == u'*' && text[1].isDigit() && text[2].isDigit())
        return {text.mid(3).left(200), text.mid(1, 2).toInt()};
    // Without the prefix the text is returned uncut, whatever its length.
    return {text, 0};
}

} // namespace zelm::domain
