/*
 * Lets the user pick one object of a class from a tree, optionally narrowed by a second tree of
 * groups or by a search. The public fields must be set before the first show: showEvent runs
 * formShow once, and scope() turns those fields into the inputs of the list statements. Whole
 * lists, group lists and search results pass through openStatement, which replaces the rows of the
 * single dataset behind the object tree. choose and cancel set the result and close, leaving the
 * rows open so that focusedValue still answers.
 */
#include "U_MainForm.h"

#include "TreeDomainDelegate.h"
#include "controls/ShippedIcons.h"

#include "controls/ColorScheme.h"
#include "controls/mBtn.h"
#include "platform/BusyCursor.h"
#include "platform/Modal.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetOpeners.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/mLang.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::domain {

namespace {

const QString section = QStringLiteral("Справочники");

// Date_Cur counts days from 30 December 1899, so 1 is 31 December 1899 and 45292 is 1 January
// 2024; the cast drops any part of a day. Without settings, or with a zero there, today's date
// stands in.
QDate workDate(const VarSrm* srm) {
    if (!srm || srm->Date_Cur == 0)
        return QDate::currentDate();
    return QDate(1899, 12, 30).addDays(qint64(srm->Date_Cur));
}

Variant settingsOf(const VarSrm* srm) {
    if (!srm || srm->VarID.isEmpty() || srm->VarID.isNull() || srm->VarID.toString().isEmpty())
        return Variant::null();
    return srm->VarID;
}

} // namespace

// model_ is handed the address of Q_Domain, so Q_Domain has to stay declared before it in the
// class: members are built in that order and destroyed in reverse, and the model must not outlive
// its rows.
TMainForm::TMainForm(db::Connection& connection)
    : Q_Var(connection), Q_Main(connection), Sql_Help(connection), Q_Domain(&connection), model_(&Q_Domain) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Справочник"));
    LangSection = section;
    buildUi();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    L_Title = new QLabel(this);
    L_Title->setObjectName(QStringLiteral("L_Title"));
    L_Title->setAutoFillBackground(true);
    QFont band = L_Title->font();
    band.setBold(true);
    band.setItalic(true);
    L_Title->setFont(band);
    QPalette bandColours = L_Title->palette();
    bandColours.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    bandColours.setColor(QPalette::WindowText, Qt::white);
    L_Title->setPalette(bandColours);
    L_Title->hide();
    layout->addWidget(L_Title);

    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    TreeGroup = new QTreeWidget(splitter);
    TreeGroup->setObjectName(QStringLiteral("TreeGroup"));
    TreeGroup->setHeaderLabels({QStringLiteral("Rowguid"), QStringLiteral("№"), QStringLiteral("Группа")});
    TreeGroup->hideColumn(0);
    TreeGroup->hideColumn(1);
    TreeDomain = new QTreeView(splitter);
    TreeDomain->setObjectName(QStringLiteral("TreeDomain"));
    TreeDomain->setModel(&model_);
    TreeDomain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeDomain->setUniformRowHeights(true);
    TreeDomain->setItemDelegate(new TreeDomainDelegate(false, TreeDomain));
    // Kept aside for the Price column, which showColumns finds anew for each result. Views do not
    // own their delegates, so the tree is its parent and deletes it.
    priceDelegate_ = new TreeDomainDelegate(true, TreeDomain);
    model_.setCaption(QStringLiteral("Code"), QStringLiteral("Код"));
    model_.setCaption(QStringLiteral("Title"), QStringLiteral("Наименование"));
    model_.setCaption(QStringLiteral("Price"), QStringLiteral("Цена"));
    layout->addWidget(splitter, 1);

    Panel_TOOL = new QWidget(this);
    Panel_TOOL->setObjectName(QStringLiteral("Panel_TOOL"));
    Panel_TOOL->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(Panel_TOOL);
    tools->addWidget(new QLabel(QStringLiteral("Поиск  "), Panel_TOOL));
    C_Search = new QLineEdit(Panel_TOOL);
    C_Search->setObjectName(QStringLiteral("C_Search"));
    QAction* find = C_Search->addAction(shippedIcon(ShippedIcon::Find), QLineEdit::TrailingPosition);
    tools->addWidget(C_Search, 1);
    Btn_Ok = addToolButton(Panel_TOOL, "Btn_Ok", QStringLiteral("Выбрать"));
    Btn_Object = addToolButton(Panel_TOOL, "Btn_Object", QStringLiteral("Редактировать"));
    Btn_Ins = addToolButton(Panel_TOOL, "Btn_Ins", QStringLiteral("Новый"));
    Btn_Ins->setEnabled(false);
    Btn_Cancel = addToolButton(Panel_TOOL, "Btn_Cancel", QString());
    Btn_Cancel->setToolTip(QStringLiteral("Выход"));
    Btn_Cancel->Glyph = shippedGlyph(ShippedIcon::Close, 16);
    layout->addWidget(Panel_TOOL);

    connect(find, &QAction::triggered, this, [this] { ItemSearch(Variant(C_Search->text())); });
    connect(Btn_Ok, &QToolButton::clicked, this, &TMainForm::choose);
    connect(Btn_Cancel, &QToolButton::clicked, this, &TMainForm::cancel);
    connect(Btn_Object, &QToolButton::clicked, this, &TMainForm::editObject);
    connect(Btn_Ins, &QToolButton::clicked, this, &TMainForm::newObject);
    connect(TreeDomain, &QTreeView::doubleClicked, this, &TMainForm::choose);
    connect(TreeGroup, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { loadGroupObjects(item ? item->text(0) : QString()); });
    // Dragging changes both tree widths, so the columns are shared out again: at 1000 wide the
    // code gets 250 and the title 720. A closed dataset gives -1 for both indexes.
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        TreeGroup->setColumnWidth(2, TreeGroup->width() * 98 / 100);
        const int code = Q_Domain.isActive() ? Q_Domain.fieldIndex(QStringLiteral("Code")) : -1;
        const int title = Q_Domain.isActive() ? Q_Domain.fieldIndex(QStringLiteral("Title")) : -1;
        if (code >= 0)
            TreeDomain->setColumnWidth(code, TreeDomain->width() * 25 / 100);
        if (title >= 0)
            TreeDomain->setColumnWidth(title, TreeDomain->width() * 72 / 100);
    });
    // A focused widget gets its keys before the form does, so Enter and the arrows have to be
    // caught on these three widgets themselves.
    for (QWidget* w : {static_cast<QWidget*>(C_Search), static_cast<QWidget*>(TreeDomain),
                       static_cast<QWidget*>(TreeGroup)})
        w->installEventFilter(this);
}

// Built anew for each statement, so it reflects the fields as they are now. In price mode SqlStr
// is a digit and no statement, hence callerSql stays empty.
PickerScope TMainForm::scope() const {
    PickerScope s;
    s.classCode = DomainName;
    s.callerSql = priceMode() ? QString() : SqlStr;
    s.settingsId = settingsOf(Srm);
    s.workDate = workDate(Srm);
    s.priceType = Flg;
    s.priceMode = priceMode();
    s.numericCodes = numericCodes_;
    return s;
}

// SqlStr serves two purposes: for GOODS a single digit switches prices on, while other non-empty
// text is a caller's statement. So "3" gives price mode, but "12" or a select does not.
bool TMainForm::priceMode() const {
    return DomainName == u"GOODS" && SqlStr.size() == 1 && SqlStr[0] >= u'0' && SqlStr[0] <= u'9';
}

void TMainForm::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    if (!shown_) {
        shown_ = true;
        formShow();
    }
}

bool TMainForm::classAllowsEditing() {
    Q_Main.setSql(QStringLiteral("select coalesce(dbo.MskPart('CLASSDLGFORM', $1::uuid, '18'), 0)"));
    Q_Main.setParams({Variant::fromQVariant(classId_)});
    return Q_Main.open() && Q_Main.rowCount() && Q_Main.value(0).toInt() == 1;
}

// The order of the steps matters: the class lookup sets classId_ for classAllowsEditing, and
// numericCodes_ and groupClass_ must be known before the first list is loaded, because scope()
// passes the former on and the latter decides which lists there are.
bool TMainForm::formShow() {
    if (FontSize > 0) {
        QFont f = TreeDomain->font();
        f.setPointSize(FontSize);
        TreeDomain->setFont(f);
    }
    try {
        ApplyColorScheme(Q_Var, Srm, TColorSchemeKind::Qiv, Panel_TOOL, Btn_Ok);
    } catch (const std::exception&) {
        // Without a readable scheme the form keeps its own colours.
    }
    Q_Main.setSql(QStringLiteral("select dbo.ObjectID('CLASS', $1::text)::text"));
    Q_Main.setParams({Variant(DomainName)});
    classId_ =
        Q_Main.open() && Q_Main.rowCount() && !Q_Main.isNull(0) ? Q_Main.value(0).toQVariant() : QVariant();
    if (!classId_.isValid() || DomainName.isEmpty()) {
        TreeGroup->hide();
        ShowMsgBox(Translate(Q_Var, section, QStringLiteral("Окно сообщений")),
                   Translate(Q_Var, section, QStringLiteral("Справочник не существует ")), -1);
        return false;
    }
    // Level 1 lets the database decide, 2 and 3 enable both buttons, and 3 also hides Btn_Ok. Any
    // other level disables Btn_Object and leaves Btn_Ins off as built.
    switch (isEdit) {
    case 1: {
        const bool allowed = classAllowsEditing();
        Btn_Object->setEnabled(allowed);
        Btn_Ins->setEnabled(allowed);
        break;
    }
    case 3:
        Btn_Ok->hide();
        setGeometry(0, 10, width(), 600);
        [[fallthrough]];
    case 2:
        Btn_Object->setEnabled(true);
        Btn_Ins->setEnabled(true);
        break;
    default:
        Btn_Object->setEnabled(false);
    }
    ClassTitle = GetClassTitle(Q_Var, 1, DomainName);
    // The class's title is a text of the reference data: the user reads it in the own language.
    setWindowTitle(Translate(Q_Var, section, ClassTitle));
    L_Title->setText(Title);
    L_Title->setVisible(!Title.isEmpty());

    numericCodes_ = IsNumericClass(Q_Var, Variant(DomainName));
    // Price mode must be tested first, since its digit also makes SqlStr non-empty. A caller's
    // statement does without groups; otherwise the class's own grouper is asked for, and it may be
    // empty.
    if (priceMode())
        groupClass_ = QStringLiteral("GROUPGOODS");
    else if (!SqlStr.isEmpty())
        groupClass_.clear();
    else
        groupClass_ = GetClassGrouper(Q_Var, Variant(DomainName)).toString().trimmed();

    // Without groups the whole list is loaded at once. With them the object list waits until a
    // group becomes current or a search runs.
    if (groupClass_.isEmpty()) {
        TreeGroup->hide();
        openStatement(objectStatement(scope()));
    } else {
        TreeGroup->setColumnWidth(2, TreeGroup->width() * 98 / 100);
        loadGroups();
        // For a wanted code the database gives the group of that object; making this group current
        // loads its objects through the signal connected in buildUi. A code without a group leaves
        // no group chosen.
        if (!FindCode.isNull() && !FindCode.isEmpty() && !FindCode.toString().isEmpty()) {
            Q_Main.setSql(QStringLiteral("select dbo.GetRvl(dbo.ObjectID($1::text, $2::text), 'GROUP')"));
            Q_Main.setParams({Variant(DomainName), Variant(FindCode.toString())});
            if (Q_Main.open() && Q_Main.rowCount() && !Q_Main.isNull(0))
                focusGroup(Q_Main.value(0).toString());
        }
    }
    if (priceMode()) {
        resize(1000, height());
        Btn_Ins->setEnabled(false);
    } else {
        resize(900, height());
    }
    showColumns();
    C_Search->setFocus();
    return true;
}

// The rows form a tree only when one of them has a parent; a flat list (as 100,000 goods are) is shown
// without building the tree index.
void TMainForm::treeIfNeeded() {
    const int parent = Q_Domain.isActive() ? Q_Domain.fieldIndex(QStringLiteral("ParentID")) : -1;
    bool nested = false;
    for (int r = 0, n = parent >= 0 ? Q_Domain.recordCount() : 0; r < n && !nested; ++r)
        nested = !Q_Domain.fieldAt(r, parent).isNull();
    if (nested)
        model_.setTree(QStringLiteral("RowGuid"), QStringLiteral("ParentID"));
}

// Replaces the object list and tells the user when that fails. The tree keys of the previous
// result are cleared first, because the new one may lack those columns; treeIfNeeded sets them
// again once the rows are in.
bool TMainForm::openStatement(const Statement& statement) {
    Q_Domain.close();
    model_.setTree(QString(), QString());
    Q_Domain.setSql(statement.sql);
    Q_Domain.setParams(statement.params);
    bool ok = false;
    try {
        // Reads only: the guard is always rolled back, and the caller's statement cannot write.
        db::Transaction readOnly(*Q_Domain.connection());
        // The mode covers only what follows in the same transaction, so it has to succeed before
        // the dataset is opened; if it fails, open() is not reached.
        db::Query mode(*Q_Domain.connection(), QStringLiteral("set transaction read only"));
        ok = mode.exec() && Q_Domain.open();
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok)
        treeIfNeeded();
    if (!ok) {
        // The message is copied before the close, so it cannot depend on what closing does to the
        // error.
        const QString why = Q_Domain.lastError().message;
        Q_Domain.close();
        ShowMsgBox(Translate(Q_Var, section, QStringLiteral("Окно сообщений")),
                   Translate(Q_Var, section, QStringLiteral("Список справочника не загружен: ")) + why, -1);
    }
    showColumns();
    return ok;
}

// Columns are matched by name, since a caller's statement may order them freely. Those hidden,
// such as RowGuid, stay in the dataset, where focusedValue and editObject need them.
void TMainForm::showColumns() {
    const int columns = Q_Domain.isActive() ? Q_Domain.fieldCount() : 0;
    for (int c = 0; c < columns; ++c) {
        const QString name = Q_Domain.field(c).name();
        const bool shown = name.compare(u"Code", Qt::CaseInsensitive) == 0 ||
                           name.compare(u"Title", Qt::CaseInsensitive) == 0 ||
                           (priceMode() && name.compare(u"Price", Qt::CaseInsensitive) == 0);
        TreeDomain->setColumnHidden(c, !shown);
    }
    // Shares of the tree's width: at 1000 the code gets 200 and the title 750, or in price mode
    // 200, 600 and 150 for the price.
    const int w = TreeDomain->width();
    const int code = Q_Domain.fieldIndex(QStringLiteral("Code"));
    const int title = Q_Domain.fieldIndex(QStringLiteral("Title"));
    const int price = Q_Domain.fieldIndex(QStringLiteral("Price"));
    if (code >= 0) {
        // The branches are drawn in the code column: the key columns before it are hidden.
        TreeDomain->setTreePosition(code);
        TreeDomain->setColumnWidth(code, w * 20 / 100);
    }
    if (title >= 0)
        TreeDomain->setColumnWidth(title, w * (priceMode() ? 60 : 75) / 100);
    if (price >= 0)
        TreeDomain->setColumnWidth(price, w * 15 / 100);
    // Null gives a column back to the tree's general delegate. Without it, a column that held
    // prices in an earlier result would keep formatting its cells as numbers.
    for (int c = 0; c < columns; ++c)
        TreeDomain->setItemDelegateForColumn(c, c == price ? priceDelegate_ : nullptr);
}

void TMainForm::loadGroups() {
    TreeGroup->clear();
    const Statement s = groupStatement(scope(), groupClass_);
    Sql_Help.setSql(s.sql);
    Sql_Help.setParams(s.params);
    if (!Sql_Help.open())
        return;
    // Each row under the node already made with its parent's RowGuid; a parent that comes later, or
    // none, puts the row at the top level.
    QHash<QString, QTreeWidgetItem*> nodes;
    // Silences currentItemChanged while nodes are added, so the filling cannot start loading a
    // group's objects.
    const QSignalBlocker quiet(TreeGroup);
    for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next()) {
        const QStringList texts{Sql_Help.value("RowGuid").toString(), Sql_Help.value("Code").toString(),
                                Sql_Help.value("Title").toString()};
        QTreeWidgetItem* parent = nodes.value(Sql_Help.value("ParentID").toString());
        auto* item = parent ? new QTreeWidgetItem(parent, texts) : new QTreeWidgetItem(TreeGroup, texts);
        // Should a RowGuid come twice, both rows are shown but the first keeps the children.
        if (!nodes.contains(texts[0]))
            nodes.insert(texts[0], item);
    }
    Sql_Help.close();
}

// Works through the signal: setCurrentItem makes the group current, and that loads its objects. An
// id absent from the tree changes nothing.
void TMainForm::focusGroup(const QString& groupId) {
    const auto found = TreeGroup->findItems(groupId, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty())
        return;
    TreeGroup->setCurrentItem(found.first());
    if (QTreeWidgetItem* parent = found.first()->parent())
        parent->setExpanded(true);
}

void TMainForm::loadGroupObjects(const QString& groupId) {
    if (groupId.isEmpty()) {
        Q_Domain.close();
        return;
    }
    openStatement(groupObjectStatement(scope(), groupId));
}

// Searches with the whole scope and not within the current group, so the result replaces the
// group's list. Null or empty input is searched as an empty text.
void TMainForm::ItemSearch(const Variant& text) {
    const BusyCursor wait;
    const QString typed = text.isNull() || text.isEmpty() ? QString() : text.toString();
    // openStatement has already shown the error; going on would add a message about nothing found.
    if (!openStatement(searchStatement(scope(), typed)))
        return;
    if (Q_Domain.recordCount() > 0)
        focusFirstObject();
    else
        ShowInfo(Translate(Q_Var, QStringLiteral("Общее"), QStringLiteral("Поиск не дал результатов")));
}

void TMainForm::focusFirstObject() {
    TreeDomain->setFocus();
    if (model_.rowCount() > 0)
        TreeDomain->setCurrentIndex(model_.index(0, Q_Domain.fieldIndex(QStringLiteral("Code"))));
}

// In a tree the view's row number counts within its parent, so datasetRow translates the focused
// cell to the row of the dataset. A closed dataset, an unknown field or no focused row gives Null.
Variant TMainForm::focusedValue(const QString& field) const {
    const QModelIndex current = TreeDomain->currentIndex();
    const int row = db::DatasetModel::datasetRow(current);
    auto& rows = const_cast<db::Dataset&>(Q_Domain);
    const int column = rows.isActive() ? rows.fieldIndex(field) : -1;
    if (row < 0 || column < 0 || row >= rows.recordCount())
        return Variant::null();
    return rows.fieldAt(row, column).asVariant();
}

// Opens the card of the focused object, then copies the stored values into its row, so the list
// need not be loaded again. For GOODS the row stays as loaded.
void TMainForm::editObject() {
    if (!Q_Domain.isActive() || Q_Domain.recordCount() == 0)
        return;
    const Variant id = focusedValue(QStringLiteral("RowGuid"));
    if (id.isNull())
        return;
    try {
        {
            const BusyCursor wait;
            OpenObjectCard(Q_Var, 0, id, Srm);
        }
        if (DomainName == u"GOODS")
            return;
        Q_Main.setSql(
            QStringLiteral("select ParentID, Code::text as Code, "
                           "ParentCode::text as ParentCode, Title from dbo.Object where RowGuid = $1::uuid"));
        Q_Main.setParams({id});
        if (!Q_Main.open() || Q_Main.rowCount() == 0)
            return;
        // edit() works on the dataset's current row, so that is first put on the row focused in
        // the tree.
        Q_Domain.moveTo(db::DatasetModel::datasetRow(TreeDomain->currentIndex()));
        Q_Domain.edit();
        for (const char* name : {"ParentID", "Code", "ParentCode", "Title"})
            Q_Domain.field(QString::fromLatin1(name)).setValue(Q_Main.value(QString::fromLatin1(name)));
        Q_Domain.post();
    } catch (const std::exception&) {
        // The card failed: the cursor is back and the list stays as it was.
    }
}

void TMainForm::newObject() {
    const QString id = NewObjectWizard(Q_Var, DomainName, Srm);
    if (id.isEmpty())
        return;
    Statement one;
    one.sql = QStringLiteral("select RowGuid, ParentID, "
                             "ParentCode::text as ParentCode, Code::text as Code, Title from dbo.Object "
                             "where RowGuid = %1::uuid")
                  .arg(one.param(Variant(id)));
    // With no list open, the new object alone becomes the list; otherwise it is appended to the
    // rows already there.
    if (!Q_Domain.isActive()) {
        openStatement(one);
        return;
    }
    Q_Main.setSql(one.sql);
    Q_Main.setParams(one.params);
    if (!Q_Main.open() || Q_Main.rowCount() == 0)
        return;
    Q_Domain.append();
    for (const char* name : {"RowGuid", "ParentID", "ParentCode", "Code", "Title"})
        Q_Domain.field(QString::fromLatin1(name)).setValue(Q_Main.value(QString::fromLatin1(name)));
    Q_Domain.post();
    // The new row may be the first one with a parent, which turns a flat list into a tree.
    treeIfNeeded();
}

// The result is set before close(), so that it is in place when the form has gone. Without a
// focused row, focusedValue then returns Null.
void TMainForm::choose() {
    setModalResult(this, mrOk);
    close();
}

void TMainForm::cancel() {
    setModalResult(this, mrCancel);
    close();
}

qint64 TMainForm::onNotice(int, qint64) {
    return 0;
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    if (!formKey(event))
        TModuleForm::keyPressEvent(event);
}

void TMainForm::setFocusColours(bool focused) {
    QPalette p = C_Search->palette();
    p.setColor(QPalette::Base, focused ? QColor(Qt::yellow) : palette().color(QPalette::Base));
    C_Search->setPalette(p);
}

// Shortcuts shared by keyPressEvent and eventFilter; true means the key is used up. ctrl tests one
// bit, so Ctrl+Shift+Q closes too.
bool TMainForm::formKey(QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (key->key() == Qt::Key_Escape || (ctrl && key->key() == Qt::Key_Q)) {
        cancel();
        return true;
    }
    if (ctrl && (key->key() == Qt::Key_Down || key->key() == Qt::Key_F)) {
        C_Search->setFocus();
        return true;
    }
    return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == C_Search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setFocusColours(event->type() == QEvent::FocusIn);
    if (event->type() != QEvent::KeyPress)
        return TModuleForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (formKey(key))
        return true;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool groupsShown = !TreeGroup->isHidden();
    if (watched == C_Search) {
        if (enter) {
            ItemSearch(Variant(C_Search->text()));
            return true;
        }
        if (key->key() == Qt::Key_Up || (ctrl && key->key() == Qt::Key_Right)) {
            TreeDomain->setFocus();
            return true;
        }
        if (ctrl && key->key() == Qt::Key_Left && groupsShown) {
            TreeGroup->setFocus();
            return true;
        }
    } else if (watched == TreeDomain) {
        // enter is also true with Ctrl held, so the card has to be tested before the choice.
        if (enter && ctrl) {
            editObject();
            return true;
        }
        if (enter) {
            choose();
            return true;
        }
        // While groups are shown, plain Left changes trees and does not collapse a branch;
        // Ctrl+Left still reaches the tree itself.
        if (key->key() == Qt::Key_Left && !ctrl && groupsShown) {
            TreeGroup->setFocus();
            return true;
        }
    } else if (watched == TreeGroup && key->key() == Qt::Key_Right && !ctrl) {
        TreeDomain->setFocus();
        return true;
    }
    return TModuleForm::eventFilter(watched, event);
}

} // namespace zelm::domain
