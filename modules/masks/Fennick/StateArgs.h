#pragma once

// What StateList makes of its text arguments.

#include <QString>
#include <QStringList>

namespace zelm::fennick {

struct StateDomain {
    QString caption; // empty: the dialog's own
    QString classCode;
};

// "{caption}CLASS": the caption between the first braces and at most 50 characters of class code after
// them; without a brace the text is the class code.
StateDomain splitStateDomain(const QString& domain);

// Items separated by ";", empty ones kept in their place; after each ";" only 200 characters are read.
QStringList splitStateItems(const QString& items);

} // namespace zelm::fennick
