#pragma once

// The statements of the tree picker. Every value travels as a parameter; the caller's own statement
// (SqlStr) is the one text taken as SQL, and it is wrapped so that only a query can run.

#include "platform/Variant.h"

#include <QDate>
#include <QString>
#include <vector>

namespace zelm::domain {

struct Statement {
    QString sql;
    std::vector<Variant> params;
    // Appends the value as the next parameter; its placeholder.
    QString param(const Variant& value);
};

// What the statements depend on.
struct PickerScope {
    QString classCode;
    QString callerSql;  // SqlStr without its prefix; empty for none
    Variant settingsId; // VarID of VarSrm, Null without one
    QDate workDate;     // Date_Cur
    Variant priceType;  // Flg
    bool priceMode = false;
    bool numericCodes = false;
};

// The objects of the class without a group tree, or from the caller's statement.
Statement objectStatement(const PickerScope& scope);
// The objects of one group.
Statement groupObjectStatement(const PickerScope& scope, const QString& groupId);
// The groups of the group class.
Statement groupStatement(const PickerScope& scope, const QString& groupClass);
// Objects whose code holds the text, or whose title holds every word of it, ordered by title.
Statement searchStatement(const PickerScope& scope, const QString& text);
// The words of a search text: the trimmed text cut at every blank (two blanks give an empty word).
QStringList searchWords(const QString& text);

} // namespace zelm::domain
