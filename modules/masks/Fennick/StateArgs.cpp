/*
 * Cuts StateList's text arguments into a caption with a class code, and into list items.
 */
#include "StateArgs.h"

namespace zelm::fennick {

StateDomain splitStateDomain(const QString& domain) {
    const qsizetype open = domain.indexOf(u'{');
    if (domain.isEmpty() || open < 0)
        return {QString(), domain};
    const qsizetype close = domain.indexOf(u'}');
    if (close < 0)
        return {domain.mid(open + 1), QString()};
    // "{A}DOC" gives caption "A" and class "DOC"; a "}" ahead of the "{" gives an empty caption.
    return {close > open ? domain.mid(open + 1, close - open - 1) : QString(), domain.mid(close + 1, 50)};
}

QStringList splitStateItems(const QString& items) {
    QStringList list;
    QString rest = items;
    for (qsizetype at = rest.indexOf(u';'); at >= 0; at = rest.indexOf(u';')) {
        list.append(rest.left(at));
        // The cut takes the whole remainder, so the items after the first ";" share at most 200
        // characters.
        rest = rest.mid(at + 1, 200);
    }
    if (!rest.isEmpty() && rest != u";")
        list.append(rest);
    return list;
}

} // namespace zelm::fennick
