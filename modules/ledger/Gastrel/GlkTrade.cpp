/*
 * Builds three stock views as ViewSpec values, each a column list paired with the SQL that fills
 * it; nothing is run here. The goods view takes two stages: goodsKindsSql and goodsRegradingSql
 * ask which movements the month has, and goodsSpec turns the answers into columns and sums. Rows
 * come from UnSaldo where Date_Up equals $1, movements from UnAct postings in the month that
 * starts at $1. Column fields must match the aliases of the select, and limited is set exactly
 * when the SQL reads $4, so both halves of a view have to change together.
 */
#include "GlkTrade.h"

namespace zelm::gastrel {

namespace {

// Amounts are summed by default, so a caller that uses this for a unit price has to switch sum off
// again.
ViewColumn money(const QString& field, const QString& caption, int width,
                 const QString& format = QStringLiteral("########0.00")) {
    ViewColumn c{field, caption, width};
    c.money = true;
    c.format = format;
    c.sum = true;
    return c;
}

ViewColumn quantity(const QString& field, const QString& caption, int width) {
    ViewColumn c{field, caption, width};
    c.sum = true;
    c.centre = true;
    return c;
}

ViewColumn plain(const QString& field, const QString& caption, int width, bool centre = false) {
    ViewColumn c{field, caption, width};
    c.centre = centre;
    return c;
}

const QString priceFormat = QStringLiteral("########0.00##");

// The month's postings of the stock on the goods (ga) and markup (mk) accounts, amounts in the currency.
const QString markupHead = QStringLiteral(
    "with k as (select $1::date as m, $2::int as cur, $3::uuid as mk, $4::uuid as stock, "
    "dbo.StockAccount($4::uuid, null) as ga, dbo.TemaUnitID('A_44') as a44, dbo.TemaUnitID('A_75') as a75, "
    "dbo.TemaListID('A_90', 2) as a90), "
    "u as (select a.Un_2_ID, a.UnitID, a.CorID, a.TypeDoc, a.TypePay, a.San_D_A, a.San_C_A, "
    "dbo.PulCur(a.Valute, a.Curs, a.Pul_D_A, k.cur, a.DocDate) as d, "
    "dbo.PulCur(a.Valute, a.Curs, a.Pul_C_A, k.cur, a.DocDate) as c "
    "from dbo.UnAct a, k where a.Un_1_ID = k.stock and a.UnitID in (k.ga, k.mk) "
    "and a.DocDate >= k.m and a.DocDate < k.m + interval '1 month') ");

// A filtered sum is null when no posting passes its filter, and a left join without a match gives
// null too; both become 0 here.
QString zero(const QString& expr, const QString& name) {
    return QStringLiteral("coalesce(%1, 0) as %2").arg(expr, name);
}

} // namespace

// Both layouts take $1 the month, $2 the currency, $3 the markup account and $4 the stock;
// StockAccount derives the goods account from the stock. With totals the stock is one group with
// amounts only, otherwise there is a row per goods item with quantities. Rows come from the
// month's balances, so an item with postings but no UnSaldo row does not appear.
ViewSpec markupSpec(bool totals) {
    ViewSpec v;
    v.limited = true;
    const int w = totals ? 70 : 90;
    // The totals select delivers no quantities, item names or returns, so those columns are added
    // only under this condition.
    if (!totals)
        v.columns << plain(QStringLiteral("Un_2"), QStringLiteral("Код"), 120, true)
                  << plain(QStringLiteral("Title_Un_2"), QStringLiteral("Товар"), 300)
                  << quantity(QStringLiteral("San_D_S_41"), QStringLiteral("Нач.остаток|К-во"), 70);
    v.columns << money(QStringLiteral("Pul_D_S_41"), QStringLiteral("Нач.остаток|Сумма"), w)
              << money(QStringLiteral("Pul_C_S"), QStringLiteral("Нач.остаток|Наценка"), w);
    if (!totals)
        v.columns << quantity(QStringLiteral("San_D_A_41"), QStringLiteral("Приход|К-во"), 70);
    v.columns << money(QStringLiteral("Pul_D_A_41"), QStringLiteral("Приход|Сумма"), w)
              << money(QStringLiteral("Pul_C_A"), QStringLiteral("Приход|Наценка"), w);
    if (!totals)
        v.columns << quantity(QStringLiteral("San_C_A_41_323"), QStringLiteral("Расход|К-во"), 70);
    v.columns << money(QStringLiteral("Pul_C_A_41_323"), QStringLiteral("Расход|Сумма"), w)
              << money(QStringLiteral("Pul_D_A_42_323"), QStringLiteral("Расход|Наценка"), w);
    if (!totals)
        v.columns << quantity(QStringLiteral("San_C_A_41_90"), QStringLiteral("Продажа|К-во"), 70);
    v.columns << money(QStringLiteral("Pul_C_A_41_90"), QStringLiteral("Продажа|Сумма"), w)
              << money(QStringLiteral("Pul_D_A_42_90_2"), QStringLiteral("Продажа|Наценка"), w);
    // Returns are the debit side of the goods account against a90, although the field names carry
    // a C; sales are the credit side of the same pair. A sale of 10 and a return of 2 therefore
    // show as 10 and 2, not as 8.
    if (!totals)
        v.columns << quantity(QStringLiteral("San_C_A_41_W"), QStringLiteral("Возврат|К-во"), 70)
                  << money(QStringLiteral("Pul_C_A_41_W"), QStringLiteral("Возврат|Сумма"), 70);
    // Revaluation is net, debit minus credit on the goods account: 50 up and 30 down show as 20.
    // The item layout finds it by document type 326, the totals by type 17 with TypePay 4 or 5.
    v.columns << money(QStringLiteral("Pul_41_326"), QStringLiteral("Переоценка"), totals ? 100 : 110);
    if (!totals)
        v.columns << quantity(QStringLiteral("San_D_E_41"), QStringLiteral("Кон.остаток|К-во"), 70);
    v.columns << money(QStringLiteral("Pul_D_E_41"), QStringLiteral("Кон.остаток|Сумма"), w)
              << money(QStringLiteral("Pul_C_E"), QStringLiteral("Кон.остаток|Наценка"), w);

    // The sums every layout shares: markup written off with issues and sales, sales and returns.
    const QString shared =
        QStringLiteral(", abs(sum(u.d) filter (where u.UnitID = k.mk and u.CorID = k.a44)) as Pul_D_A_42_323"
                       ", sum(u.San_C_A) filter (where u.UnitID = k.ga and u.CorID = k.a90) as San_C_A_41_90"
                       ", sum(u.c) filter (where u.UnitID = k.ga and u.CorID = k.a90) as Pul_C_A_41_90"
                       ", sum(u.d) filter (where u.UnitID = k.mk and u.CorID = k.a90) as Pul_D_A_42_90_2"
                       ", sum(u.San_D_A) filter (where u.UnitID = k.ga and u.CorID = k.a90) as San_C_A_41_W"
                       ", sum(u.d) filter (where u.UnitID = k.ga and u.CorID = k.a90) as Pul_C_A_41_W");
    // Only the three sums that both layouts select stand here. The item layout adds the sales
    // quantity and the returns itself.
    const QString sharedOut =
        zero(QStringLiteral("p.Pul_D_A_42_323"), QStringLiteral("Pul_D_A_42_323")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_C_A_41_90"), QStringLiteral("Pul_C_A_41_90")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_D_A_42_90_2"), QStringLiteral("Pul_D_A_42_90_2"));
    if (totals) {
        // markupHead leaves the WITH list open after u, so each layout goes on with a comma and
        // its own r and p. Here p has no group by and gives exactly one row even in a month
        // without postings, so the cross join keeps the stock's row. In the filters AND binds
        // before OR: type 324 counts with any TypePay, type 17 only with the one named.
        v.sql =
            markupHead +
            QStringLiteral(", r as (select s.Un_1_ID, s.Un_1::text as Un_1 from dbo.UnSaldo s, k "
                           "where s.Date_Up = k.m and s.UnitID in (k.ga, k.mk) and s.Un_1_ID = k.stock "
                           "group by s.Un_1_ID, s.Un_1::text), "
                           "p as (select sum(u.d) filter (where u.UnitID = k.ga and (u.TypeDoc = 324 or "
                           "u.TypeDoc = 17 and u.TypePay = 6)) as Pul_D_A_41"
                           ", sum(u.c) filter (where u.UnitID = k.mk and (u.TypeDoc in (324, 312) or "
                           "u.TypeDoc = 17 and u.TypePay = 5)) as Pul_C_A"
                           ", sum(u.c) filter (where u.UnitID = k.ga and u.TypeDoc = 17 and u.TypePay = 2)"
                           " as Pul_C_A_41_323"
                           ", sum(u.d - u.c) filter (where u.UnitID = k.ga and u.TypeDoc = 17 and "
                           "u.TypePay in (4, 5)) as Pul_41_326"
                           ", sum(u.c) filter (where u.UnitID = k.ga and u.TypeDoc = 324) as Pul_C_A_41_324"
                           ", abs(sum(u.c) filter (where u.UnitID = k.mk and u.CorID = k.a75)) "
                           "as Pul_D_A_42_324") +
            shared +
            QStringLiteral(" from u, k) "
                           "select r.Un_1_ID, r.Un_1, "
                           "dbo.V_Pul(k.cur, k.ga, k.stock, null, null, -1, k.m, 1) as Pul_D_S_41, "
                           "dbo.V_Pul(k.cur, k.mk, k.stock, null, null, -1, k.m, 2) as Pul_C_S, ") +
            zero(QStringLiteral("p.Pul_D_A_41"), QStringLiteral("Pul_D_A_41")) + QStringLiteral(", ") +
            zero(QStringLiteral("p.Pul_C_A"), QStringLiteral("Pul_C_A")) + QStringLiteral(", ") +
            zero(QStringLiteral("p.Pul_C_A_41_323"), QStringLiteral("Pul_C_A_41_323")) +
            QStringLiteral(", ") + sharedOut + QStringLiteral(", ") +
            zero(QStringLiteral("p.Pul_41_326"), QStringLiteral("Pul_41_326")) + QStringLiteral(", ") +
            zero(QStringLiteral("p.Pul_C_A_41_324"), QStringLiteral("Pul_C_A_41_324")) +
            QStringLiteral(", ") +
            zero(QStringLiteral("p.Pul_D_A_42_324"), QStringLiteral("Pul_D_A_42_324")) +
            QStringLiteral(", dbo.V_Pul(k.cur, k.ga, k.stock, null, null, -1, k.m, 5) as Pul_D_E_41, "
                           "dbo.V_Pul(k.cur, k.mk, k.stock, null, null, -1, k.m, 6) as Pul_C_E "
                           "from r cross join k cross join p");
        return v;
    }
    // Here p is grouped by item, so a left join keeps items that have a balance but no postings.
    // Joining by "is not distinct from" also pairs the group whose Un_2_ID is null, which a plain
    // = would miss. The last argument of V_San and V_Pul goes with the alias: 1 for D_S, 2 for
    // C_S, 5 for D_E, 6 for C_E. The sort goes by position, so a field placed before Title_Un_2
    // changes it.
    v.sql =
        markupHead +
        QStringLiteral(
            ", r as (select s.Un_2_ID, s.Un_2::text as Un_2 from dbo.UnSaldo s, k "
            "where s.Date_Up = k.m and s.UnitID in (k.ga, k.mk) and s.Un_1_ID = k.stock "
            "group by s.Un_2_ID, s.Un_2::text), "
            "p as (select u.Un_2_ID"
            ", sum(u.San_D_A) filter (where u.UnitID = k.ga and u.TypeDoc in (310, 312, 324)) as San_D_A_41"
            ", sum(u.d) filter (where u.UnitID = k.ga and u.TypeDoc in (310, 312, 324)) as Pul_D_A_41"
            ", sum(u.c) filter (where u.UnitID = k.mk and u.TypeDoc in (310, 312, 324)) as Pul_C_A"
            ", sum(u.San_C_A) filter (where u.UnitID = k.ga and u.TypeDoc in (324, 323)) as San_C_A_41_323"
            ", sum(u.c) filter (where u.UnitID = k.ga and u.TypeDoc in (324, 323)) as Pul_C_A_41_323"
            ", sum(u.d - u.c) filter (where u.UnitID = k.ga and u.TypeDoc = 326) as Pul_41_326"
            ", abs(sum(-u.c) filter (where u.UnitID = k.mk and u.CorID = k.a75)) as Pul_42_326") +
        shared +
        QStringLiteral(" from u, k group by u.Un_2_ID) "
                       "select r.Un_2_ID, r.Un_2, dbo.ObjectTitle(1, r.Un_2_ID) as Title_Un_2, "
                       "dbo.GetRvlTitle(1, r.Un_2_ID, 'MEASURE') as Title_Measure, "
                       "dbo.V_San(k.ga, k.stock, r.Un_2_ID, null, -1, k.m, 1) as San_D_S_41, "
                       "dbo.V_Pul(k.cur, k.ga, k.stock, r.Un_2_ID, null, -1, k.m, 1) as Pul_D_S_41, "
                       "dbo.V_Pul(k.cur, k.mk, k.stock, r.Un_2_ID, null, -1, k.m, 2) as Pul_C_S, ") +
        zero(QStringLiteral("p.San_D_A_41"), QStringLiteral("San_D_A_41")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_D_A_41"), QStringLiteral("Pul_D_A_41")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_C_A"), QStringLiteral("Pul_C_A")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.San_C_A_41_323"), QStringLiteral("San_C_A_41_323")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_C_A_41_323"), QStringLiteral("Pul_C_A_41_323")) + QStringLiteral(", ") +
        sharedOut + QStringLiteral(", ") +
        zero(QStringLiteral("p.San_C_A_41_90"), QStringLiteral("San_C_A_41_90")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.San_C_A_41_W"), QStringLiteral("San_C_A_41_W")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_C_A_41_W"), QStringLiteral("Pul_C_A_41_W")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_41_326"), QStringLiteral("Pul_41_326")) + QStringLiteral(", ") +
        zero(QStringLiteral("p.Pul_42_326"), QStringLiteral("Pul_42_326")) +
        QStringLiteral(", dbo.V_San(k.ga, k.stock, r.Un_2_ID, null, -1, k.m, 5) as San_D_E_41, "
                       "dbo.V_Pul(k.cur, k.ga, k.stock, r.Un_2_ID, null, -1, k.m, 5) as Pul_D_E_41, "
                       "dbo.V_Pul(k.cur, k.mk, k.stock, r.Un_2_ID, null, -1, k.m, 6) as Pul_C_E "
                       "from r cross join k left join p on p.Un_2_ID is not distinct from r.Un_2_ID "
                       "order by 3");
    return v;
}

// $2 is the account and $3 the stock here, while goodsSpec has them as $3 and $4. Each sum adds
// quantity and unconverted money, so 10 pieces and 250 give 260: it can show that a side has
// movement but is no amount to display. Type 325 is left out because it has its own query and its
// own columns.
QString goodsKindsSql(bool child) {
    return QStringLiteral("select u.TypeDoc, sum(u.San_D_A + u.Pul_D_A) as Sum_D_A, "
                          "sum(u.San_C_A + u.Pul_C_A) as Sum_C_A from dbo.UnAct u "
                          "where u.UnitID = $2::uuid and u.DocDate >= $1::date "
                          "and u.DocDate < $1::date + interval '1 month' and u.TypeDoc <> 325") +
           (child ? QStringLiteral(" and u.Un_1_ID = $3::uuid") : QString()) +
           QStringLiteral(" group by u.TypeDoc order by u.TypeDoc");
}

// Gives one row with a boolean even in a month without postings. The stock condition has to go in
// before the final bracket, which closes the exists subquery. Parameters are numbered as in
// goodsKindsSql.
QString goodsRegradingSql(bool child) {
    return QStringLiteral("select exists (select 1 from dbo.UnAct u where u.UnitID = $2::uuid "
                          "and u.DocDate >= $1::date and u.DocDate < $1::date + interval '1 month' "
                          "and u.TypeDoc = 325") +
           (child ? QStringLiteral(" and u.Un_1_ID = $3::uuid") : QString()) + QStringLiteral(")");
}

// Gives a row per goods item and price, with $1 the month, $2 the currency shown, $3 the account
// and, for child, $4 the stock. A type may stand in kinds only once, because its number becomes
// part of the field names and a repeated name would make the references to p ambiguous. regrading
// only decides whether the columns appear; the SQL computes San_325 and Pul_325 either way.
ViewSpec goodsSpec(const QList<GoodsKind>& kinds, bool regrading, bool child) {
    ViewSpec v;
    v.limited = child;
    v.columns << plain(QStringLiteral("Un_2"), QStringLiteral("Код"), 100, true);
    ViewColumn title = plain(QStringLiteral("Title_Un_2"), QStringLiteral("Товар"), 300);
    title.button = true;
    v.columns << title << plain(QStringLiteral("Title_Measure"), QStringLiteral("Ед. изм."), 40, true)
              << money(QStringLiteral("Price"), QStringLiteral("Цена"), 90, priceFormat);
    // Prices must not be added up in the footer. last() means the price column only as long as
    // nothing is appended in between.
    v.columns.last().sum = false;
    v.columns << quantity(QStringLiteral("San_D_S"), QStringLiteral("Нач.остаток|К-во"), 70)
              << money(QStringLiteral("Pul_D_S"), QStringLiteral("Нач.остаток|Сумма"), 90, priceFormat);
    // A kind gets a pair of columns only on a side where its figure is not zero: type 310 with
    // debit 260 and credit 0 gives San_D_A_310 and Pul_D_A_310 under receipts and nothing under
    // issues. The select still returns all four fields of the kind.
    auto side = [&](bool debit) {
        const QString word = debit ? QStringLiteral("Приход|") : QStringLiteral("Расход|");
        const QString d = debit ? QStringLiteral("D") : QStringLiteral("C");
        if (kinds.isEmpty()) {
            v.columns << quantity(QStringLiteral("San_%1_A").arg(d), word + QStringLiteral("К-во"), 70)
                      << money(QStringLiteral("Pul_%1_A").arg(d), word + QStringLiteral("Сумма"), 90);
            return;
        }
        for (const GoodsKind& k : kinds)
            if ((debit ? k.debit : k.credit) != 0)
                v.columns << quantity(QStringLiteral("San_%1_A_%2").arg(d).arg(k.type),
                                      word + k.title + QStringLiteral("|К-во"), 70)
                          << money(QStringLiteral("Pul_%1_A_%2").arg(d).arg(k.type),
                                   word + k.title + QStringLiteral("|Сумма"), 90);
    };
    side(true);
    side(false);
    if (regrading)
        v.columns << quantity(QStringLiteral("San_325"), QStringLiteral("Пересорт|К-во"), 70)
                  << money(QStringLiteral("Pul_325"), QStringLiteral("Пересорт|Сумма"), 70);
    v.columns << quantity(QStringLiteral("San_D_E"), QStringLiteral("Кон.остаток|К-во"), 70)
              << money(QStringLiteral("Pul_D_E"), QStringLiteral("Кон.остаток|Сумма"), 90);

    // The same condition is written again for the postings, where the table alias is a. Both have
    // to apply together, or one stock's balances would stand beside the movements of the whole
    // account.
    const QString stock = child ? QStringLiteral(" and s.Un_1_ID = $4::uuid") : QString();
    // v is a single row with the account's own currency, or 0 if none is found, so cross joining
    // it multiplies nothing. The sums in r stay in that currency until the outer select converts
    // them. Price is part of the group: an item held at 10 and at 12 gives two rows.
    QString sql = QStringLiteral("with v as (select coalesce(dbo.GetIvl($3::uuid, 'VALUTE'), 0) as own), "
                                 "r as (select s.UnitID, s.Un_2_ID, s.Un_2::text as Un_2, s.Price, "
                                 "sum(s.San_D_S) as sds, sum(s.Pul_D_S) as pds, sum(s.Pul_C_S) as pcs, "
                                 "sum(s.San_D_E) as sde, sum(s.Pul_D_E) as pde, sum(s.Pul_C_E) as pce "
                                 "from dbo.UnSaldo s where s.Date_Up = $1::date and s.UnitID = $3::uuid") +
                  stock + QStringLiteral(" group by s.UnitID, s.Un_2_ID, s.Un_2::text, s.Price), ");
    // The month's postings of the account by goods item and price converted to the account's currency.
    QString sums;
    // One arg call replaces every %1, so type 310 sets both the filter and the field names. The
    // leading comma is needed because the text follows u.price.
    auto kindSums = [&](int type) {
        const QString t = QString::number(type);
        sums += QStringLiteral(", sum(u.San_D_A) filter (where u.TypeDoc = %1) as San_D_A_%1"
                               ", sum(u.d) filter (where u.TypeDoc = %1) as Pul_D_A_%1"
                               ", sum(u.San_C_A) filter (where u.TypeDoc = %1) as San_C_A_%1"
                               ", sum(u.c) filter (where u.TypeDoc = %1) as Pul_C_A_%1")
                    .arg(t);
    };
    for (const GoodsKind& k : kinds)
        kindSums(k.type);
    // p joins r on an equal price, so posting prices are first converted to the account's own
    // currency and rounded to 4 decimals: 12.34567 becomes 12.3457 and meets a balance row at
    // 12.3457. A posting whose price matches no balance row is not shown. A missing price counts
    // as 0 on both sides of the join.
    sql +=
        QStringLiteral("p as (select u.Un_2_ID, u.price") + sums +
        QStringLiteral(", sum(u.San_D_A - u.San_C_A) filter (where u.TypeDoc = 325) as San_325"
                       ", sum(u.d - u.c) filter (where u.TypeDoc = 325) as Pul_325 "
                       "from (select a.Un_2_ID, a.TypeDoc, a.San_D_A, a.San_C_A, "
                       "round(dbo.PulCur(a.Valute, a.Curs, coalesce(a.Price, 0), v.own, a.DocDate), 4) "
                       "as price, dbo.PulCur(a.Valute, a.Curs, a.Pul_D_A, $2::int, a.DocDate) as d, "
                       "dbo.PulCur(a.Valute, a.Curs, a.Pul_C_A, $2::int, a.DocDate) as c "
                       "from dbo.UnAct a cross join v where a.UnitID = $3::uuid "
                       "and a.DocDate >= $1::date and a.DocDate < $1::date + interval '1 month'") +
        (child ? QStringLiteral(" and a.Un_1_ID = $4::uuid") : QString()) +
        QStringLiteral(") u group by u.Un_2_ID, u.price) "
                       "select r.UnitID, r.Un_2_ID, r.Un_2, coalesce(r.Price, 0) as Price, "
                       "dbo.GetRvlTitle(1, r.Un_2_ID, 'MEASURE') as Title_Measure, "
                       "dbo.ObjectTitle(1, r.Un_2_ID) as Title_Un_2, ''::text as Title_Un_3, "
                       "r.sds as San_D_S, coalesce(dbo.PulCur(v.own, 0, r.pds, $2::int, $1::date), 0) "
                       "as Pul_D_S, coalesce(dbo.PulCur(v.own, 0, r.pcs, $2::int, $1::date), 0) as Pul_C_S");
    for (const GoodsKind& k : kinds)
        for (const QString& f : {QStringLiteral("San_D_A_"), QStringLiteral("Pul_D_A_"),
                                 QStringLiteral("San_C_A_"), QStringLiteral("Pul_C_A_")})
            sql += QStringLiteral(", ") +
                   zero(QStringLiteral("p.") + f + QString::number(k.type), f + QString::number(k.type));
    // These are the field names side() uses when kinds is empty, so the receipt and issue columns
    // show zeros.
    if (kinds.isEmpty())
        sql += QStringLiteral(", 0 as San_D_A, 0 as Pul_D_A, 0 as San_C_A, 0 as Pul_C_A");
    // The opening balance is converted with the date $1 and the closing one with the date DateLast
    // gives, while each posting uses its own date. The sort positions mean Title_Un_2, then Price;
    // the fields of the kinds come after both, so their number does not shift the sort.
    sql += QStringLiteral(", ") + zero(QStringLiteral("p.San_325"), QStringLiteral("San_325")) +
           QStringLiteral(", ") + zero(QStringLiteral("p.Pul_325"), QStringLiteral("Pul_325")) +
           QStringLiteral(
               ", r.sde as San_D_E, "
               "coalesce(dbo.PulCur(v.own, 0, r.pde, $2::int, dbo.DateLast('m', $1::date)), 0) as Pul_D_E, "
               "coalesce(dbo.PulCur(v.own, 0, r.pce, $2::int, dbo.DateLast('m', $1::date)), 0) as Pul_C_E "
               "from r cross join v left join p on p.Un_2_ID is not distinct from r.Un_2_ID "
               "and p.price = coalesce(r.Price, 0) order by 6, 4");
    v.sql = sql;
    return v;
}

// Gives a row per counterparty, goods item, batch and price in the month's balances, with $2 the
// currency and, for child, $4 the counterparty. The account is the one found for A_45; $3 counts
// only when that lookup gives null.
ViewSpec consignmentSpec(bool child) {
    ViewSpec v;
    v.limited = child;
    ViewColumn goods = plain(QStringLiteral("Title_Un_3"), QStringLiteral("Товар"), 200);
    goods.button = true;
    // The select renumbers the analytics: Un_2 is the batch's document and Un_3 the goods item,
    // which the tables keep in Un_2_ID, while the table's third analytic goes out as Batch_ID.
    // Code that takes an id from a row has to follow this numbering. If DocTitle gives null, Un_2
    // shows the batch code.
    v.columns << plain(QStringLiteral("Title_Un_1"), QStringLiteral("Контрагент"), 120)
              << plain(QStringLiteral("Un_2"), QStringLiteral("Документ"), 120, true)
              << plain(QStringLiteral("Un_3"), QStringLiteral("Код"), 120, true) << goods
              << plain(QStringLiteral("Title_Measure"), QStringLiteral("Ед. изм."), 40, true)
              << money(QStringLiteral("Price"), QStringLiteral("Цена"), 90, priceFormat);
    v.columns.last().sum = false;
    // Receipts and issues come from a lateral subquery without group by, which gives exactly one
    // row per balance row, so joining it on true drops nothing and its null sums become 0. All
    // three analytics are compared by "is not distinct from", so a balance row without a batch
    // finds the postings without one.
    v.columns << quantity(QStringLiteral("San_D_S"), QStringLiteral("Нач.остаток|К-во"), 90)
              << money(QStringLiteral("Pul_D_S"), QStringLiteral("Нач.остаток|Сумма"), 90)
              << quantity(QStringLiteral("San_D_A"), QStringLiteral("Приход|К-во"), 90)
              << money(QStringLiteral("Pul_D_A"), QStringLiteral("Приход|Сумма"), 90)
              << quantity(QStringLiteral("San_C_A"), QStringLiteral("Расход|К-во"), 90)
              << money(QStringLiteral("Pul_C_A"), QStringLiteral("Расход|Сумма"), 90)
              << quantity(QStringLiteral("San_D_E"), QStringLiteral("Кон.остаток|К-во"), 90)
              << money(QStringLiteral("Pul_D_E"), QStringLiteral("Кон.остаток|Сумма"), 90);
    // Goods shipped are kept by counterparty, goods item and batch; the batch names the document it came
    // with, which the view shows as the second analytic so that a double click opens it.
    v.sql = QStringLiteral("with k as (select coalesce(dbo.TemaUnitID('A_45'), $3::uuid) as acct), "
                           "r as (select s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price from dbo.UnSaldo s, k "
                           "where s.Date_Up = $1::date and s.UnitID = k.acct") +
            (child ? QStringLiteral(" and s.Un_1_ID = $4::uuid") : QString()) +
            QStringLiteral(
                " group by s.Un_1_ID, s.Un_2_ID, s.Un_3_ID, s.Price) "
                "select r.Un_1_ID, dbo.ObjectTitle(1, r.Un_1_ID) as Title_Un_1, b.DocID as Un_2_ID, "
                "coalesce(dbo.DocTitle(b.DocID), b.Code::text) as Un_2, r.Un_2_ID as Un_3_ID, "
                "g.Code::text as Un_3, g.Title as Title_Un_3, r.Un_3_ID as Batch_ID, "
                "dbo.GetRvlTitle(1, r.Un_2_ID, 'MEASURE') as Title_Measure, coalesce(r.Price, 0) as Price, "
                "dbo.V_San(k.acct, r.Un_1_ID, r.Un_2_ID, r.Un_3_ID, -1, $1::date, 1) as San_D_S, "
                "dbo.V_Pul($2::int, k.acct, r.Un_1_ID, r.Un_2_ID, r.Un_3_ID, -1, $1::date, 1) as Pul_D_S, "
                "coalesce(t.sd, 0) as San_D_A, coalesce(t.d, 0) as Pul_D_A, "
                "coalesce(t.sc, 0) as San_C_A, coalesce(t.c, 0) as Pul_C_A, "
                "dbo.V_San(k.acct, r.Un_1_ID, r.Un_2_ID, r.Un_3_ID, -1, $1::date, 5) as San_D_E, "
                "dbo.V_Pul($2::int, k.acct, r.Un_1_ID, r.Un_2_ID, r.Un_3_ID, -1, $1::date, 5) as Pul_D_E "
                "from r cross join k left join dbo.Aso b on b.Rowguid = r.Un_3_ID "
                "left join dbo.Object g on g.RowGuid = r.Un_2_ID "
                "left join lateral (select sum(a.San_D_A) as sd, sum(a.San_C_A) as sc, "
                "sum(dbo.PulCur(a.Valute, a.Curs, a.Pul_D_A, $2::int, a.DocDate)) as d, "
                "sum(dbo.PulCur(a.Valute, a.Curs, a.Pul_C_A, $2::int, a.DocDate)) as c from dbo.UnAct a "
                "where a.UnitID = k.acct and a.Un_1_ID is not distinct from r.Un_1_ID "
                "and a.Un_2_ID is not distinct from r.Un_2_ID and a.Un_3_ID is not distinct from r.Un_3_ID "
                "and a.DocDate >= $1::date and a.DocDate < $1::date + interval '1 month') t on true "
                "order by g.Title");
    return v;
}

} // namespace zelm::gastrel
