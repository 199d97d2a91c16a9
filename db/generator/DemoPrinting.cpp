/*
 * Fills the printing-house part of the demo: first the formats, colours, device and price type
 * with their attributes, then up to twelve orders staged in demo_orders and written as a header
 * and one row each. The dictionary objects come first because the order rows find them by code
 * through dbo.ObjectID. Orders dated after today leave the staging table before any document is
 * written.
 */
#include "DemoParts.h"

namespace zelm::generator {

namespace {

// $1 is the first day of the demo's last month. Orders of printing-house customers over three months,
// each with a row or two, not yet activated.
constexpr const char* printingSql = R"sql(
insert into dbo.Object (ClassID, Code, Title) values
    ('POLYFORMAT', 'A4', 'А4, 80 г/м2'), ('POLYFORMAT', 'A3', 'А3, 80 г/м2'),
    ('POLYCOLOR', '4+0', '4+0'), ('POLYCOLOR', '1+1', '1+1'),
    ('POLYDEVICE', 'GTO', 'Офсетная машина GTO'),
    ('PRICETYPE', '77', 'Типография');
insert into dbo.VarIvl (MasterID, FieldName, IVL)
select dbo.ObjectID('POLYFORMAT', f.code), a.name, a.value
  from (values ('A4', 210, 297), ('A3', 297, 420)) as f (code, w, h)
  cross join lateral (values ('DENSITY', 80), ('WIDTH', f.w), ('HEIGHT', f.h)) as a (name, value);
insert into dbo.VarIvl (MasterID, FieldName, IVL) values
    (dbo.ObjectID('POLYCOLOR', '4+0'), 'COLORFACE', 4),
    (dbo.ObjectID('POLYCOLOR', '1+1'), 'COLORFACE', 1), (dbo.ObjectID('POLYCOLOR', '1+1'), 'COLORBACK', 1),
    (dbo.ObjectID('PRICETYPE', '77'), 'PRICEROUND', 2);
insert into dbo.VarFvl (MasterID, FieldName, FVL) values
    (dbo.ObjectID('POLYDEVICE', 'GTO'), 'HOURCOUNT_1', 1000), (dbo.ObjectID('POLYDEVICE', 'GTO'), 'HOURPRICE', 400);

create temporary table demo_orders (n integer, day date, buyer uuid, stock uuid, product text, copies integer,
                                    format text, color text) on commit drop;
insert into demo_orders
select n, ($1::date - interval '2 months' + interval '1 day' * ((n * 9) % 85))::date,
       (select RowGuid from dbo.Object where ClassID = 'CONTRAGENT' and Code like 'B%' order by Code
         offset n % 10 limit 1),
       (select RowGuid from dbo.Object where ClassID = 'STOCK' order by Code limit 1),
       (array['Буклет', 'Визитки', 'Каталог продукции', 'Листовка', 'Бланк накладной', 'Календарь'])[n % 6 + 1],
       (array[500, 1000, 2000, 5000])[n % 4 + 1], (array['A4', 'A3'])[n % 2 + 1], (array['4+0', '1+1'])[n % 2 + 1]
  from generate_series(1, 12) n;
delete from demo_orders where day > current_date;

insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID, TypePrice, Sum_N, DocSum)
select dbo.ObjectID('VDC', '62'), 62, o.day, date_trunc('month', o.day), o.buyer, o.stock, '77', 0,
       o.copies * 1.5
  from demo_orders o order by o.day, o.n;

insert into dbo.DocPoly (MasterID, VDCID, Ord, Product, StockID, DeviceID, ColorID, FormatID, San, SanPaperIn,
                         SanPaper, Density, Price, WorkPul, Pul)
select h.Rowguid, h.VDCID, 1, o.product, o.stock, dbo.ObjectID('POLYDEVICE', 'GTO'),
       dbo.ObjectID('POLYCOLOR', o.color), dbo.ObjectID('POLYFORMAT', o.format), o.copies, 2, o.copies / 2 + 20,
       80, 1.5, o.copies * 1.5, o.copies * 1.5
  from demo_orders o
  join dbo.DocHeader h on h.TypeDoc = 62 and h.DocDate = o.day;
)sql";

} // namespace

// The rows find their header by type 62 and date alone, so no two orders may share a day. The
// offset (n * 9) % 85 keeps them apart for n from 1 to 12: 9, 18 and so on up to 81, then 5, 14
// and 23. A change to the number of orders needs the days to stay distinct.
bool fillDemoPrinting(PGconn* conn, int year, int month, std::string* error) {
    // Array subscripts in SQL start at 1, hence the + 1 after each modulo. Order 1 is 1000 copies
    // of "Визитки" on A3 in 1+1, for 1000 * 1.5 = 1500, with 1000 / 2 + 20 = 520 in SanPaper.
    // Format and colour use the same index, so A4 goes with 4+0.
    return runDemoScript(conn, printingSql, year, month, error);
}

} // namespace zelm::generator
