/*
 * Edits a set of bits kept in one integer. formShow lists the numbered items, taken from the class
 * in Domain or else from the lines of Lst, and ticks those whose bit is set in State. Each later
 * tick goes into State at once, so the caller sets Domain, Lst and State before showing the dialog
 * and finds the result in State.
 */
#include "U_FormState.h"

#include "FennickTree.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetObjects.h"
#include "runtime/ZelmLibValues.h"
#include "runtime/mLang.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelm::fennick {

namespace {

// Column 0 holds the bit number as text; the tick handler reads it back from there.
constexpr int colNumber = 0, colTick = 1;

} // namespace

TFormState::TFormState(db::Connection& connection) : TickDialog(connection) {
    setObjectName(QStringLiteral("FormState"));
    setWindowTitle(QStringLiteral("Состояние"));
    LangSection = QStringLiteral("Справочники");
    resize(420, 400);
    auto* layout = new QVBoxLayout(this);
    TreeList = makeTickTree(this, {QStringLiteral("Наименование")});
    TreeList->setRootIsDecorated(false);
    layout->addWidget(TreeList);
    connect(TreeList, &QTreeWidget::itemChanged, this, &TFormState::TreeList_1PropertiesChange);
}

void TFormState::formShow() {
    // Ticks set during the fill must not come back through the change handler as the user's own.
    const QSignalBlocker quiet(TreeList);
    TreeList->clear();
    TreeFiller fill(TreeList);
    const QString cls = Domain.isNull() || Domain.isEmpty() ? QString() : Domain.toString();
    if (!cls.isEmpty()) {
        const bool translate =
            CheckMskPartByCode(Q_Var, Variant("CLASSDLGFORM"), Variant("CLASS"), Variant(cls), Variant("11"));
        // The class title serves twice: as the window title and as the section under which item
        // names are translated.
        const QString title = GetClassTitle(Q_Var, 1, cls);
        if (!title.isEmpty())
            setWindowTitle(translate ? Translate(Q_Var, title, title) : title);
        Sql_Help.setSql(
            QStringLiteral("select O.Code::text as Code, O.Title from dbo.Object O "
                           "where O.ClassID = $1::citext and coalesce(O.Ord, 0) > -1 "
                           "and dbo.IsNum(O.Code::text) = 1 order by cast(O.Code::text as bigint)"));
        Sql_Help.setParams({Variant(cls)});
        if (Sql_Help.open()) {
            for (bool more = Sql_Help.first(); more && !Sql_Help.eof(); more = Sql_Help.next()) {
                // The object's code is its bit number: code 3 is ticked when bit 3 of State is
                // set.
                const int n = Sql_Help.value("Code").toInt();
                QString name = Sql_Help.value("Title").toString();
                if (translate)
                    name = Translate(Q_Var, title, name);
                fill.add(QString::number(n), QString(), BitIsSet(State, n), {name});
            }
            Sql_Help.close();
        }
    }
    // Reached without a class, but also when the class query fails or finds no object with a
    // numeric code.
    if (TreeList->topLevelItemCount() == 0 && Lst) {
        // Numbers start at 1 and blank lines keep theirs: "A", "", "C" gives items 1 and 3.
        for (int i = 0; i < Lst->size(); ++i)
            if (!Lst->at(i).trimmed().isEmpty())
                fill.add(QString::number(i + 1), QString(), BitIsSet(State, i + 1), {Lst->at(i)});
    }
}

void TFormState::TreeList_1PropertiesChange(QTreeWidgetItem* item, int column) {
    if (column != colTick)
        return;
    // Only the bit of this item changes; bits of State that no listed item stands for stay as they
    // were.
    State = SetBit(State, item->text(colNumber).toInt(),
                   item->checkState(colTick) == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace zelm::fennick
