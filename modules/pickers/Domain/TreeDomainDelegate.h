#pragma once

// How the tree picker draws its object tree: prices in the form's currency pattern, and the rows of the
// second level in green unless focused.

#include <QStyledItemDelegate>

namespace zelm::domain {

class TreeDomainDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // With prices, the cells show numbers in the price pattern.
    TreeDomainDelegate(bool prices, QObject* parent) : QStyledItemDelegate(parent), prices_(prices) {}

    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool prices_;
};

} // namespace zelm::domain
