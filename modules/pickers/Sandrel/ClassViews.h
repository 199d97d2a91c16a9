#pragma once

// The column set and the computed columns of each dictionary in the browser. Loading, searching and
// refreshing a row all read the view from here, so that they agree.

#include <QString>
#include <QStringList>
#include <vector>

namespace zelm::sandrel {

enum class ColumnKind { Plain, Centred, Check };

struct ViewColumn {
    QString caption; // also the translation key
    QString field;
    int width = 0;
    ColumnKind kind = ColumnKind::Plain;
};

struct ClassView {
    QString classCode; // empty for the view of every other class
    std::vector<ViewColumn> columns;
    // Computed columns appended to the row of Object (alias M), each "expression as alias".
    QStringList extras;

    // Fields of the columns (other than Code and Title) the statement yields, copied on a row refresh.
    QStringList refreshFields() const;
};

// The view of a class, by its code in any letter case; a class without one of its own gets the default.
const ClassView& classView(const QString& classCode);
// Every class with a view of its own, the default last.
const std::vector<ClassView>& classViews();

} // namespace zelm::sandrel
