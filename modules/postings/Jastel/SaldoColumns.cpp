/*
 * Builds the column layouts of the lines grid and the query text for choosing accounts. Each
 * layout is a list of SaldoColumn values that start in col and pass through small helpers, which
 * take a column by value, change a property or two and return it. The calls can therefore nest in
 * either order, unless two of them set the same property. saldoColumns picks the list by balance
 * type, and accountsWhere completes a fixed select with the caller's condition.
 */
#include "SaldoColumns.h"

namespace zelm::jastel {

namespace {

const QString price = QStringLiteral("########0.00##");
const QString money = QStringLiteral("########0.00");

SaldoColumn col(const char* field, const char* title, int width) {
    SaldoColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    return c;
}
// Sets sortable as well as the button, so a button column gets a sorting title unless the third
// argument is false.
SaldoColumn button(SaldoColumn c, ColumnButton b, bool sortable = true) {
    c.button = b;
    c.sortable = sortable;
    return c;
}
SaldoColumn readOnly(SaldoColumn c) {
    c.readOnly = true;
    return c;
}
SaldoColumn sum(SaldoColumn c) {
    c.sum = true;
    return c;
}
SaldoColumn fmt(SaldoColumn c, const QString& format) {
    c.format = format;
    return c;
}
SaldoColumn untranslated(SaldoColumn c) {
    c.translated = false;
    return c;
}
SaldoColumn sortable(SaldoColumn c) {
    c.sortable = true;
    return c;
}

} // namespace

QVector<SaldoColumn> saldoColumns(int typePay) {
    // Shared by types 3, 4 and the default. The " / " in the titles makes SetGrid place both
    // columns under one band.
    const SaldoColumn debit = sum(fmt(col("Pul_D_A", "Остаток / Дебет", 90), money));
    const SaldoColumn credit = sum(fmt(col("Pul_C_A", "Остаток / Кредит", 90), money));
    switch (typePay) {
    case 1:
        return {untranslated(button(col("Un_2", "Код", 150), ColumnButton::Analytic2)),
                sortable(col("Title_Un_2", "Наименование", 250)),
                readOnly(col("Title_Measure", "Ед.изм.", 70)),
                untranslated(button(col("Un_3", "№", 50), ColumnButton::Analytic3)),
                fmt(col("Price", "Цена", 90), price),
                sum(col("San_D_A", "К-во", 90)),
                sum(fmt(col("Pul_D_A", "Сумма", 90), money)),
                sum(fmt(readOnly(col("Sum_D", "Сумма остатка", 90)), money))};
    case 2:
        // None with sortable false equals the struct's defaults, so this column has neither a
        // picker nor a sorting title.
        return {button(col("Unit", "Счет", 90), ColumnButton::None, false),
                button(col("Un_2", "Код", 150), ColumnButton::Analytic2),
                sortable(col("Title_Un_2", "Наименование", 250)),
                readOnly(col("Title_Measure", "Ед.изм.", 70)),
                button(col("BarCode", "Инв.№", 150), ColumnButton::InventoryNumber),
                button(col("Title_Qiv", "Расположение", 150), ColumnButton::Location),
                fmt(col("Price", "Стоимость", 90), price),
                button(col("DateAction", "Дата ввода", 120), ColumnButton::Date, false),
                sum(readOnly(col("San_D_A", "К-во", 50))),
                sum(readOnly(fmt(col("Pul_D_A", "Сумма", 90), money))),
                sum(fmt(col("Price_1", "Износ", 90), money))};
    case 3:
        return {button(col("Unit", "Счет", 50), ColumnButton::Account),
                button(col("Un_1", "Код", 150), ColumnButton::Analytic1),
                readOnly(col("Title_Un_1", "Контрагент", 400)), debit, credit};
    case 4:
        return {button(col("Un_1", "Код", 150), ColumnButton::Person),
                readOnly(col("Title_Un_1", "Сотрудник", 400)), debit, credit};
    // Also serves type 0, which typePay() gives when no document is loaded.
    default: {
        // Built apart from the list because section is set directly; SetGrid then looks this title
        // up in that section instead of the document's.
        SaldoColumn measure = readOnly(col("Title_Measure", "Ед.изм.", 50));
        measure.section = QStringLiteral("Ввод остатков");
        return {button(col("Unit", "Счет", 50), ColumnButton::Account),
                untranslated(button(col("Un_1", "Ан.1", 50), ColumnButton::Analytic1)),
                readOnly(col("Title_Un_1", "Наименование", 150)),
                untranslated(button(col("Un_2", "Ан.2", 50), ColumnButton::Analytic2)),
                readOnly(col("Title_Un_2", "Наименование", 150)),
                readOnly(button(col("Un_3", "Ан.3", 50), ColumnButton::Analytic3)),
                measure,
                fmt(col("Price", "Цена", 90), price),
                col("San_D_A", "К-во", 90),
                debit,
                credit};
    }
    }
}

// The condition becomes part of the statement text, so it must be a complete SQL expression; an
// empty one would leave a dangling "and".
QString accountsWhere(const QString& condition) {
    return QStringLiteral(
               "select O.RowGuid, O.ParentID, O.ParentCode::text as ParentCode, O.ClassID::text as ClassID, "
               "O.Code::text as Code, O.Title from dbo.Object O where O.ClassID = 'ACCOUNT' and ") +
           condition;
}

} // namespace zelm::jastel
