/*
 * Fills a tree with candidate objects, ticks those for which MskPart gives 1, and stores or
 * removes a row of Object_Msk whenever a tick changes. ClassMsk, DomainName and CodeID must be set
 * before formShow, which settles the translation and then runs ListLoad. From then on the tree's
 * itemChanged signal leads to setMember. Sql_Help stays open over the list while Q_Var translates
 * titles in the same loop, so one query cannot serve for both.
 */
#include "U_MskForm_L.h"

#include "FennickTree.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/mLang.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::fennick {

namespace {

// setMember reads the code back from column 2, so ListLoad must keep the code as the first of the
// cells it hands to the filler.
constexpr int colTick = 1, colCode = 2;

QString text(const Variant& v) {
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

} // namespace

TMskForm_L::TMskForm_L(db::Connection& connection) : TickDialog(connection) {
    setObjectName(QStringLiteral("MskForm_L"));
    setWindowTitle(QStringLiteral("Справочник"));
    LangSection = QStringLiteral("Справочники");
    resize(520, 460);
    auto* layout = new QVBoxLayout(this);
    TreeList = makeTickTree(this, {QStringLiteral("Код"), QStringLiteral("Наименование")});
    layout->addWidget(TreeList);
    connect(TreeList, &QTreeWidget::itemChanged, this, &TMskForm_L::TreeList_1PropertiesChange);
}

void TMskForm_L::formShow() {
    const QString cls = text(DomainName);
    translate_ =
        CheckMskPartByCode(Q_Var, Variant("CLASSDLGFORM"), Variant("CLASS"), Variant(cls), Variant("11"));
    classTitle_ = GetClassTitle(Q_Var, 1, cls);
    if (!classTitle_.isEmpty())
        setWindowTitle(translate_ ? Translate(Q_Var, classTitle_, classTitle_) : classTitle_);
    ListLoad();
}

// Three masks choose among the CLASS objects by their flags, whatever DomainName says. For other
// masks the answer is empty, which ListLoad takes as a request for all objects of DomainName.
QString TMskForm_L::candidates() const {
    const QString mask = text(ClassMsk).toUpper();
    const QString classes = QStringLiteral("select O.RowGuid, O.ParentID, O.Code::text as Code, O.Title from "
                                           "dbo.Object O where O.ClassID = 'CLASS' "
                                           "and ");
    // The coalesce matters most for DOMAINUSER, which negates the test: "not null = 1" would be
    // null and drop the object, while "not 0 = 1" keeps it.
    auto holds = [](const char* code) {
        return QStringLiteral("coalesce(dbo.MskPart('CLASSDLGFORM', O.RowGuid, '%1'), 0) = 1")
            .arg(QLatin1String(code));
    };
    const QString byParent = QStringLiteral(" order by O.ParentCode nulls first, O.Code");
    if (mask == u"ACCOUNTAGENT")
        return classes + holds("04") + byParent;
    if (mask == u"INDAGENT")
        return classes + holds("05") + byParent;
    if (mask == u"DOMAINUSER")
        return classes + QStringLiteral("not ") + holds("03") + QStringLiteral(" and not ") + holds("02") +
               byParent;
    return {};
}

void TMskForm_L::ListLoad() {
    const QString cls = text(DomainName);
    QString sql = candidates();
    const bool ofClass = sql.isEmpty();
    if (ofClass) {
        // The class is $3 because the select wrapped around this one below already uses $1 and $2.
        sql = QStringLiteral("select O.RowGuid, O.ParentID, O.Code::text as Code, O.Title from dbo.Object O "
                             "where O.ClassID = $3::citext");
        // Numeric codes are sorted as numbers, so 2 comes before 10. A parent code is cast only
        // after IsNum accepts it, since a cast of other text would fail the whole query.
        if (IsNumericClass(Sql_Help, Variant(cls)))
            sql += QStringLiteral(
                " order by case when dbo.IsNum(O.ParentCode::text) = 1 then "
                "cast(O.ParentCode::text as bigint) end nulls first, cast(O.Code::text as bigint)");
        else
            sql += QStringLiteral(" order by O.ParentCode nulls first, O.Code");
    }
    sql = QStringLiteral(
              "select c.*, coalesce(dbo.MskPart($1::text, $2::uuid, c.Code), 0) as Ticked from (%1) c")
              .arg(sql);
    // Filling sets check states; unblocked, each would reach setMember and write to the database.
    // The blocker is released on the early return too.
    const QSignalBlocker quiet(TreeList);
    TreeList->clear();
    Sql_Help.setSql(sql);
    std::vector<Variant> params{Variant(text(ClassMsk)), text(CodeID).isEmpty() ? Variant() : CodeID};
    // Bound only when $3 is in the text, so that parameters and placeholders agree in number.
    if (ofClass)
        params.push_back(Variant(cls));
    Sql_Help.setParams(std::move(params));
    if (!Sql_Help.open())
        return;
    TreeFiller fill(TreeList);
    for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next()) {
        QString title = Sql_Help.value("Title").toString();
        if (translate_)
            title = Translate(Q_Var, classTitle_, title);
        fill.add(Sql_Help.value("RowGuid").toString(), Sql_Help.value("ParentID").toString(),
                 Sql_Help.value("Ticked").toInt() == 1, {Sql_Help.value("Code").toString(), title});
    }
    Sql_Help.close();
}

void TMskForm_L::setMember(QTreeWidgetItem* item, bool member) {
    const Variant id = GetObjectID(Q_Var, DomainName, Variant(item->text(colCode)));
    const Variant owner = text(CodeID).isEmpty() ? Variant() : CodeID;
    if (member) {
        Q_Var.setSql(
            QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, MskID, CodeMsk) "
                           "values ($1::text, $2::uuid, $3::uuid, $4::text) on conflict do nothing"));
        Q_Var.setParams({Variant(text(ClassMsk)), owner, id, Variant(item->text(colCode))});
    } else {
        // Matching by id or by code also removes a row that was stored with its code alone.
        Q_Var.setSql(
            QStringLiteral("delete from dbo.Object_Msk where MasterID = $1::text and CodeID = $2::uuid "
                           "and (MskID = $3::uuid or CodeMsk = $4::text)"));
        Q_Var.setParams({Variant(text(ClassMsk)), owner, id, Variant(item->text(colCode))});
    }
    if (!Q_Var.exec())
        showDbError(this, Q_Var);
}

// itemChanged reports changes in other columns as well; those leave the membership as it is.
void TMskForm_L::TreeList_1PropertiesChange(QTreeWidgetItem* item, int column) {
    if (column == colTick)
        setMember(item, item->checkState(colTick) == Qt::Checked);
}

} // namespace zelm::fennick
