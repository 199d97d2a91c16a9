/*
 * Gives the goods already in dbo.Object a parent group and a unit of measure, both picked from
 * their titles by regular expressions. The groups and units are inserted first because the next
 * two statements look them up by code.
 */
#include "DemoParts.h"

namespace zelm::generator {

namespace {

// Goods under groups by what they are, each with its unit of measure.
constexpr const char* goodsSql = R"sql(
insert into dbo.Object (ClassID, Code, Title) values
    ('GROUPGOODS', '1', 'Продукты'), ('GROUPGOODS', '2', 'Бытовая химия'), ('GROUPGOODS', '3', 'Канцтовары'),
    ('GROUPGOODS', '4', 'Хозтовары и стройматериалы'), ('GROUPGOODS', '5', 'Текстиль и посуда'),
    ('MEASURE', 'шт', 'Штука'), ('MEASURE', 'кг', 'Килограмм'), ('MEASURE', 'л', 'Литр'),
    ('MEASURE', 'уп', 'Упаковка');
update dbo.Object g set ParentID = dbo.ObjectID('GROUPGOODS', case
        when g.Title ~ '^(Мука|Сахар|Рис|Масло|Чай|Макароны|Гречка|Соль|Томатная|Фасоль|Вода|Сок|Печенье|Конфеты|Хлопковое)'
            then '1'
        when g.Title ~ '^(Мыло|Стиральный)' then '2'
        when g.Title ~ '^(Тетрадь|Ручка|Бумага)' then '3'
        when g.Title ~ '^(Лампа|Кабель|Цемент|Краска)' then '4'
        else '5' end)
 where g.ClassID = 'GOODS';
insert into dbo.VarRvl (MasterID, FieldName, RVL)
select g.RowGuid, 'MEASURE', dbo.ObjectID('MEASURE', case
        when g.Title ~ '[0-9] кг' then 'кг'
        when g.Title ~ '[0-9] л' then 'л'
        when g.Title ~ '[0-9] г' then 'уп'
        else 'шт' end)
  from dbo.Object g where g.ClassID = 'GOODS';
)sql";

} // namespace

// Titles that repeat with a number at the end still match, since the group patterns test the start
// of the title and the unit patterns any place in it: "Мука пшеничная, 50 кг 2" goes to group 1
// with unit кг.
bool fillDemoGoods(PGconn* conn, int year, int month, std::string* error) {
    return runDemoScript(conn, goodsSql, year, month, error);
}

} // namespace zelm::generator
