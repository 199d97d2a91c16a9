/*
 * Turns a list context into the statement that reads the documents and the grid columns that show
 * them. ListQuery picks one of four statement builders, first by whether the type has a column set
 * and then by its table; the builder gathers its values in a SqlParams while it appends conditions
 * to the text. Columns and statement meet through field names alone, so a column added to a type
 * needs a field of that name in the select its builder writes. Both sides work from the same
 * context, so pass the same variant and type to ListColumns and ListQuery. No state is kept
 * between calls.
 */
#include "ListSql.h"

#include "runtime/SqlParams.h"

namespace zelm::tolvane {

namespace {

constexpr auto in = isOneOf;

bool related(const ListContext& cx) {
    return cx.variant == ListVariant::Related;
}

// The types whose columns the list takes from another type.
int listType(const ListContext& cx) {
    const int t = cx.type;
    // In the list window a type stands for itself, so 14, 15, 91, 322 and 931 match no case in
    // typeColumns and get the generic list. In the related window they borrow a column set, but
    // the statement builders still go by cx.type: related type 14 has the columns of 13 and its
    // own sum rule in doc01.
    if (!related(cx))
        return t;
    if (in(t, {13, 14, 15, 23, 51, 52, 53, 54}))
        return 13;
    if (in(t, {91, 100}))
        return 100;
    if (in(t, {316, 322, 324}))
        return 316;
    if (t == 931)
        return 310;
    return t;
}

using Params = SqlParams;

// The condition comes back without a leading "and", so the text before it must already end in
// "and" or "where". The period values join the statement's other parameters in p.
QString period(const QString& column, const ListContext& cx, Params& p) {
    return PeriodCondition(column, cx.d1, cx.d2, p);
}

// Builds a scalar subquery, where code is an SQL expression such as "d.RATE" and not a value. The
// cast to citext makes the match ignore case, "limit 1" keeps a duplicated code from failing the
// whole statement, and a code without an object gives a null title.
QString titleByCode(const char* classId, const QString& code) {
    return QStringLiteral(
               "(select o.Title from dbo.Object o where o.ClassID = '%1' and o.Code = (%2)::text::citext "
               "limit 1)")
        .arg(QLatin1String(classId), code);
}

// The owner is the SQL expression of the row's key. A document without a comment stays in the list
// with null, which an inner join would not allow.
QString comment(const QString& owner) {
    return QStringLiteral(
               "(select a.MVL from dbo.VarMvl a where a.MasterID = %1 and a.FieldName = 'COMMENT' limit 1)")
        .arg(owner);
}

// A Null and a blank counterparty both mean no filter; without this test a blank would reach the
// ::uuid cast.
bool hasContr(const ListContext& cx) {
    return !cx.contrId.isBlank();
}

ListStatement doc01(const ListContext& cx) {
    const int t = cx.type;
    Params p;
    // An SQL test that tells incoming money from outgoing by the debit account of the row. It
    // stays empty for types that are not split this way.
    QString receipt;
    if (t == 13)
        receipt = QStringLiteral("d.UnitID in (select dbo.TemaAccounts('A_50'))");
    else if (in(t, {23, 54}))
        receipt = QStringLiteral("d.UnitID in (select dbo.TemaAccounts('A_51'))");
    QString pulD = QStringLiteral("null::numeric");
    QString pulC = QStringLiteral("null::numeric");
    // A type 13 document of 250.00 whose UnitID is among the accounts gives Pul_D 250.00 and Pul_C
    // null; with another account it is the other way round. A null UnitID makes the test null,
    // which "case" treats as not met, so the sum lands in Pul_C.
    if (!receipt.isEmpty()) {
        pulD = QStringLiteral("case when %1 then d.DocSum end").arg(receipt);
        pulC = QStringLiteral("case when %1 then null else d.DocSum end").arg(receipt);
    } else if (t == 14) {
        // Type 14 puts the whole sum in Pul_D. This branch is reached from the related window,
        // since in the list window type 14 reads the generic statement.
        pulD = QStringLiteral("d.DocSum");
    }
    // Type 100 shows an account title in the Title_Action column, so the title is taken from
    // UnitID instead of the reason.
    const QString action = t == 100 ? QStringLiteral("d.UnitID") : QStringLiteral("d.ReasonID");
    // For these types ContractID holds the key of a Doc350 row, whose Ord is shown as the shift
    // number.
    const bool shift = in(t, {351, 352, 353});
    // The same field names are selected for every type, with typed nulls where a type has no
    // value, so the column sets can share one statement. The arguments fill %1 to %9 by position,
    // and the text ends in "and " for the period that must follow directly.
    QString sql =
        QStringLiteral(
            "select d.Rowguid, d.VDCID, d.TYPEDOC, d.RATE, d.CURS, %1 as ValuteTitle, d.DocDate, d.Date_Up, "
            "d.DocNum, d.Closed, d.Unit, d.Un_1, d.Un_2, d.Un_3, d.Cor, d.Cor_1, d.Cor_2, d.Cor_3, d.UnitID, "
            "d.Un_1_ID, d.Un_2_ID, d.Un_3_ID, d.CorID, d.Cor_1_ID, d.Cor_2_ID, d.Cor_3_ID, "
            "dbo.ObjectTitle(1, d.Un_1_ID) as Title_Un_1, dbo.ObjectTitle(1, d.Un_2_ID) as Title_Un_2, "
            "dbo.ObjectTitle(1, d.Cor_1_ID) as Title_Cor_1, dbo.ObjectTitle(1, d.Cor_2_ID) as Title_Cor_2, "
            "d.Reason, d.ReasonID, dbo.ObjectTitle(1, %2) as Title_Action, %3 as Title_TypePay, %4 as "
            "Comment, "
            "d.TypePay, d.DocSum, d.Sum_1, %5 as Pul_D, %6 as Pul_C, %7 as DocState, d.San, %8 as SmenaOrd, "
            "d.ContractID, null::numeric as SumPay from dbo.Doc01 d where d.VDCID = %9::uuid and ")
            .arg(titleByCode("RATEMONEY", QStringLiteral("d.RATE")), action,
                 titleByCode(in(t, {13, 23}) ? "TYPEMONEY" : "TYPEPAY", QStringLiteral("d.TypePay")),
                 comment(QStringLiteral("d.Rowguid")), pulD, pulC,
                 in(t, {13, 23, 54}) ? QStringLiteral("dbo.DocPayState(d.Rowguid)")
                                     : QStringLiteral("null::text"),
                 shift ? QStringLiteral("(select s.Ord from dbo.Doc350 s where s.Rowguid = d.ContractID)")
                       : QStringLiteral("null::integer"),
                 p.add(Variant(cx.kindId)));
    sql += period(QStringLiteral("d.DocDate"), cx, p);
    // Type 14 is narrowed by counterparty in the related window only. For types outside these
    // lists a given counterparty is ignored.
    const bool corFilter = related(cx) ? in(t, {13, 14, 23}) : in(t, {13, 23});
    if (corFilter && hasContr(cx))
        sql += QStringLiteral(" and d.Cor_1_ID = %1::uuid").arg(p.add(cx.contrId));
    // Rowguid closes the order because date and number can repeat: two documents numbered 7 on one
    // day would otherwise have no fixed order between pages.
    return {sql, p.values, {QStringLiteral("DocDate"), QStringLiteral("DocNum"), QStringLiteral("Rowguid")}};
}

ListStatement docHeader(const ListContext& cx) {
    const int t = cx.type;
    Params p;
    // Decides whether the server computes PayState and SumPay. Type 313 has them in the list
    // window; in the related window both come back null.
    const bool payment =
        related(cx) ? in(t, {310, 311, 330, 331, 332, 333}) : in(t, {310, 311, 313, 330, 331, 332, 333});
    // Unlike the text in doc01, this one ends after the kind condition, so whatever is appended
    // must bring its own " and ". For type 60, Zak is '=' when ZakExec gives 1 and '!' for any
    // other result, null included.
    QString sql =
        QStringLiteral("select h.Rowguid, h.VDCID, h.VDC, h.DocDate, h.Date_Up, h.DocNum, h.Closed, "
                       "h.Created, h.Updated, "
                       "h.TypeDoc, h.Rate, h.CURS, %1 as ValuteTitle, h.Flg, h.TypePay, %2 as Title_TypePay, "
                       "%3 as Comment, "
                       "h.DocSum, h.TypePrice, h.AgentID, h.ContragentID, h.MolID, dbo.ObjectTitle(1, "
                       "h.AgentID) as Title_Agent, "
                       "dbo.ObjectTitle(1, h.ContragentID) as Title_Contragent, dbo.ObjectTitle(1, h.MolID) "
                       "as Title_MOL, "
                       "%4 as PayState, h.ContractID, h.DocID, %5 as SmenaOrd, %6 as Zak, %7 as SumPay from "
                       "dbo.DocHeader h "
                       "where h.VDCID = %8::uuid")
            .arg(titleByCode("RATEMONEY", QStringLiteral("h.Rate")),
                 titleByCode("TYPEPAY", QStringLiteral("h.TypePay")), comment(QStringLiteral("h.Rowguid")),
                 payment ? QStringLiteral("dbo.DocState(h.Rowguid, localtimestamp)")
                         : QStringLiteral("null::text"),
                 in(t, {311, 331})
                     ? QStringLiteral("(select s.Ord from dbo.Doc350 s where s.Rowguid = h.ContractID)")
                     : QStringLiteral("null::integer"),
                 t == 60 ? QStringLiteral("case when dbo.ZakExec(h.Rowguid, null) = 1 then '=' else '!' end")
                         : QStringLiteral("null::text"),
                 payment ? QStringLiteral("dbo.DocPaySum(h.Rate, h.Rowguid)")
                         : QStringLiteral("null::numeric"),
                 p.add(Variant(cx.kindId)));
    // Types 313 and 330 called from a cash document of a counterparty: its documents still open at the
    // start of that document's month, whatever their date.
    const bool balances = !related(cx) && in(t, {313, 330}) && cx.callerTypeDoc == QLatin1String("13") &&
                          hasContr(cx) && cx.callerDocMonth.isValid();
    // This branch replaces the period, counterparty and master conditions; the kind condition
    // remains. A caller document of 17 May gives callerDocMonth 1 May, so the balance rows with
    // Date_Up of 1 May are read, and Un_2_ID names the documents to list. Type 330 needs a
    // positive Pul_C_E, type 313 a positive Pul_D_E. The column name is put into the text because
    // an identifier cannot be a parameter.
    if (balances) {
        sql += QStringLiteral(
                   " and h.Rowguid in (select s.Un_2_ID from dbo.UnSaldo s where s.Date_Up = %1::date "
                   "and s.Un_1_ID = %2::uuid and s.Un_2_ID is not null and s.%3 > 0)")
                   .arg(p.add(Variant::fromDate(cx.callerDocMonth)), p.add(cx.contrId),
                        t == 330 ? QStringLiteral("Pul_C_E") : QStringLiteral("Pul_D_E"));
    } else {
        sql += QStringLiteral(" and ") + period(QStringLiteral("h.DocDate"), cx, p);
        // The two windows differ here by type 931 alone. Types outside the lists, such as 60 or
        // 316, show the kind's documents of the period whatever the counterparty.
        const bool agentFilter = related(cx) ? in(t, {101, 102, 310, 333, 394, 931, 311, 331, 313, 330})
                                             : in(t, {101, 102, 310, 333, 394, 311, 331, 313, 330});
        if (agentFilter && hasContr(cx))
            sql += QStringLiteral(" and h.AgentID = %1::uuid").arg(p.add(cx.contrId));
        // Opened from a type 60 master, the window narrows these types to the documents that point
        // to that master through DocID. With another master type they are held by kind, period and
        // counterparty.
        if (related(cx) && in(t, {313, 330}) && cx.masterType == 60 && !cx.masterId.isBlank())
            sql += QStringLiteral(" and h.DocID = %1::uuid").arg(p.add(cx.masterId));
    }
    return {sql, p.values, {QStringLiteral("DocDate"), QStringLiteral("DocNum"), QStringLiteral("Rowguid")}};
}

ListStatement doc350(const ListContext& cx) {
    Params p;
    // The shift keeps no revenue or closing balance of its own.
    QString sql =
        QStringLiteral("select s.Rowguid, s.VDCID, s.DocDate, s.Closed, s.Created, s.Updated, s.ComputerID, "
                       "dbo.ObjectTitle(1, s.ComputerID) as Title_Terminal, s.TYPETERMINAL, s.TYPEDOC, %1 as "
                       "Title_TypeTerminal, "
                       "s.Ord, s.AgentID, dbo.ObjectTitle(1, s.AgentID) as Title_Agent, s.S_0, null::numeric "
                       "as Y_0, s.K_0, "
                       "s.I_0, null::numeric as E_0 from dbo.Doc350 s where ")
            .arg(titleByCode("TYPETERMINAL", QStringLiteral("s.TYPETERMINAL")));
    // The period is the whole filter: neither the kind nor the counterparty narrows the shifts.
    sql += period(QStringLiteral("s.DocDate"), cx, p);
    // The select has no DocNum, so terminal and shift number order the rows within a day, and
    // Rowguid settles ties.
    return {sql,
            p.values,
            {QStringLiteral("DocDate"), QStringLiteral("ComputerID"), QStringLiteral("Ord"),
             QStringLiteral("Rowguid")}};
}

// PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so the name is
// lowered first: DocHeader becomes "docheader". An inner quote is doubled and cannot end the
// identifier early.
QString quoted(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n.toLower() + QLatin1Char('"');
}

// Reads whatever columns the table has, but the table must have VDCID, DocDate, DocNum and Rowguid
// for the filter and the page order.
ListStatement other(const ListContext& cx) {
    Params p;
    QString sql = QStringLiteral("select H.* from dbo.%1 H where H.VDCID = %2::uuid and ")
                      .arg(quoted(cx.docTable), p.add(Variant(cx.kindId)));
    sql += period(QStringLiteral("H.DocDate"), cx, p);
    return {sql, p.values, {QStringLiteral("DocDate"), QStringLiteral("DocNum"), QStringLiteral("Rowguid")}};
}

using Cols = QList<ListColumn>;

ListColumn closed() {
    return {QStringLiteral("Closed"), QStringLiteral(" "), 30, AsIs};
}
ListColumn date(unsigned flags = Label) {
    return {QStringLiteral("DocDate"), QStringLiteral("Дата"), 90, flags};
}
ListColumn num(int width = 90, unsigned flags = Label | AsIs) {
    return {QStringLiteral("DocNum"), QStringLiteral("№"), width, flags};
}
ListColumn valute() {
    return {QStringLiteral("ValuteTitle"), QStringLiteral("Валюта"), 70, 0};
}
// The flags are added to Sum and Money and cannot take them away. A DocSum column without a footer
// total is built with col instead, as type 99 does.
ListColumn sum(int width = 90, const char* caption = "Сумма", unsigned flags = 0) {
    return {QStringLiteral("DocSum"), QString::fromUtf8(caption), width, Sum | Money | flags};
}
ListColumn note(int width = 150) {
    return {QStringLiteral("Comment"), QStringLiteral("Примечание"), width, 0};
}
// Captions go through fromUtf8 because they hold Cyrillic text; field names must stay plain Latin.
ListColumn col(const char* field, const char* caption, int width, unsigned flags = 0) {
    return {QString::fromLatin1(field), QString::fromUtf8(caption), width, flags};
}

// Gives the visible columns from left to right. An empty result is a signal, not an error: it
// sends the type to the generic statement. The switch goes by the borrowed type, so differences
// between types that share a set are tested on cx.type.
Cols typeColumns(const ListContext& cx) {
    const int t = listType(cx);
    const bool rel = related(cx);
    switch (t) {
    case 10:
        return {closed(),
                num(60, AsIs),
                date(0),
                col("Title_Action", "Хозяйственная операция", 200),
                col("Unit", "Д-т", 50),
                col("Title_Un_1", "Аналитика  д-та", 200),
                col("Cor", "К-т", 50),
                col("Title_Cor_1", "Аналитика  к-та", 200),
                valute(),
                sum(100),
                note()};
    case 13:
    case 23:
    case 51:
    case 52:
    case 53:
    case 54: {
        Cols c{closed(), num(60, AsIs), date(0)};
        // Related type 15 arrives here as 13 and is the one that drops the operation column.
        if (!(rel && cx.type == 15))
            c << col("Title_Action", "Хозяйственная операция", 200);
        c << col("Title_Cor_1", "От кого, кому или за что", 200) << col("Title_TypePay", "Форма расчета", 90)
          << col("DocState", "Состояние", 90) << valute() << col("Pul_D", "Приход", 100, Money)
          << col("Pul_C", "Расход", 100, Money | Sum) << note();
        return c;
    }
    case 60:
        return {closed(),
                date(),
                num(),
                col("Title_Agent", "Покупатель", 200),
                col("Title_Contragent", "Торговый агент", 200),
                col("Zak", "Статус", 90, Label),
                valute(),
                sum(),
                note()};
    case 99:
        return {num(60, AsIs), date(0), col("DocSum", "Прибыль", 100, Money),
                col("Sum_1", "Убыток", 100, Money)};
    case 100:
        return {closed(),
                num(60, AsIs),
                date(0),
                col("Title_Action", "Наименование счета", 250),
                col("Title_Un_1", "Аналитика", 250),
                sum(100),
                note()};
    case 101:
    case 102:
        return {closed(), date(), num(), col("Title_Agent", "Контрагент", 250), sum(130), note(250)};
    case 310:
    case 333:
    case 394: {
        Cols c{closed(), date(), num(), col("Title_Agent", "Поставщик", 200)};
        // The type before borrowing, since t is already 310 for related type 931. That type thus
        // gets the receiving warehouse column, type 333 gets the sending one, and type 394 has
        // neither in the related window.
        const int own = cx.type;
        if (own == 333)
            c << col("Title_Contragent", "Склад Отправитель", 200);
        else if (!(rel && own == 394))
            c << col("Title_Contragent", "Склад получатель", 200);
        // The currency comes before the payment type in the related window and after it in the
        // list window, hence the two opposite tests.
        if (rel)
            c << valute();
        c << col("Title_TypePay", "Тип", 90, Label);
        if (!rel)
            c << valute();
        c << col("PayState", "Опл.", 90, Label);
        // Type 394 is not among the payment types of docHeader, so SumPay would be null in every
        // row.
        if (own != 394)
            c << col("SumPay", "Погашено", 90, Sum | Money);
        c << sum() << note();
        return c;
    }
    case 311:
    case 331: {
        // The related window shows the currency after the payment state.
        Cols c{closed(),
               date(),
               num(),
               col("Title_Agent", "Покупатель", 200),
               col("SmenaOrd", "№ смены", 60, Label),
               col("Title_Contragent", "Кассир", 200),
               col("Title_TypePay", "Тип", 90, Label)};
        if (!rel)
            c << valute();
        c << col("PayState", "Опл.", 90, Label);
        if (rel)
            c << valute();
        c << col("SumPay", "Погашено", 90, Sum | Money) << sum() << note();
        return c;
    }
    case 312:
    case 323:
    case 325:
    case 326:
    case 328:
    case 329:
    case 392:
    case 393:
    case 395:
        return {closed(), date(), num(), col("Title_Agent", "Склад", 200), sum(120), note(250)};
    case 313:
    case 330:
        return {closed(),
                date(),
                num(),
                col("Title_Agent", "Покупатель", 200),
                col("Title_MOL", "ТоргАгент", 150, AsIs),
                col("Title_Contragent", "Склад отправитель", 200),
                col("Title_TypePay", "Тип", 90, Label),
                valute(),
                col("PayState", "Опл.", 90, Label),
                col("SumPay", "Погашено", 90, Sum | Money),
                sum(90, "Сумма", AsIs),
                note()};
    case 316:
    case 324:
        return {closed(),
                date(),
                num(),
                col("Title_Agent", "Склад отправитель", 200),
                col("Title_Contragent", "Склад получатель", 200),
                sum(),
                note()};
    case 350:
        return {closed(),
                date(),
                col("Title_Terminal", "Терминал", 120),
                col("Created", "Открытие", 160, Label),
                col("Ord", "№", 40, Label | AsIs),
                col("Title_Agent", "Кассир", 200),
                col("S_0", "Нач.ост.", 90, Money),
                col("Y_0", "Выручка", 100, Sum | Money),
                col("K_0", "Сдано", 100, Sum | Money),
                col("E_0", "Кон.ост.", 90, Money)};
    case 351:
    case 352:
    case 353: {
        // One layout serves three types; the caption of the Cor_1 column and that of the sum
        // follow the type.
        const char* cor = t == 351 ? "Клиент" : t == 352 ? "Сотрудник" : "Статья затрат";
        return {closed(),
                num(60, Label | AsIs),
                date(),
                col("Title_Un_1", "Кассир", 150, AsIs),
                col("SmenaOrd", "№ смены", 60, Label),
                col("Title_Cor_1", cor, t == 353 ? 1500 : 150),
                sum(100, t == 351 ? "Приход" : "Расход"),
                note()};
    }
    case 380:
        // Type 380 has a fixed set in the related window only; in the list window it reads the
        // generic list.
        if (rel)
            return {closed(), date(), num(), col("Title_Agent", "Торговый агент", 200), sum(), note()};
        return {};
    default:
        return {};
    }
}

} // namespace

// Spaces around the name and its case do not matter: " DocHeader " gives DocHeader. An empty or
// unknown name gives Other.
ListTable TableOf(const QString& docTable) {
    const QString t = docTable.trimmed().toUpper();
    if (t == QLatin1String("DOC01"))
        return ListTable::Doc01;
    if (t == QLatin1String("DOCHEADER"))
        return ListTable::DocHeader;
    if (t == QLatin1String("DOC350"))
        return ListTable::Doc350;
    return ListTable::Other;
}

// Tests the column set itself, so a new case in typeColumns is picked up here without a second
// list. The answer depends on the window too: type 14 is fixed in the related window and generic
// in the list window.
bool HasFixedList(const ListContext& cx) {
    return !typeColumns(cx).isEmpty();
}

QList<ListColumn> ListColumns(const ListContext& cx) {
    QList<ListColumn> c{{QStringLiteral("Rowguid"), QStringLiteral("Rowguid"), 100, Hidden},
                        {QStringLiteral("VdcID"), QStringLiteral("VdcID"), 100, Hidden}};
    return c + typeColumns(cx);
}

namespace {

ListStatement statement(const ListContext& cx) {
    // A type without a column set of its own reads every column of its table.
    if (!HasFixedList(cx) && cx.type != 350)
        return other(cx);
    // From here the table decides, not the type. A type with a column set but another table still
    // reads the generic statement, and its columns then find just the fields that table has.
    switch (TableOf(cx.docTable)) {
    case ListTable::Doc01:
        return doc01(cx);
    case ListTable::DocHeader:
        return docHeader(cx);
    case ListTable::Doc350:
        return doc350(cx);
    case ListTable::Other:
        break;
    }
    return other(cx);
}

} // namespace

ListStatement ListQuery(const ListContext& cx) {
    ListStatement s = statement(cx);
    // Set after the builder has run, so it holds whichever statement was chosen. The types differ
    // by window: 313 and 330 in the list, 316, 322 and 324 in the related one.
    s.toClipboard = related(cx) ? in(cx.type, {316, 322, 324}) : in(cx.type, {313, 330});
    return s;
}

} // namespace zelm::tolvane
