/*
 * Builds the column lists for the journal grid as plain data, keeping no state between calls.
 * TypeColumns sends types 70 to 79 and 350 to builders of their own, then tries the accounting
 * builder and, if that returns an empty list, the goods builder. An empty list is thus a signal as
 * well as a result: the builder does not know the type. Builders append in list order, and a few
 * of them then move a column by its index, so the first entries must keep their places. Field
 * names correspond, apart from letter case, to the columns selected by the statements in
 * JournalSql.
 */
#include "JournalColumns.h"

#include <initializer_list>

namespace zelm::tavrel {

namespace {

using C = JournalColumn;
// The caption is a single space, so the header looks blank. Builders copy this constant to the
// head of their lists; types 70 and 99 and the postings go without it.
const JournalColumn closedColumn{QStringLiteral("Closed"), QStringLiteral(" "), 30, 0};

// The flags passed replace the default Label and are not added to it: num(60) gives a label,
// num(60, 0) an ordinary column.
JournalColumn num(int width, unsigned flags = Label) {
    return {QStringLiteral("DocNum"), QStringLiteral("№"), width, flags};
}
JournalColumn date(int width, unsigned flags = Label) {
    return {QStringLiteral("DocDate"), QStringLiteral("Дата"), width, flags};
}
// Unlike the number and the date, a comment is no label unless the caller asks for it.
JournalColumn comment(int width, unsigned flags = 0) {
    return {QStringLiteral("Comment"), QStringLiteral("Примечание"), width, flags};
}
// Money is added to whatever flags come in, while Sum is just the default. With no flags given the
// result is 2 | 4 = 6; with 0 it is 2, a money cell without a footer total. The field name must be
// Latin-1 text, so captions come as QString.
JournalColumn money(const char* field, const QString& caption, int width, unsigned flags = Sum) {
    return {QString::fromLatin1(field), caption, width, Money | flags};
}
JournalColumn valute() {
    return {QStringLiteral("Valute"), QStringLiteral("Валюта"), 80, 0};
}

bool in(int type, std::initializer_list<int> types) {
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

// Call it after the other columns are appended, so that the database name stands last.
void addBase(QList<JournalColumn>& list, const ColumnContext& context) {
    if (context.showBaseName)
        list.append({QStringLiteral("BaseName"), QStringLiteral("База"), 70, 0});
}

// Returns an empty list for a type outside its branches, and TypeColumns then goes on to the goods
// builder. A type handled both here and there would get its columns from here.
QList<JournalColumn> accountingColumns(int type, const ColumnContext& cx) {
    QList<JournalColumn> l{closedColumn};
    if (type == 10) {
        l << num(60) << date(90, 0) << C{"Title_Action", "Хозяйственная операция", 200}
          << C{"Unit", "Дебет", 100, Label} << C{"Title_Un_1", "Аналитика  д-та", 200}
          << C{"Cor", "Кредит", 100, Label} << C{"Title_Cor_1", "Аналитика  к-та", 200}
          << C{"DocSum", "Сумма", 100, Sum} << comment(150);
        addBase(l, cx);
    } else if (in(type, {13, 14, 15, 16, 23})) {
        l << num(60) << date(90);
        // Type 15 is the one in this group without an operation column, and type 13 alone adds the
        // sales agent.
        if (type != 15)
            l << C{"Title_Action", "Хозяйственная операция", 200};
        l << C{"Title_Cor_1", type == 16 ? "Поставщик" : "От кого, кому или за что", 200};
        if (type == 13)
            l << C{"Title_TorgAgent", "Торговый агент", 200};
        l << C{"Title_TypePay", "Форма расчета", 90} << C{"DocState", "Состояние", 90};
        if (cx.multiCurrency)
            l << valute();
        // How these two fill depends on doc01: types 13 and 23 use one or the other by the
        // direction of the money, 16 fills Pul_D, 14 fills Pul_C, and 15 leaves both null.
        l << C{"Pul_D", "Приход", 100, Sum} << C{"Pul_C", "Расход", 100, Sum} << comment(150);
        addBase(l, cx);
    } else if (type == 17) {
        // Title_TypePay carries the shop operation here: doc01 takes its text from the
        // shopOperations names of the load context.
        l << num(60) << date(90) << C{"Title_TypePay", "Операция", 200}
          << C{"Title_Cor_1", "Контробъект", 200} << C{"Title_Un_1", "Магазин", 200};
        if (cx.multiCurrency)
            l << valute();
        l << C{"DocSum", "Сумма", 100, Sum} << comment(150);
        addBase(l, cx);
    } else if (in(type, {51, 52, 53})) {
        // These payroll documents, like type 54 below, get no database name column even when
        // showBaseName is on.
        l << date(100) << num(60) << C{"Date_Up", "Учетный месяц", 120} << C{"Date_Rp", "Месяц зарплаты", 120}
          << C{"Title_Un_1", "Подразделение", 200} << C{"DocSum", "Сумма", 100, Sum} << comment(150);
    } else if (type == 54) {
        l << num(60) << date(100) << C{"Title_Action", "Удержание", 250}
          << C{"Date_Rp", "Месяц зарплаты", 100, Label} << C{"Title_Cor_1", "Получатель удрежание", 300}
          << C{"DocSum", "Сумма", 100, Sum} << comment(200);
    } else if (type == 61) {
        l << date(100) << num(90) << C{"Title_Un_1", "Склад", 300} << C{"San", "Количество", 100, Sum}
          << C{"DocSum", "Сумма", 100, Sum} << comment(150);
        addBase(l, cx);
    } else if (in(type, {91, 100, 315})) {
        l << num(60) << date(90) << C{"Title_TypePay", "Тип остатка", 150} << C{"Title_Action", "Счет", 250}
          << C{"Title_Un_1", "Аналитика", 250};
        // Type 100 shows debit and credit totals, which doc01 sums from the document's UnAct rows;
        // 91 and 315 show the document's own sum.
        if (type == 100)
            l << C{"DBT", "Д-т", 100, Sum} << C{"CRT", "К-т", 100, Sum};
        else
            l << C{"DocSum", "Сумма", 100, Sum};
        l << comment(150);
        addBase(l, cx);
    } else if (type == 99) {
        // Assignment replaces the list begun above, so the closed column drops out, and number and
        // date lose their Label flag.
        l = {num(60, 0),
             date(90, 0),
             C{"Pul_20", "Прямые расходы", 170},
             C{"Pul_25", "Производственные расходы", 170},
             C{"Pul_26", "Хозяйственные расходы", 170},
             C{"Pul_44", "Расходы на продажу", 170}};
        addBase(l, cx);
    } else if (in(type, {351, 352, 353})) {
        // The three types share fields and differ in captions: 351 is money received from a
        // client, 352 money handed to a recipient, 353 money spent on a cost item.
        l << num(60) << date(90) << C{"Title_Un_1", "Кассир", 250} << C{"SmenaOrd", "№ смены", 60, Label}
          << C{"Title_Cor_1",
               type == 351   ? "Клиент"
               : type == 352 ? "Получатель денег"
                             : "Статья затрат",
               250}
          << C{"DocSum", type == 351 ? "Приход" : "Расход", 100, Sum} << comment(150);
        addBase(l, cx);
    } else {
        // Must be an explicit empty list: l already holds the closed column, and returning it
        // would make an unknown type look known and keep the goods builder from being tried.
        return {};
    }
    return l;
}

// Type 70 lists employees' pay for a month and has a layout of its own. TypeColumns passes in just
// 70 to 79, so the last branch covers 73, 74, 75, 77, 78 and 79.
QList<JournalColumn> payrollColumns(int type) {
    if (type == 70)
        return {C{"Pvv", " ", 30, 0},
                C{"Date_Up", "Месяц", 90},
                C{"Title_Department", "Отдел", 150},
                C{"PersonCode", "Код", 90},
                C{"Title_Person", "Фамилия И.О.", 200},
                C{"Salary", "Зарплата", 90},
                C{"Wdn", "Дни", 50},
                C{"Wcm", "Часы", 50},
                C{"Snu_90", "Начислено", 90},
                C{"Snu_91", "Удержано", 90},
                C{"Snu_92", "К выдачи", 90},
                C{"Snu_Avans", "Аванс", 90},
                C{"Snu_Salary", "Выдано", 90}};
    QList<JournalColumn> l{closedColumn, C{"Date_Rp", "Расч. мес.", 90}, num(60, 0)};
    // Types 71, 72 and 76 describe a department by code and title; the others describe a person,
    // with the start, end and number of days.
    if (in(type, {71, 72, 76}))
        l << date(90, 0) << C{"Department", "Код", 120} << C{"Title_Department", "Подразделение", 250};
    else
        l << C{"Title_Department", "Подразделение", 250} << C{"Contragent", "Таб.№", 90}
          << C{"Title_Contragent", "Фамилия И.О.", 250} << C{"DateStart", "Начало", 90}
          << C{"DateEnd", "Окончание", 90} << C{"DocCount", "Дни", 90};
    l << C{"SNU", "Сумма", 90};
    return l;
}

// Zero blanks out empty amounts. Revenue, handed-over cash and correction also total in the footer
// (4 | 8 = 12), while the opening and closing balances do not, as adding balances of successive
// shifts has no meaning.
QList<JournalColumn> shiftColumns(const ColumnContext& cx) {
    QList<JournalColumn> l{closedColumn,
                           date(90),
                           C{"Title_Terminal", "Терминал", 120},
                           C{"Created", "Открытие", 160, Label},
                           C{"Ord", "№", 40, Label},
                           C{"Title_Agent", "Кассир", 200},
                           C{"S_Kassa", "Нач.ост.", 90, Zero},
                           C{"SumCard", "Карта", 100, Zero},
                           C{"Y_0", "Выручка", 100, Sum | Zero},
                           C{"K_0", "Сдано", 100, Sum | Zero},
                           C{"I_0", "Коррекция", 120, Sum | Zero},
                           C{"E_0", "Кон.ост.", 90, Zero}};
    addBase(l, cx);
    return l;
}

QList<JournalColumn> goodsColumns(int type, const ColumnContext& cx) {
    // Closed, date and number take indexes 0, 1 and 2. The moves to index 2 further down rely on
    // this start.
    QList<JournalColumn> l{closedColumn, date(90), num(90)};
    const C typePay{"Title_TypePay", "Тип", 90, Label};
    const C payState{"PayState", "Опл.", 90, Label};
    const C typePrice{"Title_TypePrice", "Цена", 150};
    const C docSum = money("DocSum", QStringLiteral("Сумма"), 90);
    if (in(type, {60, 62})) {
        l << C{"Title_Agent", "Покупатель", 200};
        if (type == 60)
            l << C{"Title_Mol", "Торговый агент", 200} << C{"Zak", "Статус", 90, Label};
        l << C{"Title_Contragent", " Склад", 200} << docSum << money("Sum_1", QStringLiteral("Оплачено"), 90);
        if (type == 62)
            l << C{"Title_State", "Состояние", 90, Label};
        l << comment(200);
    } else if (in(type, {310, 333, 394, 931})) {
        // The second party depends on the type: the sending warehouse for 333, none for 394, the
        // receiving warehouse for 310 and 931.
        l << C{"Title_Agent", "Поставщик", 200};
        if (type == 333)
            l << C{"Title_Contragent", "Склад Отправитель", 200, 0};
        else if (type != 394)
            l << C{"Title_Contragent", "Склад получатель", 200, 0};
        if (in(type, {310, 333})) {
            l << typePay << payState;
            if (cx.multiCurrency)
                l << valute();
        }
        l << typePrice << docSum << comment(150);
    } else if (in(type, {311, 331})) {
        // Sum_1 is passed 0 flags, so it alone among the money columns here has no footer total.
        l << C{"Title_Terminal", "Теринал", 130} << C{"SmenaOrd", "№ смены", 80, Label}
          << C{"Title_Contragent", "Кассир", 200} << C{"Title_MOL", "Исполнитель", 200}
          << C{"Title_Agent", "Покупатель", 200} << typePay << payState << typePrice
          << C{"Card", "Дисконтная карта", 100, Label} << money("Sum_S", QStringLiteral("Скидка"), 60)
          << money("Sum_N", QStringLiteral("Наценка"), 70) << money("Sum_D", QStringLiteral("Услуги"), 60)
          << money("Sum_P", QStringLiteral("Прочие"), 60)
          << money("Sum_1", QStringLiteral("Сумма оплаты"), 90, 0) << docSum
          << money("Sum_3", QStringLiteral("Оплата картой"), 90)
          << money("Sum_2", QStringLiteral("Оплата баллами"), 90) << comment(150);
    } else if (in(type, {312, 318, 323, 325, 326, 328, 329, 392, 393, 395})) {
        l << C{"Title_Agent", "Склад", 200} << typePrice;
        if (type != 392)
            l << money("DocSum", QStringLiteral("Сумма"), 120);
        l << comment(250);
    } else if (in(type, {313, 330, 391})) {
        // Two columns are appended to three, so the contract number lands at index 3, which is
        // size 5 minus 2. Appending more before the move would shift the wrong column.
        l << C{"ContractNum", "№ договора", 90, Label} << C{"Title_Agent", "Покупатель", 200};
        // The contract number stands after the date, before the document number.
        l.move(l.size() - 2, 2);
        if (type != 391)
            l << C{"Region", "Район", 150};
        l << C{"Title_Contragent", type == 313 ? "Склад" : "Склад отправитель", 200};
        if (type != 391 && cx.torgAgent)
            l << C{"Title_MOL", "Торговый агент", 200};
        if (type != 313)
            l << typePay << payState << money("DocPaySum", QStringLiteral("Погашено"), 90);
        if (cx.multiCurrency)
            l << valute();
        l << typePrice;
        if (type != 313)
            l << C{"Card", "Дисконтная карта", 100, Label | Hidden};
        // The first entry names the tuple type and the others convert to it. Captions are
        // Cyrillic, hence fromUtf8 and not Latin-1. The flags come to 2 | 4 | 32 = 38.
        for (auto [f, c, w] : {std::tuple{"Sum_S", "Скидка", 60},
                               {"Sum_N", "Наценка", 70},
                               {"Sum_D", "Услуги", 60},
                               {"Sum_P", "Прочие", 60}})
            l << money(f, QString::fromUtf8(c), w, Sum | Hidden);
        // The comment gives way to the database name: it is hidden when that column is shown.
        l << docSum << comment(150, cx.showBaseName ? Hidden : 0u);
    } else if (in(type, {316, 317, 324})) {
        l << C{"Title_Agent", "Склад отправитель", 200} << C{"Title_Contragent", "Склад получатель", 200}
          << typePrice << docSum << comment(150);
    } else if (in(type, {334, 335})) {
        // One column is appended to three, so here the contract number is the last entry, index 3,
        // and moves to index 2 ahead of the document number.
        l << C{"ContractNum", "№ договора", 90, Label};
        l.move(l.size() - 1, 2);
        l << C{"Title_Agent", "Покупатель", 200}
          << C{"Title_Contragent", type == 334 ? "Склад отправитель" : "Склад", 200} << typePay << payState;
        if (cx.multiCurrency)
            l << valute();
        l << typePrice << docSum << comment(150);
    } else if (type == 396) {
        l << C{"Title_Agent", "Клиент", 200} << comment(250);
    } else {
        // Types no builder knows end here, so the caller of TypeColumns receives an empty list.
        return {};
    }
    addBase(l, cx);
    return l;
}

} // namespace

// Table names are compared without regard to case. The key column is hidden and kept out of
// customisation (32 + 64 = 96); the mark column is hidden but carries no NoCustomize.
QList<JournalColumn> CommonColumns(const QString& table) {
    QList<JournalColumn> l{{QStringLiteral("Rowguid"), QStringLiteral("Rowguid"), 100, Hidden | NoCustomize}};
    if (table.compare(QLatin1String("Doc01"), Qt::CaseInsensitive) == 0 ||
        table.compare(QLatin1String("DocHeader"), Qt::CaseInsensitive) == 0)
        l.append({QStringLiteral("Color"), QStringLiteral("Метка"), 70, Label | Hidden});
    return l;
}

// Type 10 stops at the accounting list; 313 gets an empty one there and takes the goods list; a
// type such as 5 gets an empty list from both.
QList<JournalColumn> TypeColumns(int type, const ColumnContext& context) {
    if (in(type, {70, 71, 72, 73, 74, 75, 76, 77, 78, 79}))
        return payrollColumns(type);
    if (type == 350)
        return shiftColumns(context);
    if (QList<JournalColumn> l = accountingColumns(type, context); !l.isEmpty())
        return l;
    return goodsColumns(type, context);
}

// There is no closed column, since the UnAct statement selects no such field.
QList<JournalColumn> PostingColumns(const ColumnContext& context) {
    // Each entry shows as its two rows, so the account columns read as account and counter-account.
    QList<JournalColumn> l{num(60),
                           date(90),
                           C{"Unit", "Счет", 90, Label},
                           C{"Title_Un_1", "Аналитика  д-та", 200},
                           C{"Cor", "Кор.счет", 90, Label},
                           C{"Title_Cor_1", "Аналитика  к-та", 200},
                           C{"Pul_D_A", "Сумма дебета", 100, Sum},
                           C{"Pul_C_A", "Сумма кредита", 100, Sum}};
    addBase(l, context);
    return l;
}

// Brings its own hidden key column, unlike TypeColumns, so putting CommonColumns in front would
// list Rowguid twice.
QList<JournalColumn> PersonMoveColumns() {
    return {{QStringLiteral("Rowguid"), QStringLiteral("Rowguid"), 100, Hidden | NoCustomize},
            C{"DateStart", "Дата", 90},
            C{"Title_Person", "Фамилия", 200},
            C{"Title_Department", "Подразделение", 200},
            C{"Title_Position", "Должность", 200},
            C{"Title_TypeSalary", "Тип оплаты", 100},
            C{"Stawka", "Ставка", 60},
            C{"Salary", "Оклад", 90}};
}

} // namespace zelm::tavrel
