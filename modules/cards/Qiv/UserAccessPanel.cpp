/*
 * Shows a user's access lists and writes each changed box to the server. buildTree fills TreeMSK,
 * and a change of its current node leads to loadList, which rebuilds the columns and entries of
 * TreeList; a click on a box comes back through itemChanged to boxChanged. The loading_ flag keeps
 * these two directions apart, holding back itemChanged while code fills or restores boxes. Copying
 * and clearing load the list again even after a server error, so the boxes follow what the server
 * holds.
 */
#include "UserAccessPanel.h"

#include "controls/F_Pic.h"
#include "controls/F_TreeList.h"
#include "controls/mBtn.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

const QString section = QStringLiteral("Справочники");
// Columns of TreeList: 0 the hidden entry id, 1 the membership box, 2 the code, 3 the title, 4
// onwards the rights. The code and title columns are written as plain 2 and 3 in loadList,
// boxChanged, makeColumns and fitColumns, so a change of order has to reach them all.
constexpr int flagColumn = 1;
constexpr int firstRightColumn = 4;

// The order is part of the stored data: caption i heads box i, which is character i of the rights
// text. Moving a caption would change the meaning of texts already saved.
const char* const docRights[] = {"Создание", "Активация ", "Деактивация ", "Изменения", "Удаления"};
const char* const classRights[] = {"Создание", "Изменения", "Удаления"};
const char* const rightNames[] = {"TreeCreate", "TreeActive", "TreeDeActive", "TreeEdit", "TreeDel"};

} // namespace

TUserAccess::TUserAccess(db::Query& query, QWidget* parent) : QWidget(parent), q_(query) {
    setObjectName(QStringLiteral("Panel_MSK"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = Panel_Btn = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_Btn"));
    bar->setAutoFillBackground(true);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    Btn_Copy = addToolButton(bar, "Btn_Copy", QStringLiteral("Копирует поля выбранного объекта"));
    Btn_ClearMsk = addToolButton(bar, "Btn_ClearMsk", QStringLiteral("Атрибуты"));
    for (TmBtn* b : {Btn_Copy, Btn_ClearMsk}) {
        // Taken while the button still has its text, because loadIcons empties the text once a
        // picture is there.
        b->setToolTip(b->text());
        b->setFocusPolicy(Qt::NoFocus);
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);

    PopupCopy = new QMenu(this);
    PopupCopy->setObjectName(QStringLiteral("PopupCopy"));
    QAction* all = PopupCopy->addAction(QStringLiteral("Копировть все настройки пользователя"));
    all->setObjectName(QStringLiteral("N_CopyAll"));
    QAction* one = PopupCopy->addAction(QStringLiteral("Копировть настройку пользователя"));
    one->setObjectName(QStringLiteral("N_CopyOne"));
    connect(all, &QAction::triggered, this, [this] { copyAll(pickUser()); });
    connect(one, &QAction::triggered, this, [this] { copyList(pickUser()); });
    connect(Btn_Copy, &QToolButton::clicked, this,
            [this] { PopupCopy->popup(Btn_Copy->mapToGlobal(QPoint(0, Btn_Copy->height()))); });
    connect(Btn_ClearMsk, &QToolButton::clicked, this, &TUserAccess::clearList);

    auto* split = new QSplitter(Qt::Horizontal, this);
    TreeMSK = new QTreeWidget(split);
    TreeMSK->setObjectName(QStringLiteral("TreeMSK"));
    TreeMSK->setHeaderHidden(true);
    TreeMSK->setRootIsDecorated(false);
    // A new QTreeWidget starts with one column; it is removed so that the key and the translated
    // title become columns 0 and 1.
    TreeMSK->setColumnCount(0);
    TreeAddColumn(TreeMSK, QStringLiteral("TreeMskCode"), 0, QString());
    TreeAddColumn(TreeMSK, QStringLiteral("TreeMskTitle"), 160, QString());
    TreeMSK->setColumnHidden(0, true);
    TreeList = new QTreeWidget(split);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setUniformRowHeights(true);
    TreeList->installEventFilter(this);
    split->addWidget(TreeMSK);
    split->addWidget(TreeList);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 600});
    layout->addWidget(split, 1);

    // Column 0 carries the untranslated title, so the lookup does not depend on the language. The
    // node is null when the tree loses its current item, and then nothing is loaded.
    connect(TreeMSK, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node)
            loadList(AccessListByTitle(node->text(0)));
    });
    // itemChanged also fires when code sets a text or a check state; without the flag, filling the
    // list could send the boxes just read back to the server as changes.
    connect(TreeList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        if (!loading_)
            boxChanged(node, column);
    });
}

bool TUserAccess::eventFilter(QObject* watched, QEvent* event) {
    // The columns share the list's width as it changes.
    if (watched == TreeList && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

// A failed translation gives back the source text, so the panel can be built without the
// dictionary.
QString TUserAccess::tr_(const QString& text) {
    try {
        return Translate(q_, section, text);
    } catch (const db::DbException&) {
        return text;
    }
}

void TUserAccess::loadIcons() {
    try {
        LoadBtnIcon(q_, Btn_Copy, QStringLiteral("COPY"), 80);
        LoadBtnIcon(q_, Btn_ClearMsk, QStringLiteral("DELETE"), 80);
    } catch (const db::DbException&) {
        // Without pictures the buttons keep their texts.
    }
    // Checked button by button: if COPY loads and DELETE fails, Btn_Copy shows only its picture
    // and Btn_ClearMsk keeps its text.
    for (TmBtn* b : {Btn_Copy, Btn_ClearMsk})
        if (!b->Glyph.isNull())
            b->setText(QString());
}

void TUserAccess::buildTree() {
    loading_ = true;
    TreeMSK->clear();
    try {
        shown_ = ShownAccessLists(q_);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
        shown_.clear();
    }
    for (const AccessList* list : shown_) {
        auto* node = new QTreeWidgetItem(TreeMSK);
        node->setText(0, QString::fromUtf8(list->title));
        node->setText(1, tr_(QString::fromUtf8(list->title)));
    }
    loading_ = false;
    // Without any list to show this stays null, and reload, boxChanged and clearList then return
    // without touching the server.
    current_ = nullptr;
    // Making the first node current fires currentItemChanged, and that loads its list.
    if (TreeMSK->topLevelItemCount())
        TreeMSK->setCurrentItem(TreeMSK->topLevelItem(0));
}

void TUserAccess::reload() {
    loadList(current_);
}

bool TUserAccess::focusList(const QString& title) {
    for (int i = 0; i < TreeMSK->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = TreeMSK->topLevelItem(i);
        if (node->text(0) == title) {
            // Setting the node that is already current fires no signal, so its list has to be
            // loaded directly.
            if (TreeMSK->currentItem() == node)
                reload();
            else
                TreeMSK->setCurrentItem(node);
            return true;
        }
    }
    return false;
}

// The columns are rebuilt from none because their number depends on the list: rights 5 gives nine,
// with boxes in 4 to 8; rights 3 gives seven; rights 0 leaves just the first four.
void TUserAccess::makeColumns(const AccessList& list) {
    TreeList->clear();
    TreeList->setColumnCount(0);
    TreeAddColumn(TreeList, QStringLiteral("TreeRowID"), 0, QString());
    TreeAddColumn(TreeList, QStringLiteral("TreeFLG"), 40, tr_(QStringLiteral("Доступ")));
    TreeAddColumn(TreeList, QStringLiteral("TreeCode"), 100, tr_(QStringLiteral("Код")));
    TreeAddColumn(TreeList, QStringLiteral("TreeTitle"), 200, tr_(QStringLiteral("Наименование")));
    const auto* captions = list.rights == 5 ? docRights : classRights;
    for (int i = 0; i < list.rights; ++i)
        TreeAddColumn(TreeList, QString::fromLatin1(rightNames[i]), 100, tr_(QString::fromUtf8(captions[i])));
    TreeList->setColumnHidden(0, true);
    // The branches are drawn beside the title, the boxes stay in their narrow column.
    TreeList->setTreePosition(3);
    fitColumns();
}

void TUserAccess::fitColumns() {
    FitEntryColumns(TreeList, 3, 2);
}

void TUserAccess::loadList(const AccessList* list) {
    // Set before the null check, so that after a null list the other methods see that none is in
    // focus.
    current_ = list;
    if (!list)
        return;
    const BusyCursor wait;
    loading_ = true;
    makeColumns(*list);
    try {
        // A Null user is passed on rather than refused, so the entries are also asked for while
        // the user is not stored.
        const auto entries = ReadAccessEntries(q_, *list, shownUser ? shownUser() : Variant());
        // Without ItemIsUserCheckable a box is still drawn but cannot be clicked. The flags are
        // set per node here, so setReadOnly takes effect at the next load.
        const Qt::ItemFlags flags = readOnly_
                                        ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                        : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        PlaceEntries(TreeList, entries, [&](QTreeWidgetItem* node, const Entry& e) {
            node->setFlags(flags);
            // ReadAccessEntries asks for a single mask, so the membership is at position 0.
            node->setCheckState(flagColumn, e.member.value(0) ? Qt::Checked : Qt::Unchecked);
            node->setText(2, e.code);
            node->setTextAlignment(2, Qt::AlignCenter);
            node->setText(3, e.title);
            for (int i = 0; i < list->rights; ++i)
                node->setCheckState(firstRightColumn + i,
                                    RightAllowed(e.rights, i) ? Qt::Checked : Qt::Unchecked);
        });
        TreeList->expandAll();
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    // Reached after a server error too, since it is caught above; a flag left set would make the
    // panel ignore later clicks.
    loading_ = false;
}

void TUserAccess::boxChanged(QTreeWidgetItem* node, int column) {
    // Columns 0, 2 and 3 hold texts; only column 1 and those from 4 on are boxes.
    if (!current_ || !node || column < flagColumn || column == 2 || column == 3)
        return;
    const Variant user = userId ? userId() : Variant();
    const Variant entry(node->text(0));
    const bool ticked = node->checkState(column) == Qt::Checked;
    try {
        if (user.isBlank())
            return;
        if (column == flagColumn) {
            SetAccessMember(q_, user, *current_, entry, ticked);
            return;
        }
        // The rights are sent as one text, so all boxes of the row are gathered whichever was
        // clicked: a document kind with only its second box cleared sends "01000".
        QList<bool> boxes;
        for (int i = 0; i < current_->rights; ++i)
            boxes.append(node->checkState(firstRightColumn + i) == Qt::Checked);
        SetRights(q_, user, entry, RightsText(boxes));
        return;
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    // What the server refused does not stay ticked.
    loading_ = true;
    // This fires itemChanged again, and loading_ keeps it from being sent as a new change. Only
    // the clicked box is turned back, as the others were not touched.
    node->setCheckState(column, ticked ? Qt::Unchecked : Qt::Checked);
    loading_ = false;
}

void TUserAccess::clearList() {
    if (!current_ || !TreeMSK->currentItem())
        return;
    MessageRequest ask;
    ask.title = tr_(confirmTitle);
    ask.text = tr_(QStringLiteral("Вы уверены что хотите очистить список?"));
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    // With No as the default, a hasty Enter does not empty the list.
    ask.defaultAnswer = Answer::No;
    if (showMessage(this, ask) != Answer::Yes)
        return;
    // Asked only after the Yes, because userId may store a new user and a declined question should
    // not do that.
    const Variant user = userId ? userId() : Variant();
    if (user.isBlank())
        return;
    try {
        ClearAccessList(q_, user, *current_);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    reload();
}

// Gives the code of the chosen user, not the id; copyFrom looks the id up.
Variant TUserAccess::pickUser() {
    return DomainCodeDlg(q_, Variant("USERS"), Variant(1), Variant(), Variant(), Variant(0), Srm);
}

// The blank code is checked first, so a dialog left without a choice ends quietly instead of with
// the message about the missing node.
void TUserAccess::copyList(const Variant& fromCode) {
    if (fromCode.isBlank())
        return;
    if (!current_ || !TreeMSK->currentItem()) {
        ShowInfo(tr_(QStringLiteral("Не выбран узел")));
        return;
    }
    copyFrom(fromCode, {current_});
}

void TUserAccess::copyAll(const Variant& fromCode) {
    // Only the lists shown: a list whose class has no objects keeps the user's rows.
    copyFrom(fromCode, shown_);
}

void TUserAccess::copyFrom(const Variant& fromCode, const QList<const AccessList*>& lists) {
    if (fromCode.isBlank())
        return;
    const Variant user = userId ? userId() : Variant();
    try {
        const Variant from = GetObjectID(q_, Variant("USERS"), fromCode);
        // Both ids are needed: without a target or a source user nothing is copied, and the list
        // is not loaded again.
        if (user.isBlank() || from.isBlank())
            return;
        CopyAccessLists(q_, user, from, lists);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    reload();
}

} // namespace zelm::qiv
