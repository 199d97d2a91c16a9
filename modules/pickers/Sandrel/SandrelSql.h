#pragma once

// The statements of the dictionary browser. Every value travels as a parameter; the only text put into
// the SQL is the computed columns of the class views.

#include "ClassViews.h"
#include "platform/Variant.h"

#include <QString>
#include <vector>

namespace zelm::sandrel {

struct Statement {
    QString sql;
    std::vector<Variant> params;
    // Appends the value as the next parameter; its placeholder.
    QString param(const Variant& value);
};

// Which objects of a class the object tree shows.
struct ObjectScope {
    QString classCode;
    QString groupId;          // a group node: only the objects of that group
    QString groupClass;       // a class node of a class with groups: only objects in no group of it
    bool numericCodes = true; // order by the codes as numbers
};

// The classes the user may open (by the user's masks), or every class.
Statement userClassesStatement(const QString& userId);
Statement allClassesStatement();
// The groups of a group class, ordered by their codes.
Statement groupsStatement(const QString& groupClass, bool numericCodes);
// Whether any code of the class is not a number.
Statement textCodesStatement(const QString& classCode);
// What loading a class-tree node needs to know first, in one row: whether its object is a section, the group
// class of a class (empty for none) and whether any code of the class is not a number.
Statement nodeFactsStatement(const QString& nodeId, const QString& classCode);

Statement objectStatement(const ObjectScope& scope);
// Objects whose code is the text or whose title holds it; every group.
Statement searchStatement(const ObjectScope& scope, const QString& text);
// One object with the computed columns of the class.
Statement refreshStatement(const QString& classCode, const QString& rowGuid);
// The object and search statements leave their order to the reader: read a page at a time by these keys,
// or whole with ordered().
QStringList orderFields();
QString ordered(const QString& sql);

} // namespace zelm::sandrel
