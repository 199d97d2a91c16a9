/*
 * Composes the select statements that fill the journal, without running them. JournalQuery picks a
 * builder by table or document type; the builder puts the user's values into a parameter list,
 * works the placeholders it gets back into the text, and returns text, values and sort keys
 * together. The page statements hold no order by of their own: their order is given by the keys,
 * which end in a column that tells equal rows apart. BareDoc01Query is the exception and writes
 * its order and limit into the text. Type groups here have to stay in step with those in
 * JournalColumns, which shows the fields selected.
 */
#include "JournalSql.h"

#include "runtime/SqlParams.h"

namespace zelm::tavrel {

namespace {

using Params = SqlParams;
constexpr auto in = isOneOf;

// The period on a date-time column, the kind, and the owner when asked.
QString periodCondition(const QString& column, const LoadContext& cx, Params& p) {
    return PeriodCondition(column, cx.d1, cx.d2, p);
}
// The text starts with " and ", so it can follow a finished condition and cannot open one. Without
// a login it is empty and no value is bound, which leaves the rows of all users in.
QString ownCondition(const QString& alias, const LoadContext& cx, Params& p) {
    if (cx.ownLogin.isEmpty())
        return {};
    return QStringLiteral(" and %1.UserName = %2::text").arg(alias, p.add(Variant(cx.ownLogin)));
}
// A document's attribute, looked up by its key for each row read: as a join the server may instead scan every
// attribute of that name, which costs more than a page of rows.
QString attribute(const char* table, const char* column, const char* owner, const char* name) {
    // The name is written into the SQL as a literal, so pass constants from the code and no user
    // input. A document without the attribute gives null. Being a scalar subquery, it makes the
    // whole statement fail if a document has two rows of the same name.
    return QStringLiteral("(select a.%1 from dbo.%2 a where a.MasterID = %3 and a.FieldName = '%4')")
        .arg(QLatin1String(column), QLatin1String(table), QLatin1String(owner), QLatin1String(name));
}
QString kindParam(const LoadContext& cx, Params& p) {
    return p.add(Variant(cx.kindId)) + QStringLiteral("::uuid");
}

// The inner select d narrows Doc01 to the kind, period and owner and works out receipt; the outer
// one adds titles and sums. Fields that do not apply to a type are mostly selected as typed nulls,
// so the common part of the field set stays the same. Fields added for certain types come with a
// join further down under the same type test, and the two must be changed together.
JournalStatement doc01(const LoadContext& cx) {
    const int t = cx.type;
    Params p;
    const bool cash = in(t, {13, 23});
    // For the cash types a document is a receipt when its debit account belongs to the accounts
    // listed for cash (13) or bank (23). Other types get the literal false, which keeps the inner
    // select valid though they do not read the flag.
    QString receipt = QStringLiteral("false");
    if (t == 13)
        receipt = QStringLiteral("x.UnitID in (select dbo.TemaAccounts('A_50') union select "
                                 "dbo.TemaAccounts('A_50_K'))");
    else if (t == 23)
        receipt = QStringLiteral("x.UnitID in (select dbo.TemaAccounts('A_51'))");

    // Written for alias x, as it goes inside the inner select where d does not exist yet. Its
    // values are bound first although the text stands near the end of the statement; the shop
    // names bound later appear before it. Placeholders must therefore identify their values by
    // themselves and not by position in the text.
    const QString where = QStringLiteral("x.VDCID = %1 and %2%3")
                              .arg(kindParam(cx, p), periodCondition(QStringLiteral("x.DocDate"), cx, p),
                                   ownCondition(QStringLiteral("x"), cx, p));

    // A counterparty picked from the directory gives its title; with no id, the title typed into
    // the document is read from its attributes.
    const QString corTitle = QStringLiteral("case when d.Cor_1_ID is null then %1 else c1.Title end")
                                 .arg(attribute("VarMvl", "MVL", "d.Rowguid", "TITLE_COR_1"));
    QString typePay;
    QString typePayJoin;
    // Cash documents know one payment mark: 1 reads as prepayment, and other values give null.
    if (cash) {
        typePay = QStringLiteral("case when d.TypePay = 1 then 'Предоплата' end");
    } else if (t == 17) {
        // Builds "case d.TypePay when 0 then ... when 6 then ... end" from seven operation names,
        // the names bound as values. A list shorter than seven yields default values for the rest,
        // and a code outside 0 to 6 gives null.
        typePay = QStringLiteral("case d.TypePay");
        for (int i = 0; i < 7; ++i)
            typePay += QStringLiteral(" when %1 then %2::text")
                           .arg(i)
                           .arg(p.add(Variant(cx.shopOperations.value(i))));
        typePay += QStringLiteral(" end");
    } else {
        // Other types look the title up in the Object directory, by class and code. Codes are
        // stored as citext, so the number is cast to text and then to citext; type 100 uses a
        // class of its own.
        typePay = QStringLiteral("tp.Title");
        typePayJoin =
            QStringLiteral(
                " left join dbo.Object tp on tp.ClassID = '%1' and tp.Code = d.TypePay::text::citext")
                .arg(t == 100 ? QStringLiteral("TYPESALDODOC") : QStringLiteral("TYPEPAY"));
    }
    // Chooses which key the act join follows, so Title_Action means a deduction for 54, an account
    // for 100 and the operation for the rest.
    const QString actionKey = t == 54    ? QStringLiteral("d.RowID")
                              : t == 100 ? QStringLiteral("d.UnitID")
                                         : QStringLiteral("d.ReasonID");

    QString sql = QStringLiteral(
        "select d.Rowguid, d.VDCID, d.TYPEDOC, d.RATE, d.CURS, d.DocDate, d.Date_Up, d.Date_Rp, d.DocNum, "
        "d.Closed, d.Unit, d.Un_1, d.Un_2, d.Un_3, d.Cor, d.Cor_1, d.Cor_2, d.Cor_3, d.UnitID, d.Un_1_ID, "
        "d.Un_2_ID, d.Un_3_ID, d.CorID, d.Cor_1_ID, d.Cor_2_ID, d.Cor_3_ID, u1.Title as Title_Un_1, "
        // The second analytics' titles are part of the field set but nothing shows them.
        "null::text as Title_Un_2, ");
    // The counterparty sits on the credit side when money comes in and on the debit side when it
    // goes out. Cash documents therefore switch between the two titles by receipt.
    sql += cash ? QStringLiteral("case when d.receipt then %1 else u1.Title end").arg(corTitle) : corTitle;
    sql += QStringLiteral(" as Title_Cor_1, null::text as Title_Cor_2, %1 as Title_TypePay, ").arg(typePay);
    sql += cash ? QStringLiteral("ag.Agents") : QStringLiteral("null::text");
    sql += QStringLiteral(" as Title_TorgAgent, d.Reason, d.ReasonID, ");
    // RegCode reads the same act row as Title_Action, which for this type is found through RowID.
    if (t == 54)
        sql += QStringLiteral("d.RowID, act.Code::text as RegCode, ");
    sql += QStringLiteral("act.Title as Title_Action, %1 as Comment, d.TypePay, ")
               .arg(attribute("VarMvl", "MVL", "d.Rowguid", "COMMENT"));
    // The alias pa exists just for these two types; its join is added below under the same
    // condition.
    if (in(t, {100, 315}))
        sql += QStringLiteral("pa.DBT, pa.CRT, ");
    sql += QStringLiteral("d.DocSum, d.Sum_1, ");
    // The state compares the amount allocated, w.s, with the document's sum, allowing half a
    // kopeck for rounding. For a sum of 100.00, 99.996 allocated passes the limit of 99.995 and
    // counts as fully allocated, 60 is partial, and 0 gives an empty text, as does a zero or null
    // sum. Outside the cash types, 16 puts its sum into Pul_D and 14 into Pul_C, and the state is
    // null.
    if (cash)
        sql += QStringLiteral(
            "case when d.receipt then d.DocSum end as Pul_D, "
            "case when not d.receipt then d.DocSum end as Pul_C, "
            "case when coalesce(d.DocSum, 0) = 0 or w.s = 0 then '' "
            "when w.s >= d.DocSum - 0.005 then 'Распределен' else 'Частично' end as DocState, ");
    else
        sql += QStringLiteral("%1 as Pul_D, %2 as Pul_C, null::text as DocState, ")
                   .arg(t == 16 ? QStringLiteral("d.DocSum") : QStringLiteral("null::numeric"),
                        t == 14 ? QStringLiteral("d.DocSum") : QStringLiteral("null::numeric"));
    sql += QStringLiteral("rm.Title as Valute, d.San, ");
    if (in(t, {351, 352, 353}))
        sql += QStringLiteral("sh.Ord as SmenaOrd, ");
    if (t == 99)
        sql += QStringLiteral("cs.Pul_20, cs.Pul_25, cs.Pul_26, cs.Pul_44, ");
    sql += QStringLiteral("d.BaseName, %1 as Color").arg(attribute("VarIvl", "IVL", "d.Rowguid", "COLOR"));
    if (in(t, {351, 352, 353}))
        sql += QStringLiteral(", d.ContractID");
    // Receipt is computed in the inner select so that the outer one can use d.receipt in several
    // places without repeating the account lookup. The three pieces go in with one arg call, which
    // does not search inserted text for further markers. Left joins keep a document whose titles
    // are not found.
    sql += QStringLiteral(
               " from (select x.*, %1 as receipt from dbo.Doc01 x where %2) d "
               "left join dbo.Object u1 on u1.RowGuid = d.Un_1_ID "
               "left join dbo.Object c1 on c1.RowGuid = d.Cor_1_ID "
               "left join dbo.Object act on act.RowGuid = %3 "
               "left join dbo.Object rm on rm.ClassID = 'RATEMONEY' and rm.Code = d.RATE::text::citext")
               .arg(receipt, where, actionKey);
    sql += typePayJoin;
    // Titles in the order A, A, B, A come out as A, B, A: lag drops a repeat just when it directly
    // follows. The carriage return separates the names. Both laterals are aggregates without
    // grouping, so they yield one row even for an order that pays nothing, with Agents null and
    // w.s at 0, and cannot multiply the documents.
    if (cash)
        // The sales agents of the documents the order pays, in date order, a repeat of the one before
        // taken once.
        sql += QStringLiteral(
            " left join lateral (select string_agg(a.Title, E'\\r' order by a.n) as Agents from ("
            "select o.Title, row_number() over w as n, lag(o.Title) over w as Prev "
            "from dbo.Wendrix r join dbo.DocHeader h on h.Rowguid = r.DocID "
            "join dbo.Object o on o.RowGuid = h.MolID where r.MasterID = d.Rowguid "
            "window w as (order by h.DocDate, r.RowGuid)) a where a.Prev is distinct from a.Title) ag on "
            "true left join lateral (select coalesce(sum(r.SumRel), 0) as s from dbo.Wendrix r "
            "where r.MasterID = d.Rowguid) w on true");
    // Totals the postings made from this document; without postings both sums are null.
    if (in(t, {100, 315}))
        sql += QStringLiteral(" left join lateral (select sum(u.Pul_D_A) as DBT, sum(u.Pul_C_A) as CRT "
                              "from dbo.UnAct u where u.SourceID = d.Rowguid) pa on true");
    if (in(t, {351, 352, 353}))
        sql += QStringLiteral(" left join dbo.Doc350 sh on sh.Rowguid = d.ContractID");
    // The sums cover the postings of the document's whole accounting month, not just its own, so
    // two documents of one month show the same four figures.
    if (t == 99) {
        sql += QStringLiteral(" left join lateral (select");
        const char* themes[] = {"20", "25", "26", "44"};
        // One aggregate per account theme, with the comma put in front from the second pass on.
        // The first pass yields the sum filtered by A_20 as Pul_20, the second a comma and the sum
        // for A_25 as Pul_25. These names must match the cs fields selected above.
        for (int i = 0; i < 4; ++i)
            sql += QStringLiteral(
                       "%1 sum(u.Pul_D_A) filter (where u.UnitID in (select dbo.TemaAccounts('A_%2'))) "
                       "as Pul_%2")
                       .arg(i ? QStringLiteral(",") : QString(), QString::fromLatin1(themes[i]));
        sql += QStringLiteral(" from dbo.UnAct u where u.Date_Up = d.Date_Up) cs on true");
    }
    // Rowguid comes last to settle ties: documents sharing date and number still have one fixed
    // order, without which a page border could repeat or skip rows.
    return {sql, p.values, {QStringLiteral("DocDate"), QStringLiteral("DocNum"), QStringLiteral("Rowguid")}};
}

// Reads postings directly, selected by kind and period. Unlike doc01 it joins the second analytics
// too, on both the debit and the credit side.
JournalStatement unact(const LoadContext& cx) {
    Params p;
    const QString where = QStringLiteral("u.VDCID = %1 and %2")
                              .arg(kindParam(cx, p), periodCondition(QStringLiteral("u.DocDate"), cx, p));
    return {
        QStringLiteral(
            "select u.Rowguid, u.VDCID, u.Ord, u.TypeDoc as TYPEDOC, u.DocDate, u.Date_Up, u.DocNum, u.Unit, "
            "u.Un_1, u.Un_2, u.Cor, u.Cor_1, u.Cor_2, u.UnitID, u.Un_1_ID, u.Un_2_ID, u.CorID, u.Cor_1_ID, "
            "u.Cor_2_ID, u1.Title as Title_Un_1, u2.Title as Title_Un_2, c1.Title as Title_Cor_1, "
            "c2.Title as Title_Cor_2, u.Pul_D_A, u.Pul_C_A, u.BaseName from dbo.UnAct u "
            "left join dbo.Object u1 on u1.RowGuid = u.Un_1_ID "
            "left join dbo.Object u2 on u2.RowGuid = u.Un_2_ID "
            "left join dbo.Object c1 on c1.RowGuid = u.Cor_1_ID "
            "left join dbo.Object c2 on c2.RowGuid = u.Cor_2_ID where %1")
            .arg(where),
        p.values,
        {QStringLiteral("DocDate"), QStringLiteral("DocNum"), QStringLiteral("Ord")}};
}

// Shifts are chosen by period and owner; the kind plays no part, so the period condition has to
// come first and ownCondition follows it. SumCard adds the card part of closed sales (331) to
// closed receipts (351) with TypePay 2, both dated on the shift's own day. Either sum is null when
// nothing matches, and null plus a number is null, so both are turned into 0: sales of 500 with no
// receipts give 500.
JournalStatement doc350(const LoadContext& cx) {
    Params p;
    const QString where =
        periodCondition(QStringLiteral("s.DocDate"), cx, p) + ownCondition(QStringLiteral("s"), cx, p);
    return {
        QStringLiteral(
            "select s.Rowguid, s.DocDate, s.Closed, s.Created, s.Updated, s.ComputerID, "
            "ct.Title as Title_Terminal, s.TYPETERMINAL, s.TYPEDOC, tt.Title as Title_TypeTerminal, s.Ord, "
            "s.AgentID, ag.Title as Title_Agent, dbo.K_Pul(0, s.Rowguid, 0) as S_Kassa, "
            "coalesce((select sum(h.Sum_3) from dbo.DocHeader h where h.ContractID = s.Rowguid "
            "and h.TypeDoc = 331 and h.Closed and h.DocDate::date = s.DocDate), 0) "
            "+ coalesce((select sum(c.DocSum) from dbo.Doc01 c where c.ContractID = s.Rowguid "
            "and c.TYPEDOC = 351 and c.Closed and c.TypePay = 2 and c.DocDate::date = s.DocDate), 0) "
            "as SumCard, dbo.K_Pul(0, s.Rowguid, 5) as Y_0, s.K_0, s.I_0, dbo.K_Pul(0, s.Rowguid, 9) as E_0, "
            "s.BaseName from dbo.Doc350 s "
            "left join dbo.Object ct on ct.RowGuid = s.ComputerID "
            "left join dbo.Object tt on tt.ClassID = 'TYPETERMINAL' and tt.Code = s.TYPETERMINAL::citext "
            "left join dbo.Object ag on ag.RowGuid = s.AgentID where %1")
            .arg(where),
        p.values,
        {QStringLiteral("DocDate"), QStringLiteral("ComputerID"), QStringLiteral("Ord"),
         QStringLiteral("Rowguid")}};
}

// The month is matched by equality, so workMonth must be the same day of the month that Date_Up
// holds.
JournalStatement hdp03(const LoadContext& cx) {
    Params p;
    const QString where = QStringLiteral("h.VDCID = %1 and h.Date_Up = %2::date%3")
                              .arg(kindParam(cx, p), p.add(Variant::fromDate(cx.workMonth)),
                                   ownCondition(QStringLiteral("h"), cx, p));
    // Types 71, 72 and 76 carry their department. For a person's document it is looked up as of
    // the month's end: a Date_Up of 1 February plus one month is 1 March, less one day the last
    // day of February. This affects the title; the DepartmentID selected stays the stored one.
    const QString department =
        in(cx.type, {71, 72, 76})
            ? QStringLiteral("h.DepartmentID")
            : QStringLiteral("dbo.PersonDepartment(h.ContragentID, "
                             "(h.Date_Up + interval '1 month' - interval '1 day')::timestamp)");
    return {
        QStringLiteral(
            "select h.Rowguid, h.VDCID, h.VDC::text as VDC, h.DateDoc, h.Date_Up, h.Department::text as "
            "Department, h.DepartmentID, dp.Title as Title_Department, h.Date_Rp, h.KnuID, h.Knu::text as "
            "Knu, "
            "h.KwrID, h.Kwr::text as Kwr, h.NDC, h.GraID, h.Contragent::text as Contragent, h.ContragentID, "
            "ca.Title as Title_Contragent, h.DocCount, h.Closed, h.Snu, h.Prc, h.DayPrice, h.DateStart, "
            "h.DateEnd, h.DocNum, h.DocDate from dbo.HDP03 h "
            "left join dbo.Object ca on ca.RowGuid = h.ContragentID "
            "left join dbo.Object dp on dp.RowGuid = %1 where %2")
            .arg(department, where),
        p.values,
        {QStringLiteral("DateDoc"), QStringLiteral("Rowguid")}};
}

// Takes the month's pay cards for everyone, by workMonth alone. The lateral join finds what was
// paid out: postings of the same month and person with a cash or bank account on the credit side,
// split by debit account into advance and salary. A person with no payments keeps a row with both
// sums null.
JournalStatement rls01(const LoadContext& cx) {
    Params p;
    const QString month = p.add(Variant::fromDate(cx.workMonth));
    return {QStringLiteral(
                "select r.Rowguid, r.Date_Up, r.PersonID, r.PersonCode::text as PersonCode, r.Child, "
                "r.PositionID, "
                "r.DepartmentId, r.Salary, r.Pvv, r.Wdn, r.Wcm, null::numeric as Pul_C_E, null::numeric as "
                "Pul_D_E, null::numeric as Snu_Kassa, r.Snu_90, r.Snu_91, r.Snu_92, pay.Snu_Avans, "
                "pay.Snu_Salary, r.Stawka, pe.Title as Title_Person, dp.Title as Title_Department "
                "from dbo.RLS01 r left join dbo.Object pe on pe.RowGuid = r.PersonID "
                "left join dbo.Object dp on dp.RowGuid = r.DepartmentID "
                "left join lateral (select "
                "sum(u.Pul_D_A) filter (where u.UnitID = dbo.TemaListID('A_70', 1)) as Snu_Avans, "
                "sum(u.Pul_D_A) filter (where u.UnitID = dbo.TemaUnitID('A_70')) as Snu_Salary "
                "from dbo.UnAct u where u.Date_Up = r.Date_Up and u.Un_1_ID = r.PersonID "
                "and u.CorID in (dbo.TemaUnitID('A_50'), dbo.TemaUnitID('A_51'))) pay on true "
                "where r.Date_Up = %1::date")
                .arg(month),
            p.values,
            {}}; // a month's pay cards are few: read at once
}

// The kind id is compared with TypeMoveID here, as a personnel move has its type where documents
// have a kind, and the period applies to the day the move starts.
JournalStatement personMove(const LoadContext& cx) {
    Params p;
    const QString where = QStringLiteral("m.TypeMoveID = %1 and %2")
                              .arg(kindParam(cx, p), periodCondition(QStringLiteral("m.DateStart"), cx, p));
    return {QStringLiteral(
                "select m.Rowguid, m.DateStart, m.PersonID, m.DepartmentId, m.CodePositionId, "
                "m.TypeOccupationId, "
                "m.TypeMoveId, m.CategoryID, m.GraID, m.TypeSalaryID, m.TypeSalary, m.Stawka, m.Salary, "
                "m.TypeMove::text as TypeMove, pe.Title as Title_Person, dp.Title as Title_Department, "
                "ts.Title as Title_TypeSalary, po.Title as Title_Position, m.URW from dbo.PersonMove m "
                "left join dbo.Object pe on pe.RowGuid = m.PersonID "
                "left join dbo.Object dp on dp.RowGuid = m.DepartmentId "
                "left join dbo.Object ts on ts.RowGuid = m.TypeSalaryID "
                "left join dbo.Object po on po.RowGuid = m.CodePositionId where %1")
                .arg(where),
            p.values,
            {QStringLiteral("DateStart"), QStringLiteral("Rowguid")}};
}

// Pieces of the goods statements, by name.
QString goodsPiece(const QString& name) {
    // The map is built on the first call and kept. Pieces refer to the aliases of docHeader's from
    // clause (h, ag, ca, mo, pt, tp, rm, sh, te, pf), so renaming or dropping a join there breaks
    // them.
    static const QHash<QString, QString> pieces{
        {"base", "h.Rowguid, h.VDCID, h.TypeDoc, h.Flg, h.TypePay, h.TypePrice::text as TypePrice, h.Closed, "
                 "h.DocNum, h.DocDate, h.Date_Up, h.DocSum"},
        {"parties", "h.AgentID, h.ContragentID, h.Rate, h.Curs"},
        {"sums", "h.Sum_S, h.Sum_N, h.Sum_D, h.Sum_P"},
        {"Sum_3", "h.Sum_3"},
        {"Sum_2", "h.Sum_2"},
        {"Sum_1", "h.Sum_1"},
        {"BaseName", "h.BaseName"},
        {"Color", attribute("VarIvl", "IVL", "h.Rowguid", "COLOR") + " as Color"},
        {"Title_Agent", "ag.Title as Title_Agent"},
        {"Title_Contragent", "ca.Title as Title_Contragent"},
        {"Title_Mol", "mo.Title as Title_Mol"},
        {"Title_TypePrice", "pt.Title as Title_TypePrice"},
        {"Title_TypePay", "tp.Title as Title_TypePay"},
        {"Valute", "rm.Title as Valute"},
        {"PayState",
         "dbo.doc_pay_state(pf.due, pf.returned, pf.paid, h.DateReal, localtimestamp) as PayState"},
        {"Comment", attribute("VarMvl", "MVL", "h.Rowguid", "COMMENT") + " as Comment"},
        {"CONTRACTNUM", "(select cn.MVL from dbo.VarRvl cr join dbo.VarMvl cn on cn.MasterID = cr.RVL and "
                        "cn.FieldName = 'CONTRACTNUM' where cr.MasterID = h.Rowguid and cr.FieldName = "
                        "'CONTRACTID') as ContractNum"},
        {"DocPaySum", "dbo.Zero(pf.paid_in) as DocPaySum"},
        {"Region", "(select rg.Title from dbo.VarRvl tr join dbo.Object rg on rg.RowGuid = tr.RVL "
                   "where tr.MasterID = h.AgentID and tr.FieldName = 'TERID') as Region"},
        {"Zak", "case when dbo.ZakExec(h.Rowguid, null) = 1 then '=' else '!' end as Zak"},
        {"SmenaOrd", "sh.Ord as SmenaOrd"},
        {"Title_Terminal", "te.Title as Title_Terminal"},
        {"Card", "h.Card::text as Card"},
        {"Title_State", "null::text as Title_State"},
    };
    // An unknown name gives an empty string, which would leave two commas side by side in the
    // select list and make the statement invalid. The lookup is case-sensitive: Title_Mol is
    // found, Title_MOL is not.
    return pieces.value(name);
}

// Works in two steps: the type chooses names, then goodsPiece turns them into columns over a from
// clause common to the goods types. The groups are those of goodsColumns, so a new type needs a
// branch in both places.
JournalStatement docHeader(const LoadContext& cx) {
    const int t = cx.type;
    QStringList names{"base"};
    // PayState is in this group, so a type that takes the titles also brings in the payment facts
    // join.
    const QStringList titles{"Title_Agent",   "Title_Contragent", "Title_Mol", "Title_TypePrice",
                             "Title_TypePay", "Valute",           "PayState"};
    if (in(t, {60, 62})) {
        if (t == 60)
            names << "Zak";
        names << "parties"
              << "sums"
              << "BaseName"
              << "Color" << titles << "Comment"
              << "Sum_1";
        if (t == 62)
            names << "Title_State";
    } else if (in(t, {310, 333, 394, 931})) {
        names << "parties"
              << "sums"
              << "BaseName"
              << "Color" << titles << "Comment";
    } else if (in(t, {311, 331})) {
        names << "Sum_3"
              << "Sum_2"
              << "Sum_1"
              << "SmenaOrd"
              << "Title_Terminal"
              << "parties"
              << "sums"
              << "BaseName"
              << "Color" << titles << "Comment"
              << "Card";
    } else if (in(t, {312, 318, 323, 325, 326, 328, 329, 392, 393, 395})) {
        names << "parties"
              << "BaseName"
              << "Color"
              << "Title_Agent"
              << "Title_TypePrice"
              << "Title_TypePay"
              << "Comment";
    } else if (in(t, {313, 330, 391})) {
        names << "parties"
              << "CONTRACTNUM"
              << "sums"
              << "BaseName"
              << "Color" << titles << "DocPaySum"
              << "Comment";
        // Region and Card follow the same exceptions as the column list: 391 shows no region and
        // 313 no discount card.
        if (t != 391)
            names << "Region";
        if (t != 313)
            names << "Card";
    } else if (in(t, {316, 317, 324})) {
        names << "parties"
              << "BaseName"
              << "Color"
              << "Title_Agent"
              << "Title_Contragent"
              << "Title_TypePrice"
              << "Valute"
              << "PayState"
              << "Comment";
    } else if (in(t, {334, 335})) {
        names << "parties"
              << "CONTRACTNUM"
              << "sums"
              << "BaseName"
              << "Color" << titles << "Comment";
    } else if (t == 396) {
        names << "parties"
              << "BaseName"
              << "Color"
              << "Title_Agent"
              << "Title_Contragent"
              << "Title_Mol"
              << "Comment";
    } else {
        // An empty statement marks a type without a query; JournalQuery passes it on to its
        // caller.
        return {};
    }
    QStringList columns;
    for (const QString& n : names)
        columns << goodsPiece(n);
    Params p;
    const QString where = QStringLiteral("h.VDCID = %1 and %2%3")
                              .arg(kindParam(cx, p), periodCondition(QStringLiteral("h.DocDate"), cx, p),
                                   ownCondition(QStringLiteral("h"), cx, p));
    // The joins to the directory are there whichever pieces were chosen, while the payment facts
    // function is called just when a piece reads pf. A new piece that uses pf must be added to
    // that test, or the alias will be missing.
    QString sql =
        QStringLiteral(
            "select %1 from dbo.DocHeader h "
            "left join dbo.Object ag on ag.RowGuid = h.AgentID "
            "left join dbo.Object ca on ca.RowGuid = h.ContragentID "
            "left join dbo.Object mo on mo.RowGuid = h.MolID "
            "left join dbo.Object pt on pt.ClassID = 'PRICETYPE' and pt.Code = h.TypePrice "
            "left join dbo.Object tp on tp.ClassID = 'TYPEPAY' and tp.Code = h.TypePay::text::citext "
            "left join dbo.Object rm on rm.ClassID = 'RATEMONEY' and rm.Code = h.Rate::text::citext "
            "left join dbo.Doc350 sh on sh.Rowguid = h.ContractID "
            "left join dbo.Object te on te.RowGuid = sh.ComputerID%2 where %3")
            .arg(columns.join(QStringLiteral(", ")),
                 // The payment facts once per document, for its state and its paid sum alike.
                 names.contains(QLatin1String("PayState")) || names.contains(QLatin1String("DocPaySum"))
                     ? QStringLiteral(" left join lateral dbo.doc_pay_facts(h.Rowguid, h.Rate) pf on true")
                     : QString(),
                 where);
    // The keys of the kind's index: a page costs the same however many documents share a day. (The
    // contract number, which no index holds, is left to the grid's own sorting.)
    return {sql, p.values, {QStringLiteral("DocDate"), QStringLiteral("DocNum"), QStringLiteral("Rowguid")}};
}

} // namespace

// Surrounding spaces and letter case are ignored, so " docheader " gives DocHeader. Unknown is no
// dead end: JournalQuery then goes by the type.
JournalTable TableOf(const QString& docTable) {
    static const std::pair<const char*, JournalTable> names[] = {
        {"Doc01", JournalTable::Doc01},          {"UnAct", JournalTable::UnAct},
        {"Doc350", JournalTable::Doc350},        {"DocHeader", JournalTable::DocHeader},
        {"HDP03", JournalTable::HDP03},          {"RLS01", JournalTable::RLS01},
        {"PERSONMOVE", JournalTable::PersonMove}};
    for (const auto& [name, table] : names)
        if (docTable.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return table;
    return JournalTable::Unknown;
}

// The table decides for personnel moves and postings alone, and is tested first because their
// types may coincide with document types: type 10 on UnAct reads postings, on Doc01 documents.
JournalStatement JournalQuery(JournalTable table, const LoadContext& cx) {
    const int t = cx.type;
    switch (table) {
    case JournalTable::PersonMove:
        return personMove(cx);
    case JournalTable::UnAct:
        return unact(cx);
    default:
        break;
    }
    // Other tables: the type decides the statement.
    if (in(t, {10, 13, 14, 15, 16, 23, 17, 51, 52, 53, 54, 61, 91, 100, 315, 99, 351, 352, 353}))
        return doc01(cx);
    if (t == 70)
        return rls01(cx);
    // Covers the same types as payrollColumns, less 70, which is read from RLS01.
    if (t >= 71 && t <= 79)
        return hdp03(cx);
    if (t == 350)
        return doc350(cx);
    // Takes whatever is left, including types no branch knows, for which docHeader returns an
    // empty statement.
    return docHeader(cx);
}

// Reads the stored rows as they are, without titles or computed fields, up to the number given.
// The order is that of doc01's keys but stands in the text, because the limit has to cut an
// ordered list; the key list is therefore left empty.
JournalStatement BareDoc01Query(const LoadContext& cx, int rows) {
    Params p;
    const QString where = QStringLiteral("x.VDCID = %1 and %2")
                              .arg(kindParam(cx, p), periodCondition(QStringLiteral("x.DocDate"), cx, p));
    return {
        QStringLiteral("select * from dbo.Doc01 x where %1 order by x.DocDate, x.DocNum, x.Rowguid limit %2")
            .arg(where)
            .arg(rows),
        p.values,
        {}};
}

} // namespace zelm::tavrel
