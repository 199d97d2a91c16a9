/*
 * Shows the objects of one class as a tree with ticks, and either lets the caller collect the
 * ticked rows afterwards or, when I_Msk is set, writes each tick to that dataset. The caller fills
 * the public fields before showing the form, because the first showEvent runs formShow, which
 * reads the titles and then has ListLoad build the tree. Sql_Help stays open over the list while
 * Q_Var serves the lookups made for each row, so the two queries cannot be merged into one.
 */
#include "U_MskForm.h"

#include "platform/Modal.h"
#include "platform/db/Dataset.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/mLang.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::domain {

namespace {

// The hidden first column keeps each row's RowGuid as plain text, from which walk and the tick
// handler read it back. The numbers must follow the order of the header labels.
constexpr int colGuid = 0, colTick = 1, colCode = 2, colTitle = 3;

// Codes compare exactly; RowGuids whatever their case and braces.
bool sameMember(QString held, QString member, bool ids) {
    if (!ids)
        return held == member;
    // Braces are cut only as a pair, so {3F2A} and 3f2a compare equal.
    auto bare = [](QString s) {
        if (s.startsWith(u'{') && s.endsWith(u'}'))
            s = s.mid(1, s.size() - 2);
        return s.toLower();
    };
    return bare(held) == bare(member);
}

QString classCode(const Variant& name) {
    return name.isNull() || name.isEmpty() ? QString() : name.toString();
}

} // namespace

TMskForm::TMskForm(db::Connection& connection) : Q_Var(connection), Sql_Help(connection) {
    setObjectName(QStringLiteral("MskForm"));
    setWindowTitle(QStringLiteral("Справочник"));
    LangSection = QStringLiteral("Справочники");
    auto* layout = new QVBoxLayout(this);
    L_Title = new QLabel(this);
    L_Title->setObjectName(QStringLiteral("L_Title"));
    QFont band = L_Title->font();
    band.setBold(true);
    band.setItalic(true);
    L_Title->setFont(band);
    L_Title->hide();
    layout->addWidget(L_Title);
    TreeList = new QTreeWidget(this);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setHeaderLabels(
        {QStringLiteral("RowGuid"), QString(), QStringLiteral("Код"), QStringLiteral("Наименование")});
    TreeList->hideColumn(colGuid);
    TreeList->setTreePosition(colTick); // the branches beside the ticks, not in the hidden column
    layout->addWidget(TreeList, 1);
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("Выбрать все"), this);
    // formShow finds this button and Btn_Cancel by object name and uses the result unchecked, so a
    // name must be changed in both places.
    all->setObjectName(QStringLiteral("Btn_All"));
    auto* ok = new QPushButton(QStringLiteral("Принять"), this);
    ok->setObjectName(QStringLiteral("Btn_Ok"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(all);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(all, &QPushButton::clicked, this, &TMskForm::selectAll);
    connect(TreeList, &QTreeWidget::itemChanged, this, &TMskForm::TreeList_1PropertiesChange);
    connect(ok, &QPushButton::clicked, this, [this] { finish(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(mrCancel); });
}

void TMskForm::showEvent(QShowEvent* event) {
    TModuleForm::showEvent(event);
    // Qt sends a show event again whenever a hidden form is shown; without the flag the list would
    // be reloaded and the user's ticks lost.
    if (!shown_) {
        shown_ = true;
        formShow();
    }
}

void TMskForm::formShow() {
    const QString cls = classCode(DomainName);
    Q_Var.setSql(QStringLiteral(
        "select coalesce(dbo.MskPart('CLASSDLGFORM', dbo.ObjectID('CLASS', $1::text), '11'), 0)"));
    Q_Var.setParams({Variant(cls)});
    // A query that fails or gives no row counts as "no translation", and the titles are shown as
    // stored.
    translate_ = Q_Var.open() && Q_Var.rowCount() && Q_Var.value(0).toInt() == 1;
    // Must be set before ListLoad, which hands it to Translate with every row's title.
    classTitle_ = GetClassTitle(Q_Var, 1, cls);
    setWindowTitle(translate_ ? Translate(Q_Var, classTitle_, classTitle_) : classTitle_);
    L_Title->setText(Title);
    L_Title->setVisible(!Title.isEmpty());
    // Changes of the mask are written as they are made: there is nothing to cancel.
    if (I_Msk) {
        findChild<QWidget*>(QStringLiteral("Btn_Cancel"))->hide();
        findChild<QWidget*>(QStringLiteral("Btn_All"))->hide();
    }
    ListLoad();
}

void TMskForm::ListLoad() {
    const QString cls = classCode(DomainName);
    QString sql =
        QStringLiteral("select O.RowGuid, O.ParentID, O.Code::text as Code, O.Title from dbo.Object O "
                       "where O.ClassID = $1::citext");
    // For this class the list is cut to the objects for which the VDCUSER mask of the current
    // database user gives 1; coalesce turns a missing answer into 0, which drops the row.
    if (cls.toUpper() == u"VDC")
        sql +=
            QStringLiteral(" and coalesce(dbo.MskPart('VDCUSER', (select u.RowGuid from dbo.Object u where "
                           "u.ClassID = 'USERS' and u.Code = session_user::text), O.Code::text), 0) = 1");
    // Parents before children: a parent that comes later leaves its child at the top level.
    if (IsNumericClass(Q_Var, Variant(cls)))
        sql += QStringLiteral(
            " order by case when dbo.IsNum(O.ParentCode::text) = 1 then "
            "cast(O.ParentCode::text as bigint) end nulls first, cast(O.Code::text as bigint)");
    else
        sql += QStringLiteral(" order by O.ParentCode nulls first, O.Code");
    const bool masked = I_Msk && !ClassMsk.isNull() && !ClassMsk.isEmpty();
    // The search text must match the select above letter for letter; otherwise nothing is replaced
    // and the query has no Ticked column.
    if (masked)
        sql.replace(QStringLiteral(" as Code, O.Title from"),
                    MskByID
                        ? QStringLiteral(" as Code, O.Title, dbo.MskPartRvl($2::text, $3::uuid, O.RowGuid) "
                                         "as Ticked from")
                        : QStringLiteral(" as Code, O.Title, dbo.MskPart($2::text, $3::uuid, O.Code::text) "
                                         "as Ticked from"));
    // Setting texts and ticks emits itemChanged, and in the mask-editing form the handler would
    // take the loading for the user's own changes and write to I_Msk.
    const QSignalBlocker quiet(TreeList);
    TreeList->clear();
    Sql_Help.setSql(sql);
    // The number of parameters follows the placeholders: $2 and $3 exist only in the masked query.
    // An empty CodeID goes as an empty Variant, since empty text would fail the uuid cast.
    if (masked)
        Sql_Help.setParams({Variant(cls), ClassMsk, CodeID.isEmpty() ? Variant() : CodeID});
    else
        Sql_Help.setParams({Variant(cls)});
    if (!Sql_Help.open())
        return;
    QHash<QString, QTreeWidgetItem*> nodes;
    for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next()) {
        QString title = Sql_Help.value("Title").toString();
        if (translate_)
            title = Translate(Q_Var, classTitle_, title);
        const QString id = Sql_Help.value("RowGuid").toString();
        // An unknown ParentID gives a null pointer, so an object whose parent was filtered out
        // still appears, at the top level.
        QTreeWidgetItem* parent = nodes.value(Sql_Help.value("ParentID").toString());
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeList);
        item->setText(colGuid, id);
        item->setCheckState(colTick,
                            masked && Sql_Help.value("Ticked").toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        item->setText(colCode, Sql_Help.value("Code").toString());
        item->setText(colTitle, title);
        // Without automatic tristate a tick neither spreads to the children nor is worked out from
        // them; each row stands for itself.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        if (!nodes.contains(id))
            nodes.insert(id, item);
    }
    Sql_Help.close();
}

void TMskForm::selectAll() {
    for (int i = 0; i < TreeList->topLevelItemCount(); ++i)
        TreeList->topLevelItem(i)->setCheckState(colTick, Qt::Checked);
}

// An unticked node adds nothing, but its children are still visited. With the text "5", a ticked
// node 7 and its ticked child 9, the result is "5,7,9".
QString TMskForm::walk(QTreeWidgetItem* node, const QString& text, int column, QChar separator) const {
    QString out = text;
    if (node->checkState(colTick) == Qt::Checked) {
        if (!out.isEmpty())
            out += separator;
        out += node->text(column);
    }
    for (int i = 0; i < node->childCount(); ++i)
        out = walk(node->child(i), out, column, separator);
    return out;
}

QString TMskForm::NodeCode(QTreeWidgetItem* node, const QString& text) const {
    return walk(node, text, colCode, u',');
}

QString TMskForm::nodeList(QTreeWidgetItem* node, const QString& text) const {
    return walk(node, text, colCode, QChar(13));
}

QString TMskForm::NodeListID(QTreeWidgetItem* node, const QString& text) const {
    return walk(node, text, colGuid, QChar(13));
}

QStringList TMskForm::tickedValues(bool ids) const {
    QString text;
    for (int i = 0; i < TreeList->topLevelItemCount(); ++i)
        text = ids ? NodeListID(TreeList->topLevelItem(i), text) : nodeList(TreeList->topLevelItem(i), text);
    // Splitting an empty text would give a list of one empty entry instead of none.
    return text.isEmpty() ? QStringList() : text.split(QChar(13));
}

void TMskForm::TreeList_1PropertiesChange(QTreeWidgetItem* item, int column) {
    // itemChanged also comes for columns other than the tick.
    if (!I_Msk || column != colTick || !I_Msk->isActive())
        return;
    const QString field = MskField.toString();
    const QString code = item->text(MskByID ? colGuid : colCode);
    const int at = I_Msk->fieldIndex(field);
    if (at < 0)
        return;
    int found = -1;
    for (int r = 0; r < I_Msk->recordCount() && found < 0; ++r)
        if (sameMember(I_Msk->fieldAt(r, at).asString(), code, MskByID))
            found = r;
    const bool ticked = item->checkState(colTick) == Qt::Checked;
    // Only a difference between tick and dataset leads to a write: ticking a member already held,
    // or unticking one that is absent, does nothing.
    if (found >= 0 && !ticked) {
        I_Msk->moveTo(found);
        I_Msk->remove();
    } else if (found < 0 && ticked) {
        I_Msk->append();
        I_Msk->field(field).setValue(Variant(code));
        PostIfEditing(I_Msk);
    }
}

// The result is set before closing, so it is in place when the form goes away.
void TMskForm::finish(int result) {
    setModalResult(this, result);
    close();
}

void TMskForm::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Q closes as Cancel does; members already written to I_Msk are not taken back.
    if (event->key() == Qt::Key_Q && (event->modifiers() & Qt::ControlModifier)) {
        finish(mrCancel);
        return;
    }
    TModuleForm::keyPressEvent(event);
}

} // namespace zelm::domain
