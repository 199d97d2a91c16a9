#pragma once

// The lower half of the user card: the access lists of the user on the left, the entries of the list in
// focus on the right with the membership box and, for document kinds and dictionaries, the rights boxes;
// copying lists from another user and emptying a list. Every change goes to the server at once.

#include "UserAccess.h"
#include "runtime/ZelmVar.h"

#include <QWidget>
#include <functional>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm {
class TmBtn;
}

namespace zelm::qiv {

class TUserAccess : public QWidget {
    Q_OBJECT
public:
    TUserAccess(db::Query& query, QWidget* parent);

    VarSrm* Srm = nullptr;
    // The user whose lists are shown (Null while he is not stored), and the same asked before every
    // change, which stores a new user first.
    std::function<Variant()> shownUser;
    std::function<Variant()> userId;
    // Without administration rights the boxes only show.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The lists of this database as nodes; the first is focused, which loads it.
    void buildTree();
    // Loads the list in focus again (after the user changed).
    void reload();
    // Focuses the list with that key (its untranslated title) and loads it; false when it is not shown.
    bool focusList(const QString& title);
    const AccessList* currentList() const { return current_; }

    // A box of an entry changed: the membership, or the whole rights text of the entry.
    void boxChanged(QTreeWidgetItem* node, int column);
    // Btn_ClearMsk: empties the list in focus after the question.
    void clearList();
    // The copy menu's entries, from the user with that code.
    void copyList(const Variant& fromCode);
    void copyAll(const Variant& fromCode);

    // The pictures of Btn_Copy and Btn_ClearMsk.
    void loadIcons();

    QWidget* Panel_Btn = nullptr;
    QTreeWidget* TreeMSK = nullptr;
    QTreeWidget* TreeList = nullptr;
    TmBtn* Btn_Copy = nullptr;
    TmBtn* Btn_ClearMsk = nullptr;
    QMenu* PopupCopy = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadList(const AccessList* list);
    void makeColumns(const AccessList& list);
    void fitColumns();
    Variant pickUser();
    void copyFrom(const Variant& fromCode, const QList<const AccessList*>& lists);
    QString tr_(const QString& text);

    db::Query& q_;
    const AccessList* current_ = nullptr;
    QList<const AccessList*> shown_;
    bool readOnly_ = false;
    bool loading_ = false;
};

} // namespace zelm::qiv
