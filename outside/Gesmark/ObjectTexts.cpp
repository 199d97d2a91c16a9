/*
 * Translates the texts of one QObject in place through a callback, so it needs no knowledge of
 * where translations come from. translateObjectTexts picks the path: an item model has its column
 * and row headers done, another object the string properties listed in textProperties. Both paths
 * write back only a text the callback changed, which spares the object needless change signals.
 */
#include "ObjectTexts.h"

#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QString>

namespace zelm::gesmark {

namespace {

const char* const textProperties[] = {"text",      "title",     "windowTitle",     "toolTip",
                                      "statusTip", "whatsThis", "placeholderText", "iconText"};

void translateHeaders(QAbstractItemModel* model, Qt::Orientation orientation,
                      const std::function<QString(const QString&)>& translate) {
    const int count = orientation == Qt::Horizontal ? model->columnCount() : model->rowCount();
    for (int section = 0; section < count; ++section) {
        const QVariant caption = model->headerData(section, orientation, Qt::DisplayRole);
        // By default a model answers with the section's number, an int, where no caption was set;
        // such a header is left alone.
        if (caption.typeId() != QMetaType::QString)
            continue;
        const QString text = caption.toString();
        const QString translated = translate(text);
        if (translated != text)
            model->setHeaderData(section, orientation, translated, Qt::DisplayRole);
    }
}

void translateProperties(QObject* object, const std::function<QString(const QString&)>& translate) {
    const QMetaObject* meta = object->metaObject();
    for (const char* name : textProperties) {
        const int index = meta->indexOfProperty(name);
        // The list serves many classes, so a missing property is normal: a QAction has toolTip but
        // no windowTitle.
        if (index < 0)
            continue;
        const QMetaProperty property = meta->property(index);
        if (!property.isReadable() || !property.isWritable() || property.typeId() != QMetaType::QString)
            continue;
        const QString text = property.read(object).toString();
        const QString translated = translate(text);
        if (translated != text)
            property.write(object, translated);
    }
}

} // namespace

void translateObjectTexts(QObject* object, const std::function<QString(const QString&)>& translate) {
    if (!object)
        return;
    if (auto* model = qobject_cast<QAbstractItemModel*>(object)) {
        translateHeaders(model, Qt::Horizontal, translate);
        translateHeaders(model, Qt::Vertical, translate);
        return;
    }
    translateProperties(object, translate);
}

} // namespace zelm::gesmark
