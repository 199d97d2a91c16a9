/*
 * Composes the SQL for the goods window's lists and searches and runs none of it. The list
 * builders return a statement with its bound values, and both must come from the same SqlParams,
 * because the text refers to the values by placeholder. The balance lists start from cardBase,
 * which gives the statement in pieces so that assemble can put the conditions inside the grouped
 * part. The lists of goods start from domainBase, whose open subselect takes the conditions and is
 * closed by domainTail. The two statements about stocks are written out whole, sharing only the
 * small helpers for month, price and unit.
 */
#include "GoodsSql.h"

#include <QRegularExpression>

namespace zelm::kelvane {

namespace {

// The month whose stored balances hold the working date's: the working month, or the last month the
// balances are kept for when it lies beyond.
QString monthOf(SqlParams& p, const QDate& workDate, const QDate& balanceMonth = {}) {
    // A month already known is bound directly, which spares the look-up in SaldoHorizon.
    if (balanceMonth.isValid())
        return QStringLiteral("%1::date").arg(p.add(Variant::fromDate(balanceMonth)));
    // Balances are matched by equality on Date_Up, so the day is cut to the first of the month.
    // For 17 May 2024 the value is 2024-05-01; if LastMonth is 2024-04-01, least picks April. A
    // null LastMonth is ignored by least, and the working month stands.
    const QDate m(workDate.year(), workDate.month(), 1);
    return QStringLiteral("(select least(%1::date, h.LastMonth) from dbo.SaldoHorizon h)")
        .arg(p.add(Variant::fromDate(m)));
}

// Binds the last day of the working month and returns its placeholder, not the date: 10 February
// 2024 binds 29 February 2024. cardBase uses the one placeholder in each currency conversion of
// its amounts.
QString lastDay(SqlParams& p, const QDate& workDate) {
    return p.add(Variant::fromDate(QDate(workDate.year(), workDate.month(), workDate.daysInMonth())));
}

// The goods accounts with their codes and currencies.
const QString goodsAccounts = QStringLiteral(
    "acc as materialized (select a.RowGuid as id, a.Code, coalesce(dbo.GetIvl(a.RowGuid, 'VALUTE'), 0) as val"
    " from dbo.Object a where a.ClassID = 'ACCOUNT' and dbo.TemaMskID('A_41', a.RowGuid) = 1)");

// Binds the text between percent signs for a match anywhere in a value: pen is bound as %pen%.
// Only the placeholder enters the statement.
QString contains(SqlParams& p, const QString& text) {
    return p.add(Variant(QStringLiteral("%") + text + QStringLiteral("%")));
}

// The unit's short title; a unit without one shows its title (the look-up's kind 0 alone would leave the
// column empty wherever only titles are kept).
const QString unitTitle =
    QStringLiteral("coalesce(nullif(%1.ShortTitleAlt, ''), nullif(%1.ShortTitle, ''), %1.Title)");

// A scalar subselect for the unit's title; the argument is an SQL expression for the goods' id,
// not a value. Goods without a unit get null and stay in the list.
QString measure(bool goodsInBoxes, const QString& goods) {
    return QStringLiteral("(select %1 from dbo.Object u where u.RowGuid = %2)")
        .arg(unitTitle.arg(QStringLiteral("u")),
             goodsInBoxes ? QStringLiteral("dbo.MsrGoods(%1)").arg(goods)
                          : QStringLiteral("dbo.GetRvl(%1, 'MEASURE')").arg(goods));
}

// The sale price of a price type as the price look-up gives it, with the type's currency read once: the
// goods' own price (p.t other than 1) converted to the type's currency, or the purchase price.
QString salePrice(const QString& goods, const QString& ownPrice) {
    // The order of the cases matters: type 1 is asked of P_Price before the currency is looked at,
    // and only then does a missing or zero currency leave the goods' own price unconverted. The
    // expression reads pt, so a statement using it must also have priceTypeCte's row in its from
    // clause.
    return QStringLiteral("case when btrim(pt.t) = '1' then dbo.P_Price(pt.t, null, null, %1, null)"
                          " when coalesce(pt.v, 0) = 0 then %2 else dbo.GetCur(0, %2, pt.v, null) end")
        .arg(goods, ownPrice);
}

// Gives exactly one row, so a cross join with pt adds no rows, and PriceValute is worked out once
// instead of once per goods.
QString priceTypeCte(SqlParams& p, const QString& type) {
    return QStringLiteral(
               "pt as materialized (select x.t, dbo.PriceValute(x.t) as v from (select %1::text as t) x)")
        .arg(p.add(Variant(type)));
}

// The balances' statement: the balance rows c of the month with their conditions (on c's own row s and
// its goods g), summed per account, stock, goods and price unless detailed; around them the titles, units,
// prices and batch columns, each read by a join so that a long list costs little more than its rows.
struct CardBase {
    QString head;    // with ..., select ... from (
    QString inner;   // select ... from dbo.UnSaldo s join dbo.Object g ... where <month, goods accounts>
    QString groupBy; // of the inner rows, empty when detailed
    QString tail;    // ) c join ...
};

// Callers add their conditions with the same SqlParams, since the pieces returned here already
// hold its placeholders. The stock, account, group and mode in the arguments are not read here;
// turning them into conditions is left to the callers.
CardBase cardBase(const CardListArgs& a, SqlParams& p) {
    const QString cur = p.add(Variant(a.currency));
    const QString last = lastDay(p, a.workDate);
    const QString month = monthOf(p, a.workDate, a.balanceMonth);
    const QString priceType = priceTypeCte(p, QString::number(a.priceType));
    const QString price = salePrice(QStringLiteral("c.Un_2_ID"), QStringLiteral("g.Price"));
    // Converts an amount from the currency of the row's account to the currency of the list. It
    // needs acc in scope, so it works in the outer select and not among the balance rows.
    auto money = [&](const QString& x) {
        return QStringLiteral("dbo.GetCur(acc.val, %1, %2, %3)").arg(x, cur, last);
    };
    // The unit of the count: the box unit (the second, else the first) when goods are counted in boxes.
    const QString unit =
        a.goodsInBoxes ? QStringLiteral("coalesce(m2.RVL, m1.RVL)") : QStringLiteral("m1.RVL");
    // Boxes and pieces by the goods' box size, or the two units; a goods without a second unit keeps the
    // whole quantity in the first, which the units' look-up is not asked for (it costs more than the row).
    auto parts = [&](int kind) {
        if (a.goodsInBoxes)
            return QStringLiteral("dbo.MsrBox(c.Un_2_ID, c.San_D_E, %1)").arg(kind);
        // Without a second unit, a quantity of 7.5 gives 7.5 for kind 1 and 0 for kind 2, so the
        // two columns still add up to the whole.
        return QStringLiteral(
                   "case when m2.RVL is null then %1 else dbo.Count_12(c.Un_2_ID, c.San_D_E, %2) end")
            .arg(kind == 1 ? QStringLiteral("c.San_D_E") : QStringLiteral("0"))
            .arg(kind);
    };
    // The aliases are the names the callers sort by: a bare Code or Un_1 in the order clause means
    // the output column, here cast to text. Renaming one breaks those clauses as well as the
    // readers of the dataset.
    QStringList cols = {
        QStringLiteral("c.Un_2_ID as RowGuid"),
        QStringLiteral("c.Un_2_ID"),
        QStringLiteral("'GOODS'::text as ClassID"),
        QStringLiteral("c.UnitID"),
        QStringLiteral("acc.Code::text as Account"),
        QStringLiteral("c.Un_1_ID"),
        QStringLiteral("c.Un_1::text as Un_1"),
        QStringLiteral("g.Code::text as Code"),
        QStringLiteral("g.BarCode::text as BarCode"),
        money(QStringLiteral("c.Price")) + QStringLiteral(" as Price"),
        price + QStringLiteral(" as Price_P"),
        QStringLiteral("po.Title as Producer"),
        QStringLiteral("g.Title"),
        money(QStringLiteral("c.Pul_D_E")) + QStringLiteral(" as Pul_D_E"),
        QStringLiteral("c.San_D_E"),
        parts(1) + QStringLiteral(" as San_D_1"),
        parts(2) + QStringLiteral(" as San_D_2"),
        unitTitle.arg(QStringLiteral("mu")) + QStringLiteral(" as Title_Measure"),
        QStringLiteral("md.MVL as Model"),
        QStringLiteral("(%1 * c.San_D_E)::double precision as Pul_P").arg(price),
    };
    QString batch;
    if (a.detail) {
        // These columns need c.Un_3_ID, which the summed inner select does not carry, so they
        // exist only in a detailed list. Un_3_Code takes the first that is present: the code
        // behind SerID, the bar code behind BarID, then the batch's own code.
        cols << QStringLiteral("c.Un_3_ID") << QStringLiteral("b.Code::text as Un_3")
             << QStringLiteral("coalesce(sn.Code::text, bc.BarCode::text, b.Code::text) as Un_3_Code")
             << QStringLiteral("hx.Title as Hux_Title") << QStringLiteral("(b.HuxID is not null) as Pay_4");
        if (!a.noBarcodes)
            cols << QStringLiteral("case when c.Un_3_ID is not null then dbo.F_Size(c.Un_3_ID) end as G_Size")
                 << QStringLiteral(
                        "case when c.Un_3_ID is not null then dbo.F_Color(c.Un_3_ID) end as T_Color");
        // Left joins, so that a balance row without a batch stays in the list with these columns
        // empty.
        batch = QStringLiteral(" left join dbo.Aso b on b.Rowguid = c.Un_3_ID"
                               " left join dbo.Object sn on sn.RowGuid = b.SerID"
                               " left join dbo.AsoBC bc on bc.RowGuid = b.BarID"
                               " left join dbo.Object hx on hx.RowGuid = b.HuxID");
    }
    CardBase base;
    // The head ends in an open bracket that the tail closes, so neither piece is valid alone. Its
    // acc and pt are used again by the inner select and the tail.
    base.head = QStringLiteral("with ") + goodsAccounts + QStringLiteral(", ") + priceType +
                QStringLiteral(" select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from (");
    // Two batches of the same goods in one stock at price 10, with 3 and 5 pieces, give two rows
    // when detailed and one row of 8 otherwise. A batch at price 12 remains a row of its own,
    // because the price belongs to the key.
    base.inner =
        a.detail
            ? QStringLiteral("select s.UnitID, s.Un_1_ID, s.Un_1, s.Un_2_ID, s.Un_3_ID, s.Price, s.San_D_E,"
                             " s.Pul_D_E")
            : QStringLiteral(
                  "select s.UnitID, s.Un_1_ID, s.Un_1, s.Un_2_ID, s.Price, sum(s.San_D_E) as San_D_E,"
                  " sum(s.Pul_D_E) as Pul_D_E");
    // The text stops inside a where clause, so each condition a caller adds must begin with " and
    // ". Only s can be named there; conditions on the goods' own columns have to pass through
    // goodsWhere.
    base.inner +=
        QStringLiteral(" from dbo.UnSaldo s where s.Date_Up = %1 and s.UnitID in (select acc.id from acc)")
            .arg(month);
    // Must name the same plain columns as the summed select above; a column added to one has to be
    // added to the other.
    if (!a.detail)
        base.groupBy = QStringLiteral(" group by s.UnitID, s.Un_1_ID, s.Un_1, s.Un_2_ID, s.Price");
    // The inner joins drop balance rows whose object is not of class GOODS, while the left joins
    // keep goods without a producer, unit or model. They count on at most one row per goods and
    // FieldName: a second one would show the balance row twice.
    base.tail =
        QStringLiteral(") c join dbo.Object g on g.RowGuid = c.Un_2_ID and g.ClassID = 'GOODS'"
                       " join acc on acc.id = c.UnitID cross join pt"
                       " left join dbo.VarRvl pr on pr.MasterID = c.Un_2_ID and pr.FieldName = 'PRODUCER'"
                       " left join dbo.Object po on po.RowGuid = pr.RVL"
                       " left join dbo.VarRvl m1 on m1.MasterID = c.Un_2_ID and m1.FieldName = 'MEASURE'"
                       " left join dbo.VarRvl m2 on m2.MasterID = c.Un_2_ID and m2.FieldName = 'MEASURE_2'"
                       " left join dbo.Object mu on mu.RowGuid = ") +
        unit +
        QStringLiteral(" left join dbo.VarMvl md on md.MasterID = c.Un_2_ID and md.FieldName = 'MODEL'") +
        batch;
    return base;
}

// Conditions on the goods g of a balance row s.
QString goodsWhere(const QString& conditions) {
    // Nothing to test means no subselect at all. Otherwise the goods are chosen with in, which
    // cannot multiply the balance rows as a join might.
    if (conditions.isEmpty())
        return conditions;
    return QStringLiteral(
               " and s.Un_2_ID in (select g.RowGuid from dbo.Object g where g.ClassID = 'GOODS'%1)")
        .arg(conditions);
}

// The conditions come before the grouping, so they pick single balance rows and the sums cover
// only the rows picked. The order stands outside and works on the output columns.
QString assemble(const CardBase& base, const QString& where, const QString& order) {
    return base.head + base.inner + where + base.groupBy + base.tail + order;
}

// The goods' group is the group or one below it.
QString inGroup(SqlParams& p, const Variant& group, const QString& goods) {
    // Starts from the group itself and walks down by ParentID. With union all the walk ends only
    // if the groups form a tree without a cycle. Goods without a group are left out.
    return QStringLiteral(
               " and dbo.GetRvl(%1, 'GROUP') in (with recursive d (id) as (select %2::uuid union all"
               " select o.RowGuid from dbo.Object o join d on o.ParentID = d.id) select id from d)")
        .arg(goods, p.add(group));
}

// All the words must match, in whatever order. A word with a leading star is looked for in the
// producer's title: "*bosch drill" wants bosch in the producer and drill in the goods' title. At
// most 30 characters after the star are used, and only the first 200 of a title are searched.
// Blank text gives an empty string, which the callers must handle.
QString wordsCondition(SqlParams& p, const QString& text, const QString& goods, const QString& title) {
    QString out;
    for (const QString& w : searchWords(text)) {
        if (w.startsWith(QLatin1Char('*')))
            out +=
                QStringLiteral(
                    " and exists (select 1 from dbo.Object pr where pr.RowGuid = dbo.GetRvl(%1, 'PRODUCER')"
                    " and pr.ClassID = 'COMPANYPRODUCER' and left(pr.Title, 200) ilike %2)")
                    .arg(goods, contains(p, w.mid(1, 30)));
        else
            out += QStringLiteral(" and left(%1, 200) ilike %2").arg(title, contains(p, w));
    }
    return out;
}

// Each filled field adds one condition and they all have to hold; blank fields add nothing. The
// goods, code and title arguments are SQL expressions, which lets the balance lists and the goods
// lists share this function under different aliases.
QString advancedConditions(SqlParams& p, const GoodsSearchFilter& f, const QString& goods,
                           const QString& code, const QString& title) {
    QString out;
    const QString t = f.text.trimmed();
    if (!t.isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // Digits alone are read as the start of a code: 105 finds 1050 but not 2105. With another
        // character present, as in A105, the text is looked for in the title instead.
        if (digits.match(t).hasMatch())
            out += QStringLiteral(" and %1 like %2").arg(code, p.add(Variant(t + QStringLiteral("%"))));
        else
            out += QStringLiteral(" and %1 ilike %2").arg(title, contains(p, t));
    }
    if (!f.group.trimmed().isEmpty())
        out += QStringLiteral(" and dbo.GetRvlTitle(1, %1, 'GROUP') ilike %2")
                   .arg(goods, contains(p, f.group.trimmed()));
    // The country is that of the producer and is reached through it, so goods without a producer
    // never match.
    if (!f.country.trimmed().isEmpty())
        out += QStringLiteral(" and dbo.GetRvlTitle(1, dbo.GetRvl(%1, 'PRODUCER'), 'COUNTRY') ilike %2")
                   .arg(goods, contains(p, f.country.trimmed()));
    if (!f.producer.trimmed().isEmpty())
        out += QStringLiteral(
                   " and exists (select 1 from dbo.Object pr where pr.RowGuid = dbo.GetRvl(%1, 'PRODUCER')"
                   " and pr.ClassID = 'COMPANYPRODUCER' and pr.Title ilike %2)")
                   .arg(goods, contains(p, f.producer.trimmed()));
    if (!f.model.trimmed().isEmpty())
        out += QStringLiteral(" and dbo.GetMvl(%1, 'MODEL') ilike %2")
                   .arg(goods, contains(p, f.model.trimmed()));
    // The year is compared whole, unlike the other boxes: 2023 matches, 202 does not.
    if (!f.year.trimmed().isEmpty())
        out +=
            QStringLiteral(" and dbo.GetMvl(%1, 'YEAR') = %2").arg(goods, p.add(Variant(f.year.trimmed())));
    return out;
}

} // namespace

// Follows the same rule as monthOf, with the date as $1, so its result can be handed to the
// builders as balanceMonth without changing which balances they read. The two have to be changed
// together.
QString balanceMonthSql() {
    return QStringLiteral(
        "select least(date_trunc('month', $1::date)::date, h.LastMonth) from dbo.SaldoHorizon h");
}

// Splits at spaces only and drops empty parts: "  red   pen " gives red and pen, and blank text
// gives an empty list.
QStringList searchWords(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The sort field is written into the text and not bound, so it has to be the name of an output
// column from cardBase. Un_1 follows it as the second key, which orders the stocks among rows that
// are equal in the first.
SqlText cardListSql(const CardListArgs& a, const QString& orderField) {
    SqlParams p;
    CardBase base = cardBase(a, p);
    QString where;
    if (!a.accountID.isBlank())
        where += QStringLiteral(" and s.UnitID = %1::uuid").arg(p.add(a.accountID));
    if (!a.stockID.isBlank())
        where += QStringLiteral(" and s.Un_1_ID = %1::uuid").arg(p.add(a.stockID));
    // Mode 9 judges the pair of stock and goods by its total over all its accounts, prices and
    // batches. Rows of 5 and -2 total 3 and both stay, the negative one too; rows of 2 and -2
    // total 0 and both go.
    if (a.mode == 9)
        where +=
            QStringLiteral(" and (s.Un_1_ID, s.Un_2_ID) in (select t.Un_1_ID, t.Un_2_ID from dbo.UnSaldo t"
                           " where t.Date_Up = %1 group by t.Un_1_ID, t.Un_2_ID having sum(t.San_D_E) > 0)")
                .arg(monthOf(p, a.workDate, a.balanceMonth));
    if (!a.groupID.isBlank()) {
        // The same field holds either a counterparty, compared with the balance row itself, or a
        // goods group, which also takes in the groups below it.
        if (a.groupIsCounterparty)
            where += QStringLiteral(" and s.CONTRAGENTID = %1::uuid").arg(p.add(a.groupID));
        else
            where += inGroup(p, a.groupID, QStringLiteral("s.Un_2_ID"));
    }
    // The warning period is the goods' own INFORMDAY, or the general one when that is missing or
    // 0, or else 0 days. With 10 days, on 1 June the batches dated up to 11 June are listed, those
    // already past included.
    if (a.mode == 8)
        where += QStringLiteral(
            " and dbo.GoodsAso(s.Un_2_ID) = 3 and s.San_D_E > 0 and dbo.AsoDate(s.Un_3_ID) is not null"
            " and dbo.AsoDate(s.Un_3_ID) <= current_date + coalesce(nullif(dbo.GetIvl(s.Un_2_ID,"
            " 'INFORMDAY'), 0), dbo.GetIvl(dbo.VarID(), 'INFORMDAY'), 0)");
    // The consignment flag counts only together with detail; in a summed list it changes nothing.
    if (a.detail && a.consignment)
        where += QStringLiteral(" and dbo.GoodsHux(s.Un_3_ID, 1) is not null");
    SqlText out;
    out.text = assemble(base, where, QStringLiteral(" order by ") + orderField + QStringLiteral(", Un_1"));
    // The values are moved out last, after the final add, so that each placeholder in the text has
    // its value.
    out.params = std::move(p.values);
    return out;
}

// Lists rows with a negative quantity or amount, and those where one of the two is zero and the
// other is not. Detail is forced because a sum would hide them: batches of -2 and 5 add up to a
// harmless 3. Mode is not read, and groupID is taken as a goods group whatever groupIsCounterparty
// says.
SqlText negativeListSql(const CardListArgs& args) {
    CardListArgs a = args;
    a.detail = true;
    a.consignment = false;
    SqlParams p;
    CardBase base = cardBase(a, p);
    QString where;
    if (!a.accountID.isBlank())
        where += QStringLiteral(" and s.UnitID = %1::uuid").arg(p.add(a.accountID));
    if (!a.stockID.isBlank())
        where += QStringLiteral(" and s.Un_1_ID = %1::uuid").arg(p.add(a.stockID));
    if (!a.groupID.isBlank())
        where += inGroup(p, a.groupID, QStringLiteral("s.Un_2_ID"));
    where += QStringLiteral(" and (s.San_D_E < 0 or s.Pul_D_E < 0 or (s.San_D_E <> 0 and s.Pul_D_E = 0)"
                            " or (s.San_D_E = 0 and s.Pul_D_E <> 0))");
    SqlText out;
    out.text = assemble(base, where, QStringLiteral(" order by Code"));
    out.params = std::move(p.values);
    return out;
}

// One step of the cascade that searchCascade runs from 1 to 5. The steps are separate statements
// so that a later reading is tried only when the earlier ones found nothing. The result has no
// order clause, so the order of its rows is not fixed.
SqlText cardSearchSql(const CardListArgs& args, int step, const QString& text) {
    CardListArgs a = args;
    a.consignment = false;
    SqlParams p;
    CardBase base = cardBase(a, p);
    QString where;
    switch (step) {
    case 1:
        where = goodsWhere(QStringLiteral(" and g.Code ilike %1").arg(contains(p, text)));
        break;
    case 2:
        where = goodsWhere(
            QStringLiteral(" and g.BarCode like %1").arg(p.add(Variant(text + QStringLiteral("%")))));
        break;
    // The batch is tested on the balance row itself, before the grouping. In a summed list with
    // batches of 3 and 5, searching for the first therefore shows 3 and not 8.
    case 3:
        where = QStringLiteral(
                    " and exists (select 1 from dbo.Aso x where x.Rowguid = s.Un_3_ID and x.Code = %1)")
                    .arg(p.add(Variant(text)));
        break;
    // Text without words gives no condition, which would list everything; "and false" makes the
    // result empty instead.
    case 4:
        where = wordsCondition(p, text, QStringLiteral("g.RowGuid"), QStringLiteral("g.Title"));
        where = where.isEmpty() ? QStringLiteral(" and false") : goodsWhere(where);
        break;
    // This reading finds the goods by the bar code of one of its batches and then shows all the
    // balance rows of the goods, not only those of that batch.
    default:
        where = QStringLiteral(
                    " and exists (select 1 from dbo.AsoBC x where x.GoodsID = s.Un_2_ID and x.BarCode = %1)")
                    .arg(p.add(Variant(text)));
        break;
    }
    SqlText out;
    out.text = assemble(base, where, QString());
    out.params = std::move(p.values);
    return out;
}

// Uses the arguments for columns, prices and month only, so a chosen stock, account or group does
// not narrow the result. An empty filter gives the full list.
SqlText cardAdvancedSql(const CardListArgs& args, const GoodsSearchFilter& f) {
    CardListArgs a = args;
    a.consignment = false;
    SqlParams p;
    CardBase base = cardBase(a, p);
    SqlText out;
    out.text = assemble(base,
                        goodsWhere(advancedConditions(p, f, QStringLiteral("g.RowGuid"),
                                                      QStringLiteral("g.Code"), QStringLiteral("g.Title"))),
                        QStringLiteral(" order by Code, Un_1"));
    out.params = std::move(p.values);
    return out;
}

namespace {

// Starts from the goods and not from the balances, so goods without stock are listed too, with a
// quantity of 0. The text ends inside the subselect's where clause: callers add conditions on o
// and must then append domainTail.
QString domainBase(const DomainArgs& a, SqlParams& p) {
    const QString priceType = priceTypeCte(p, QString::number(a.priceType));
    const QString price = salePrice(QStringLiteral("o.RowGuid"), QStringLiteral("o.Price"));
    QString san, pul, pulA;
    // Without movements no balances are read, and all three figures are a constant 0. As this is
    // tested first, combining it with uncorrect makes Pul and Pul_A equal, and the list comes out
    // empty.
    if (a.notMove) {
        san = pul = pulA = QStringLiteral("0.0::numeric");
    } else {
        const QString month = monthOf(p, a.workDate);
        san = QStringLiteral(
                  "coalesce((select sum(c.San_D_E) from dbo.UnSaldo c where c.Date_Up = %1 and c.Un_2_ID ="
                  " o.RowGuid and dbo.TemaGoods(c.UnitID) = 1), 0)")
                  .arg(month);
        // For the check of amounts both figures are computed by functions as of the working date,
        // one for Pul and one for Pul_A. Otherwise Pul is the stored sum and Pul_A a typed null,
        // so the column exists in both cases.
        if (a.uncorrect) {
            const QString date = p.add(Variant::fromDate(a.workDate));
            pul =
                QStringLiteral("dbo.T_Pul(dbo.PriceValute(1), null, null, o.RowGuid, null, %1::timestamp, 5)")
                    .arg(date);
            pulA = QStringLiteral("dbo.GoodsKS(null, null, o.RowGuid, null, 0, %1::timestamp)").arg(date);
        } else {
            pul =
                QStringLiteral(
                    "coalesce((select sum(c.Pul_D_E) from dbo.UnSaldo c where c.Date_Up = %1 and c.Un_2_ID ="
                    " o.RowGuid and dbo.TemaGoods(c.UnitID) = 1), 0)")
                    .arg(month);
            pulA = QStringLiteral("null::numeric");
        }
    }
    // The six fragments are filled in by one arg call, which replaces all the markers together;
    // with chained calls a marker inside a fragment could be replaced by mistake.
    return QStringLiteral(
               "with %6 select * from (select o.RowGuid, o.ClassID::text as ClassID, o.Title, o.Code::text "
               "as Code,"
               " o.BarCode::text as BarCode, o.ValidFrom, o.ValidTo, o.Ord,"
               " dbo.GetMvl(o.RowGuid, 'MODEL') as Model, dbo.GetRvlTitle(1, o.RowGuid, 'GROUP') as "
               "GoodsGroup,"
               " dbo.GetLvl(o.RowGuid, 'SCALEGOODS') = 1 as Scale,"
               " dbo.ObjectTitle(1, dbo.ObjectID('TYPEGOODS', dbo.GetIvl(o.RowGuid, 'TYPEGOODS')::text)) as "
               "TypeGoods,"
               " %1 as Title_Measure, dbo.GetRvlTitle(1, o.RowGuid, 'PRODUCER') as Producer, %2 as Price,"
               " %3 as San, %4 as Pul, %5 as Pul_A"
               " from dbo.Object o cross join pt where o.ClassID = 'GOODS'"
               " and coalesce(dbo.GetIvl(o.RowGuid, 'TYPEGOODS'), 0) <> 3"
               " and dbo.TemaMskID('A_01', dbo.StockAccount(null, o.RowGuid)) = 0")
        .arg(measure(a.goodsInBoxes, QStringLiteral("o.RowGuid")), price, san, pul, pulA, priceType);
}

// Closes domainBase's subselect. The comparison has to stand outside it, because Pul and Pul_A are
// aliases that the inner where clause cannot see. With "is distinct from", a null against a figure
// counts as a difference and two nulls do not.
QString domainTail(const DomainArgs& a) {
    return a.uncorrect ? QStringLiteral(") x where x.Pul is distinct from x.Pul_A") : QStringLiteral(") x");
}

} // namespace

// A group takes precedence: when both are given, the account is ignored.
SqlText domainSql(const DomainArgs& a) {
    SqlParams p;
    QString sql = domainBase(a, p);
    if (!a.groupID.isBlank())
        sql += inGroup(p, a.groupID, QStringLiteral("o.RowGuid"));
    else if (!a.accountID.isBlank())
        sql += QStringLiteral(" and dbo.GetRvl(o.RowGuid, 'ACCOUNT') = %1::uuid").arg(p.add(a.accountID));
    sql += domainTail(a) + QStringLiteral(" order by Title");
    return {sql, std::move(p.values)};
}

// One step of the four that searchCascade runs in domain mode. The order differs from
// cardSearchSql: the words come last and there is no step for the goods' own BarCode. Batches are
// tied to the goods and not to a balance row, so a batch no longer in stock still finds its goods.
SqlText domainSearchSql(const DomainArgs& a, int step, const QString& text) {
    SqlParams p;
    QString sql = domainBase(a, p);
    switch (step) {
    case 1:
        sql += QStringLiteral(" and o.Code ilike %1").arg(contains(p, text));
        break;
    case 2:
        sql += QStringLiteral(
                   " and exists (select 1 from dbo.Aso x where x.MasterID = o.RowGuid and x.Code = %1)")
                   .arg(p.add(Variant(text)));
        break;
    case 3:
        sql += QStringLiteral(
                   " and exists (select 1 from dbo.AsoBC x where x.GoodsID = o.RowGuid and x.BarCode = %1)")
                   .arg(p.add(Variant(text)));
        break;
    default: {
        const QString words = wordsCondition(p, text, QStringLiteral("o.RowGuid"), QStringLiteral("o.Title"));
        // As in the card search, text without words must give an empty list and not the whole one.
        sql += words.isEmpty() ? QStringLiteral(" and false") : words;
        break;
    }
    }
    return {sql + domainTail(a), std::move(p.values)};
}

SqlText domainAdvancedSql(const DomainArgs& a, const GoodsSearchFilter& f) {
    SqlParams p;
    QString sql = domainBase(a, p) + advancedConditions(p, f, QStringLiteral("o.RowGuid"),
                                                        QStringLiteral("o.Code"), QStringLiteral("o.Title"));
    return {sql + domainTail(a) + QStringLiteral(" order by Title"), std::move(p.values)};
}

// Each round of the recursion fetches the next greater Un_1_ID. After the last stock the subselect
// yields null, which ends the recursion and is dropped by the outer where: stocks A, B and C
// produce A, B, C and null. The lateral part stops at the first fitting cell, and a stock without
// one disappears from the list.
SqlText stocksWithGoodsSql(const QDate& workDate, const QDate& balanceMonth) {
    SqlParams p;
    // The month's stocks are few and its cells many: the stocks are stepped through on the index of the
    // month's cells by stock, and each is kept when one of its cells holds goods on a goods account.
    const QString sql =
        QStringLiteral(
            "with recursive m as materialized (select %1 as d),"
            " acc as materialized (select a.RowGuid as id from dbo.Object a where a.ClassID = 'ACCOUNT'"
            " and dbo.TemaMskID('A_41', a.RowGuid) = 1),"
            " st as ((select s.Un_1_ID from dbo.UnSaldo s where s.Date_Up = (select d from m)"
            " and s.Un_1_ID is not null order by s.Un_1_ID limit 1)"
            " union all select (select s.Un_1_ID from dbo.UnSaldo s where s.Date_Up = (select d from m)"
            " and s.Un_1_ID > st.Un_1_ID order by s.Un_1_ID limit 1) from st where st.Un_1_ID is not null)"
            " select st.Un_1_ID, c.Un_1, dbo.ObjectTitle(1, st.Un_1_ID) as Title_Stock from st"
            " cross join lateral (select s.Un_1::text as Un_1 from dbo.UnSaldo s join dbo.Object g"
            " on g.RowGuid = s.Un_2_ID and g.ClassID = 'GOODS' where s.Date_Up = (select d from m)"
            " and s.Un_1_ID = st.Un_1_ID and s.UnitID in (select acc.id from acc) limit 1) c"
            " where st.Un_1_ID is not null order by c.Un_1")
            .arg(monthOf(p, workDate, balanceMonth));
    return {sql, std::move(p.values)};
}

// Makes a column name from a stock's code: A-1/2 becomes San_A_1_2. The outcome holds no quote or
// percent sign, so it fits inside a quoted name and an arg pattern. Codes must still differ after
// the replacement, and code that reads the columns has to build their names the same way.
QString stockField(const QString& code) {
    QString f = QStringLiteral("San_");
    for (QChar c : code)
        f += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return f;
}

// Gives one row per goods and price, with a quantity column for each stock in the list. Blank text
// lists all goods; otherwise the text must occur in Un_2 or in the title.
SqlText goodsByStocksSql(const QList<StockColumn>& stocks, const QString& priceType, const QDate& workDate,
                         const QString& text, const QDate& balanceMonth) {
    SqlParams p;
    const QString month = monthOf(p, workDate, balanceMonth);
    // A row per goods and price the goods accounts hold, with their amount; a stock's quantity counts every
    // account that holds the goods at that price, as the balance look-up counts it, and for a key priced
    // 0 or less every price of the goods (the look-up's "any price"). One pass over the month's cells for
    // the priced keys; the few others read their goods' cells again.
    QStringList ids;
    // Each stock is bound once, in the order of the list, and its placeholder is used in both
    // halves of the union.
    for (const StockColumn& s : stocks)
        ids << p.add(s.id);
    // A stock without cells for the key sums to null here; the outer select turns that into 0.
    // Both halves must take their columns from this function, since union all pairs them by
    // position.
    auto quantities = [&](const QString& from) {
        QString out;
        for (int i = 0; i < stocks.size(); ++i)
            out += QStringLiteral(", sum(%1.San_D_E) filter (where %1.Un_1_ID = %2::uuid) as \"%3\"")
                       .arg(from, ids[i], stockField(stocks[i].code));
        return out;
    };
    QStringList columns;
    for (const StockColumn& s : stocks)
        columns << QStringLiteral("coalesce(x.\"%1\", 0) as \"%1\"").arg(stockField(s.code));
    QString where;
    if (!text.trimmed().isEmpty()) {
        const QString t = contains(p, text.trimmed());
        where = QStringLiteral(" and (x.Un_2 ilike %1 or g.Title ilike %1)").arg(t);
    }
    const QString goodsCell = QStringLiteral("s.UnitID in (select acc.id from acc)");
    // In priced, a key with 4 pieces on a goods account and 2 on another shows 6, while Pul_Sum
    // counts the goods accounts alone. In anyprice the join repeats k.Pul for each cell of the
    // goods, so max takes it once where sum would multiply it. With no stocks a null column stands
    // in, because the select list needs something between its commas.
    const QString sql =
        QStringLiteral(
            "with %1, %2,"
            " priced as (select s.Un_2_ID, s.Un_2::text as Un_2, s.Price%3, sum(s.San_D_E) as San_Sum,"
            " coalesce(sum(s.Pul_D_E) filter (where %4), 0) as Pul_Sum from dbo.UnSaldo s"
            " where s.Date_Up = %5 and s.Un_2_ID is not null group by s.Un_2_ID, s.Un_2, s.Price"
            " having bool_or(%4) and s.Price > 0),"
            " anyprice as (select k.Un_2_ID, k.Un_2, k.Price%6, sum(s.San_D_E) as San_Sum, max(k.Pul) as "
            "Pul_Sum"
            " from (select s.Un_2_ID, s.Un_2::text as Un_2, s.Price, sum(s.Pul_D_E) as Pul from dbo.UnSaldo s"
            " where s.Date_Up = %5 and s.Price <= 0 and %4 group by 1, 2, 3) k"
            " join dbo.UnSaldo s on s.Date_Up = %5 and s.Un_2_ID = k.Un_2_ID group by k.Un_2_ID, k.Un_2, "
            "k.Price)"
            " select gt.Title as Title_Group, x.Un_2_ID, x.Un_2, x.Price, g.Title as Title_Goods,"
            " %7 as Title_Measure, %8 as Price_2, %9, x.San_Sum, x.Pul_Sum"
            " from (select * from priced union all select * from anyprice) x"
            " join dbo.Object g on g.RowGuid = x.Un_2_ID and g.ClassID = 'GOODS' cross join pt"
            " left join dbo.VarRvl gr on gr.MasterID = x.Un_2_ID and gr.FieldName = 'GROUP'"
            " left join dbo.Object gt on gt.RowGuid = gr.RVL"
            " left join dbo.VarRvl m1 on m1.MasterID = x.Un_2_ID and m1.FieldName = 'MEASURE'"
            " left join dbo.Object mu on mu.RowGuid = m1.RVL"
            " where true")
            .arg(goodsAccounts, priceTypeCte(p, priceType), quantities(QStringLiteral("s")), goodsCell, month,
                 quantities(QStringLiteral("s")), unitTitle.arg(QStringLiteral("mu")),
                 salePrice(QStringLiteral("x.Un_2_ID"), QStringLiteral("g.Price")),
                 columns.isEmpty() ? QStringLiteral("null::numeric as \"San_\"")
                                   : columns.join(QStringLiteral(", "))) +
        where + QStringLiteral(" order by x.Un_2");
    return {sql, std::move(p.values)};
}

} // namespace zelm::kelvane
