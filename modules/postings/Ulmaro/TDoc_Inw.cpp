/*
 * Shows and edits a single stocktaking row, fetched by its uuid and written back to DocInw under
 * the same key. The constructor binds the editors to column names of the row query; the goods
 * title and the unit are not in that query and get their text from shownText, which hands out what
 * rowShown looked up. Edits come through fieldChanged, which derives the counted sum and turns a
 * batch code into an id, and the batch picker feeds its answer into that same path.
 */
#include "TDoc_Inw.h"

#include "BatchLookup.h"
#include "platform/Decimal.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/ExportTypes.h"
#include "runtime/F_DataSet.h"
#include "runtime/ModuleCall.h"

#include <QGridLayout>
#include <QGroupBox>

namespace zelm::ulmaro {

TDoc_Inw::TDoc_Inw() : RowForm(QStringLiteral("TDoc_Inw"), QStringLiteral("  Инвентаризация")) {
    auto* grid = new QGridLayout(Body);
    addEditor(grid, 0, 0, QStringLiteral("Код"), QStringLiteral("C_Un_2"), QStringLiteral("Un_2"), {}, true);
    addEditor(grid, 1, 0, QStringLiteral("Наименование"), QStringLiteral("C_Title_Un_2"),
              QStringLiteral("Title_Un_2"), {}, true)
        ->setMinimumWidth(260);
    addEditor(
        grid, 2, 0, QStringLiteral("Партия"), QStringLiteral("C_Un_3"), QStringLiteral("Un_3"),
        [this] { pickBatch(); }, true);
    addEditor(grid, 3, 0, QStringLiteral("Признак"), QStringLiteral("C_SerNum"), QStringLiteral("SerNum"), {},
              true);
    addEditor(grid, 4, 0, QStringLiteral("Ед.изм."), QStringLiteral("C_Measure"),
              QStringLiteral("Title_Measure"), {}, true);
    addEditor(grid, 5, 0, QStringLiteral("Цена"), QStringLiteral("C_Price"), QStringLiteral("Price"));
    setNumberFormat(QStringLiteral("Price"), 4);
    // Just the counted pair can be typed; the book and result pairs are read-only and appear as
    // the row query delivers them.
    const struct {
        const char* title;
        const char* name;
        const char* san;
        const char* pul;
        bool readOnly;
    } groups[] = {{"Инвентаризация", "G_Inw", "San_I", "Pul_I", false},
                  {"По учету", "G_Book", "San_S", "Pul_S", true},
                  {"Результат", "G_Result", "San_R", "Pul_R", true}};
    int column = 0;
    auto* boxes = new QHBoxLayout;
    grid->addLayout(boxes, 6, 0, 1, 2);
    for (const auto& g : groups) {
        auto* box = new QGroupBox(QString::fromUtf8(g.title), Body);
        box->setObjectName(QString::fromLatin1(g.name));
        auto* inner = new QGridLayout(box);
        const QString san = QString::fromLatin1(g.san), pul = QString::fromLatin1(g.pul);
        addEditor(inner, 0, 0, QStringLiteral("К-во "), QStringLiteral("C_") + san, san, {}, g.readOnly);
        addEditor(inner, 1, 0, QStringLiteral("Сумма"), QStringLiteral("C_") + pul, pul, {}, g.readOnly);
        setNumberFormat(pul, 2);
        boxes->addWidget(box);
        ++column;
    }
}

// Un_2 and Un_3 are codes cast to text for the editors, while the lookups work on Un_2_ID and
// Un_3_ID. SerNum is no stored column here: dbo.AsoCode computes it from the batch id, and its
// editor is read-only.
QString TDoc_Inw::rowSql() const {
    return QStringLiteral(
        "select i.Rowguid as RowGuid, i.DocDate, i.Un_2::text as Un_2, i.Un_3::text as Un_3, "
        "i.Un_1_ID, i.Un_2_ID, i.Un_3_ID, i.San_I, i.Pul_I, i.San_S, i.Pul_S, i.San_R, "
        "i.Pul_R, i.Price, dbo.AsoCode(i.Un_3_ID, 0) as SerNum from dbo.DocInw i "
        "where i.Rowguid = $1::uuid");
}

void TDoc_Inw::configureRow(db::Dataset& ds) {
    ds.setUpdateTable(QStringLiteral("DocInw"), {QStringLiteral("RowGuid")});
}

// Title and unit are read when the row is shown and kept, so shownText answers from memory without
// a query.
void TDoc_Inw::rowShown() {
    goodsTitle_ = GetObjectTitle(*Q_Var, 1, value(QStringLiteral("Un_2_ID")));
    measure_ = ReadRvlTitle(*Q_Var, Variant("1"), value(QStringLiteral("Un_2_ID")), Variant("MEASURE"));
}

std::optional<QString> TDoc_Inw::shownText(const QString& field) {
    if (field == u"Title_Un_2")
        return goodsTitle_;
    if (field == u"Title_Measure")
        return measure_;
    return std::nullopt;
}

void TDoc_Inw::fieldChanged(const QString& field) {
    const QString f = field.toLower();
    if (f == u"san_i" || f == u"price") {
        // A blank factor counts as 0; currency precision, half to even.
        const Decimal q = Decimal::fromVariant(value(QStringLiteral("San_I"))).value_or(Decimal());
        const Decimal p = Decimal::fromVariant(value(QStringLiteral("Price"))).value_or(Decimal());
        // A count of 2.5 at a price of 0.0333 gives 0.08325, stored as 0.0832 because the tie goes
        // to the even digit.
        setValue(QStringLiteral("Pul_I"), Variant((q * p).rounded(4, true).toString()));
    } else if (f == u"un_3") {
        const Variant goods = value(QStringLiteral("Un_2_Id"));
        if (goods.isBlank())
            return;
        const Batch b = findBatch(*Sql_Help, goods, value(QStringLiteral("Un_3")).toString());
        if (b.id.isNull())
            refuseBatch(this);
        // A code that was not found has a null id; storing that null keeps the id of the previous
        // batch from staying beside the new code.
        setValue(QStringLiteral("Un_3_Id"), b.id);
    }
}

void TDoc_Inw::pickBatch() {
    if (!hasRow())
        return;
    const QString code = pickSeries(*Q_Var, value(QStringLiteral("Un_2_Id")), Variant(), Variant(), Srm);
    // The picker answers the batch's code: the row takes it as typed, and the check finds its id.
    if (!code.isNull())
        setFieldText(QStringLiteral("Un_3"), code);
}

} // namespace zelm::ulmaro
