/*
 * Edits a database entry together with two check lists saying which documents and stocks are
 * passed to it. showList rebuilds the shared tree for the chosen list, and boxChanged writes each
 * tick to the mask that belongs to its column. The loading_ flag separates filling the tree from
 * the user's clicks. Edits that need an object to attach to go through baseId first and stop if it
 * is blank. The password is only written, and showPasswordState then tells whether one is set.
 */
#include "U_Form_DATABASES.h"

#include "CardWidgets.h"
#include "StoredRow.h"
#include "UserLogin.h"
#include "controls/ColorScheme.h"
#include "controls/F_TreeList.h"
#include "controls/mBtn.h"
#include "controls/mRvl.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/db/Dataset.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::qiv {

namespace {

const QString section = QStringLiteral("Справочники");

CardOptions baseOptions() {
    CardOptions o;
    o.fixedClass = QStringLiteral("DATABASES");
    o.prevNextAlways = true;
    return o;
}

} // namespace

TForm_DATABASES::TForm_DATABASES() : TCardForm(baseOptions()) {
    resize(760, 560);
}

void TForm_DATABASES::buildCard() {
    // The label comes from the base card and is looked up by name; if it is not found, the caption
    // simply stays as it was.
    if (auto* label = findChild<QLabel*>(QStringLiteral("L_C_Code")))
        label->setText(QStringLiteral("Код базы"));
    C_Code->setAlignment(Qt::AlignCenter);
    QWidget* page = C_Code->parentWidget();

    C_Dir = attributeEdit(this, page, QStringLiteral("C_Dir"), QStringLiteral("DIRDATABASE"), 1);
    connect(addPickerButton(C_Dir), &QAction::triggered, this, &TForm_DATABASES::chooseFolder);
    addField(QStringLiteral("Домашняя папка базы данных"), C_Dir, 1, 0, 4);

    C_Agent = attributeEdit(this, page, QStringLiteral("C_Agent"), QStringLiteral("TORGAGENTCLIENT"), 6,
                            QStringLiteral("MOL"));
    // The agent is chosen in the picker, which stores a reference; the editor only shows the text
    // belonging to it.
    C_Agent->setReadOnly(true);
    connect(addPickerButton(C_Agent), &QAction::triggered, this, &TForm_DATABASES::pickAgent);
    addField(QStringLiteral("Торговый агент"), C_Agent, 2, 0, 3);

    C_Psw = new QLineEdit(page);
    C_Psw->setObjectName(QStringLiteral("C_Psw"));
    C_Psw->setEchoMode(QLineEdit::Password);
    addField(QStringLiteral("Пароль"), C_Psw, 2, 3);
    connect(C_Psw, &QLineEdit::editingFinished, this, &TForm_DATABASES::savePassword);

    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("Panel_Btn"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 6, 0, 2);
    Btn_Doc = addToolButton(bar, "Btn_Doc", QStringLiteral("Докуметы для передачи"));
    Btn_Stock = addToolButton(bar, "Btn_Stock", QStringLiteral("Склады для передачи"));
    // The two buttons act as one switch, but no button group ties them together: showList sets
    // both states on each call.
    for (TmBtn* b : {Btn_Doc, Btn_Stock}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    barLayout->addStretch(1);
    connect(Btn_Doc, &QToolButton::clicked, this, [this] { showList(BaseList::Documents); });
    connect(Btn_Stock, &QToolButton::clicked, this, [this] { showList(BaseList::Stocks); });
    bodyLayout()->addWidget(bar);

    TreeList = new QTreeWidget(page);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setUniformRowHeights(true);
    TreeList->header()->setDefaultAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(TreeList, 1);
    // Qt sends itemChanged for changes made by the program too, so without the loading_ test
    // filling the tree would write every box back to the database.
    connect(TreeList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        if (!loading_)
            boxChanged(node, column);
    });

    try {
        admin_ = IsAdministrator(Q_Var());
        // The list bar's buttons are dressed too, but only the tool bar takes the panel colour.
        ApplyColorScheme(Q_Var(), Srm, TColorSchemeKind::Qiv, bar, nullptr);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    // The password can be typed by administrators only; for others the editor still shows whether
    // one is set.
    C_Psw->setReadOnly(!admin_);
}

// From here on afterTableopen does its work; the first list is filled here.
void TForm_DATABASES::cardShown() {
    shown_ = true;
    Btn_ATT->setText(Translate(Q_Var(), section, QStringLiteral("Дополнительно")));
    Btn_ATT->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Btn_ATT->setMinimumWidth(Btn_ATT->fontMetrics().horizontalAdvance(Btn_ATT->text()) + Btn_ATT->height() +
                             16);
    showList(BaseList::Documents);
    showPasswordState();
}

// Before the card is shown this does nothing, as cardShown fills the list itself. Later it reloads
// for the newly opened row and keeps the list the user had chosen.
void TForm_DATABASES::afterTableopen() {
    if (!shown_)
        return;
    showList(list_);
    showPasswordState();
}

bool TForm_DATABASES::eventFilter(QObject* watched, QEvent* event) {
    // The columns share the list's width as it changes.
    if (watched == TreeList && event->type() == QEvent::Resize)
        FitEntryColumns(TreeList, TreeList->columnCount() - 1, list_ == BaseList::Stocks ? 2 : -1);
    return TCardForm::eventFilter(watched, event);
}

Variant TForm_DATABASES::baseId() {
    // Lists, attributes and the password belong to a stored database: a new one is saved first.
    return StoredRowId(*this);
}

// Builds columns and rows from scratch, since the two lists differ in their columns. It also
// serves to reload the current list for another row.
void TForm_DATABASES::showList(BaseList list) {
    list_ = list;
    Btn_Doc->setChecked(list == BaseList::Documents);
    Btn_Stock->setChecked(list == BaseList::Stocks);
    // The button's own painting draws it pressed.
    for (TmBtn* b : {Btn_Doc, Btn_Stock}) {
        b->Down = b->isChecked();
        b->update();
    }
    const BusyCursor wait;
    // Set before the tree is touched and cleared after the catch block, so a failed read of the
    // entries does not leave the boxes dead.
    loading_ = true;
    TreeList->clear();
    TreeList->setColumnCount(0);
    const auto caption = [this](const char* text) {
        return Translate(Q_Var(), section, QString::fromUtf8(text));
    };
    // Column 0 stays hidden and carries the entry's id, which boxChanged reads back from its text.
    TreeAddColumn(TreeList, QStringLiteral("TreeRowID"), 0, QString());
    int titleColumn;
    if (list == BaseList::Documents) {
        TreeAddColumn(TreeList, QStringLiteral("TreeFLG"), 100, caption("Документ"));
        TreeAddColumn(TreeList, QStringLiteral("TreeSaldo"), 80,
                      caption("Остаток товаров").replace(u' ', u'\n'));
        TreeAddColumn(TreeList, QStringLiteral("TreeDiscount"), 80,
                      caption("Дисконт карты").replace(u' ', u'\n'));
        titleColumn = TreeAddColumn(TreeList, QStringLiteral("TreeTitle"), 200, caption("Наименование"));
    } else {
        TreeAddColumn(TreeList, QStringLiteral("TreeFLG"), 100, caption("Склад"));
        TreeAddColumn(TreeList, QStringLiteral("TreeCode"), 100, caption("Код"));
        titleColumn = TreeAddColumn(TreeList, QStringLiteral("TreeTitle"), 200, caption("Наименование"));
    }
    TreeList->setColumnHidden(0, true);
    // Draws the branches and indentation in the title column, leaving the boxes aligned on the
    // left.
    TreeList->setTreePosition(titleColumn);
    FitEntryColumns(TreeList, titleColumn, list == BaseList::Stocks ? 2 : -1);
    // Box i stands in column 1 + i and belongs to mask i. For documents, the second flag is shown
    // in column 2, and a click there makes boxChanged use masks.at(1).
    const int boxes = list == BaseList::Documents ? 3 : 1;
    try {
        // With no row open a null id is passed instead of a row id.
        const auto entries = ReadBaseEntries(Q_Var(), list, hasRow() ? Variant(rowId()) : Variant::null());
        PlaceEntries(TreeList, entries, [&](QTreeWidgetItem* node, const Entry& e) {
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            for (int i = 0; i < boxes; ++i)
                node->setCheckState(1 + i, e.member.value(i) ? Qt::Checked : Qt::Unchecked);
            if (list == BaseList::Stocks) {
                node->setText(2, e.code);
                node->setTextAlignment(2, Qt::AlignCenter);
            }
            node->setText(titleColumn, e.title);
            // Counts the node's ancestors to get its depth: a root is level 1 and dark green, its
            // child level 2 and blue. Below level 3 the default colour stays.
            int level = 1;
            for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
                ++level;
            static const QColor colours[] = {Qt::darkGreen, Qt::blue, QColor(0, 0, 128)};
            if (level <= 3)
                for (int c = 0; c < TreeList->columnCount(); ++c)
                    node->setForeground(c, colours[level - 1]);
        });
        TreeList->expandAll();
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    loading_ = false;
}

void TForm_DATABASES::boxChanged(QTreeWidgetItem* node, int column) {
    const QStringList masks = BaseListMasks(list_);
    // Column 0 and the columns beyond the masks hold text, not boxes, so a change there writes
    // nothing.
    if (!node || column < 1 || column > masks.size())
        return;
    const Variant base = baseId();
    if (base.isBlank())
        return;
    try {
        SetMaskMember(Q_Var(), masks.at(column - 1), base, Variant(node->text(0)),
                      node->checkState(column) == Qt::Checked);
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
}

void TForm_DATABASES::chooseFolder() {
    // Called for its effect as well: the folder is asked for only once there is a stored database
    // to hold it.
    if (baseId().isBlank())
        return;
    const QString start = QCoreApplication::applicationDirPath();
    QString folder = SelectFolder(start, Translate(Q_Var(), section, QStringLiteral("Выбор папки")));
    // An empty answer falls back to the program's own folder.
    if (folder.isEmpty())
        folder = start;
    C_Dir->setText(folder);
}

void TForm_DATABASES::pickAgent() {
    const Variant code =
        DomainCodeDlg(Q_Var(), Variant("MOL"), Variant(1), Variant(), Variant(), Variant(1), Srm);
    if (!code.isBlank())
        setAgent(code);
}

// The attribute holds a reference, so the chosen code is first turned into the id of its MOL
// object. The editor is refreshed even after a failed write and then shows the stored agent.
void TForm_DATABASES::setAgent(const Variant& code) {
    if (code.isBlank())
        return;
    const Variant base = baseId();
    if (base.isBlank())
        return;
    try {
        WriteRvl(Q_Var(), base, Variant("TORGAGENTCLIENT"), GetObjectID(Q_Var(), Variant("MOL"), code));
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    C_Agent->RefreshData();
}

// Runs on Enter as well as on leaving the editor. The modified flag makes sure that passing
// through without typing does not replace the stored password.
void TForm_DATABASES::savePassword() {
    if (!C_Psw->isModified())
        return;
    QString password = C_Psw->text();
    // Cleared before anything is stored, so a second editingFinished finds an unmodified editor
    // and returns at once.
    C_Psw->clear();
    C_Psw->setModified(false);
    const Variant base = baseId();
    if (!base.isBlank()) {
        try {
            SetBasePassword(Q_Var(), base, password);
        } catch (const db::DbException& e) {
            showError(this, SqlErrorText(e.error(), QString()));
        }
    }
    password.fill(u' ');
    showPasswordState();
}

void TForm_DATABASES::showPasswordState() {
    bool set = false;
    try {
        // The row is tested first, so an unsaved database is never asked about; after an error the
        // editor looks as if no password were set.
        set = rowStored() && BasePasswordIsSet(Q_Var(), Variant(rowId()));
    } catch (const db::DbException& e) {
        showError(this, SqlErrorText(e.error(), QString()));
    }
    // The stored password is never read back: the editor only tells that there is one.
    C_Psw->setPlaceholderText(set ? QStringLiteral("••••••••") : QString());
}

TCardForm* newForm_DATABASES() {
    return new TForm_DATABASES;
}

} // namespace zelm::qiv
