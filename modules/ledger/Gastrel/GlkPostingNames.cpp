/*
 * Builds the one statement that looks up names and keeps its rows in two hash tables, objects by
 * identifier and currencies by number. The tables are filled through addObject and addCurrency,
 * after which titles() makes each posting's texts from memory alone. Entries stay until clear() is
 * called, so names from an earlier load remain visible to a later one without it.
 */
#include "GlkPostingNames.h"

namespace zelm::gastrel {

// Doc is put together by concat, which skips nulls: number 5 of 3 March 2024 gives the title
// followed by " № 5 от 03.03.2024", and a missing title leaves the rest in place. When several
// RATEMONEY objects share a number, min() picks one code for it.
QString PostingNames::sql() {
    // Documents and shifts are looked for only under identifiers that are no object.
    return QStringLiteral(
        "with names as materialized (select i.id, o.RowGuid is not null as obj, o.Title, "
        "coalesce(o.ClassID = 'CONTRAGENT', false) as Agent, mo.Title as Measure "
        "from unnest($1::uuid[]) i(id) "
        "left join dbo.Object o on o.RowGuid = i.id "
        "left join dbo.VarRvl m on m.MasterID = i.id and m.FieldName = 'MEASURE' "
        "left join dbo.Object mo on mo.RowGuid = m.RVL) "
        "select n.id as ID, n.Title, n.Agent, n.Measure, case when not n.obj then (select concat(vo.Title, "
        "' № ', h.DocNum::text, ' от ', to_char(h.DocDate, 'DD.MM.YYYY')) from dbo.doc_header(n.id) h "
        "left join dbo.Object vo on vo.RowGuid = h.VdcID) end as Doc, case when not n.obj then "
        "(select left(z.Ord::text, 50) from dbo.Doc350 z where z.Rowguid = n.id) end as Shift, "
        "null::text as Currency from names n "
        "union all select null, min(m.MVL), false, null, null, null, r.Code::text from dbo.Object r "
        "join dbo.VarMvl m on m.MasterID = r.RowGuid and m.FieldName = 'VALUTECODE' "
        "where r.ClassID = 'RATEMONEY' group by r.Code::text");
}

void PostingNames::clear() {
    names_.clear();
    currencies_.clear();
}

void PostingNames::addObject(const QUuid& id, const QString& title, bool agent, const QString& measure,
                             const QString& doc, const QString& shift) {
    names_.insert(id, Name{title, measure, doc, shift, agent});
}

void PostingNames::addCurrency(const QString& number, const QString& code) {
    // A posting names its currency by the number whose text is the currency's code.
    bool ok = false;
    const int n = number.toInt(&ok);
    // Only the plain spelling of a number counts: "7" is kept under 7, while "007" converts to 7
    // but fails the comparison and is skipped.
    if (ok && QString::number(n) == number)
        currencies_.insert(n, code);
}

// Null and unknown identifiers both give a null QString, which stands for Null in PostingTitles.
QString PostingNames::title(const QUuid& id) const {
    if (id.isNull())
        return {};
    const auto it = names_.constFind(id);
    return it == names_.cend() ? QString() : it->title;
}

PostingTitles PostingNames::titles(const PostingKeys& keys, bool own) const {
    PostingTitles t;
    t.vdc = title(keys.vdc);
    t.un1 = title(keys.un1);
    t.cor1 = title(keys.cor1);
    t.chz = title(keys.chz);
    // A counterparty's second analytic is a document: its title when it names one, else none.
    const auto second = [&](const QUuid& first, const QUuid& id, QString& text, QString& measure) {
        // Leaving early keeps both the title and the measure null.
        if (id.isNull())
            return;
        const auto it = names_.constFind(id);
        if (it == names_.cend())
            return;
        const auto agent = names_.constFind(first);
        // The first analytic decides the form and the second supplies the text. Under a
        // counterparty an ordinary object therefore shows no title, as its doc is null, though its
        // measure is still set.
        text = own && agent != names_.cend() && agent->agent ? it->doc : it->title;
        measure = it->measure;
    };
    second(keys.un1, keys.un2, t.un2, t.unMeasure);
    second(keys.cor1, keys.cor2, t.cor2, t.corMeasure);
    if (!keys.qiv.isNull()) {
        if (own && (keys.typeDoc == 331 || keys.typeDoc == 311)) {
            const auto it = names_.constFind(keys.qiv);
            t.qiv = it == names_.cend() ? QString() : it->shift;
        } else {
            t.qiv = title(keys.qiv);
        }
    }
    // In the journal's form a posting without a currency is looked up as number 0, and an unknown
    // number gives a null text. In the other form a missing currency stays null.
    if (own)
        t.valute = currencies_.value(keys.valute.value_or(0));
    else if (keys.valute)
        t.valute = QString::number(*keys.valute);
    return t;
}

} // namespace zelm::gastrel
