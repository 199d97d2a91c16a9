#pragma once

// The list picker: the objects of one class, or the members of an owner's mask, as a tree; the export
// reads the code of the row the user chose. It also carries the list side of the card protocol: a card
// the list has open tells it what to do next, and the list writes the object now current into the
// card's record before the notice returns.

#include "platform/db/Query.h"
#include "runtime/TModuleForm.h"

#include <QPointer>
#include <QString>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TmBtn;
}

namespace zelm::domain {

class TMskDomain : public TModuleForm {
    Q_OBJECT
public:
    explicit TMskDomain(db::Connection& connection);

    QString DomainName;
    QString Title;
    QString MskClassID;
    Variant MasterID;
    int FontSize = 0;
    // The record of the card this list has open; notices arriving without one change nothing.
    RecDll* CardRec = nullptr;

    // What showing does; false when the class does not exist (the user was told).
    bool formShow();
    // The code of the row the user chose; empty when none was.
    QString chosenCode() const;
    // Acts on a card's notice; lParam is the action (1 to 8).
    qint64 onNotice(int wParam, qint64 lParam) override;

    QTreeWidget* tree() const { return TreeList; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TreeListLoad();
    QTreeWidgetItem* ItemAdd(QTreeWidgetItem* parent);
    void ItemRefresh(QTreeWidgetItem* node, const db::Query& query) const;
    void choose();
    void focusFirst();
    void focusNode(QTreeWidgetItem* node);
    bool insertObject(QTreeWidgetItem* parent);
    void deleteFocused();
    void refreshFocused();
    QString idOf(QTreeWidgetItem* node) const;
    void setRecordId(QTreeWidgetItem* node);
    bool goods() const { return DomainName == u"GOODS"; }

    db::Query Q_Var, Q_Main, Sql_Help, DataSet, Q_Doc;
    QPointer<QTreeWidget> chosenTree_;
    QTreeWidgetItem* chosen_ = nullptr;
    bool shown_ = false;

    QLabel* L_Title = nullptr;
    QTreeWidget* TreeList = nullptr;
    QWidget* Panel_TOOL = nullptr;
    TmBtn* Btn_Ok = nullptr;
    TmBtn* Btn_Cancel = nullptr;
};

} // namespace zelm::domain
