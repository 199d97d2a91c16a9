#include "uTable.h"

#include <QVariantMap>

namespace zelm {

namespace {

// The dataset has no list of its calculated fields while it is closed; the names added here are kept
// with it, so that a form that adds its fields before every opening does not add them twice.
constexpr const char* addedProperty = "zelm_addedFields";
constexpr const char* formatsProperty = "zelm_displayFormats";

bool wasAdded(const db::Dataset& query, const QString& name) {
    return query.property(addedProperty).toStringList().contains(name.toLower());
}

void markAdded(db::Dataset& query, const QString& name) {
    QStringList names = query.property(addedProperty).toStringList();
    names << name.toLower();
    query.setProperty(addedProperty, names);
}

} // namespace

int QueryRecordCount(const db::Dataset& query) {
    return query.isActive() ? query.recordCount() : -1;
}

void AddQueryField(db::Dataset& query, db::FieldType fieldClass, TFieldKind kind, int, const QString& name) {
    if (wasAdded(query, name) || query.fieldIndex(name) >= 0)
        return;
    if (kind == TFieldKind::fkData) {
        // A statement brings its own columns.
        if (!query.sql().trimmed().isEmpty())
            return;
        query.addField(name, fieldClass);
    } else {
        query.addCalculatedField(name, fieldClass);
    }
    markAdded(query, name);
}

void SetFieldDisplayFormat(db::Dataset& query, const QString& fieldName, const QString& format) {
    QVariantMap formats = query.property(formatsProperty).toMap();
    formats.insert(fieldName.toLower(), format);
    query.setProperty(formatsProperty, formats);
}

QString FieldDisplayFormat(const db::Dataset& query, const QString& fieldName) {
    return query.property(formatsProperty).toMap().value(fieldName.toLower()).toString();
}

} // namespace zelm
