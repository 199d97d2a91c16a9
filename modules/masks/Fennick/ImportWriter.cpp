#include "ImportWriter.h"

#include "platform/db/Dataset.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetValues.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace zelm::fennick {

namespace {

double number(const ImportRow& row, const QString& key) {
    double v = 0;
    readNumber(row.value(key), &v);
    return v;
}

Variant textOrNull(const QString& text) {
    return text.isEmpty() ? Variant() : Variant(text);
}

// An array literal of texts for a text[] parameter; the empty text goes as NULL.
QString textArray(const QStringList& items) {
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out += u',';
        if (items[i].isEmpty()) {
            out += QStringLiteral("NULL");
            continue;
        }
        QString item = items[i];
        item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        out += u'"' + item + u'"';
    }
    return out + u'}';
}

} // namespace

ImportWriter::ImportWriter(db::Connection& connection, ImportTarget target, db::Dataset* Q_Doc)
    : Q_Var(connection), Q_ADD(connection), target_(std::move(target)), Q_Doc_(Q_Doc) {}

void ImportWriter::run(db::Query& q) {
    if (!q.exec())
        throw db::DbException(q.lastError());
}

Variant ImportWriter::scalar(const QString& sql, std::vector<Variant> params) {
    Q_ADD.setSql(sql);
    Q_ADD.setParams(std::move(params));
    if (!Q_ADD.open())
        throw db::DbException(Q_ADD.lastError());
    const Variant v = Q_ADD.rowCount() ? Q_ADD.value(0) : Variant();
    Q_ADD.close();
    return v;
}

// The goods codes among those given that name no goods, asked in one statement.
QSet<QString> ImportWriter::missingGoods(const QList<ImportRow>& rows) {
    QStringList codes;
    for (const ImportRow& row : rows)
        if (row.has(QStringLiteral("code")) && !row.has(QStringLiteral("title")))
            codes.append(row.value(QStringLiteral("code")));
    QSet<QString> missing;
    if (codes.isEmpty())
        return missing;
    Q_ADD.setSql(
        QStringLiteral("select c from unnest($1::text[]) c where not exists (select 1 from dbo.Object o "
                       "where o.ClassID = 'GOODS' and o.Code = c::citext)"));
    Q_ADD.setParams({Variant(textArray(codes))});
    if (!Q_ADD.open())
        throw db::DbException(Q_ADD.lastError());
    for (bool more = Q_ADD.first(); more && !Q_ADD.eof(); more = Q_ADD.next())
        missing.insert(Q_ADD.value(0).toString());
    Q_ADD.close();
    return missing;
}

QList<ImportProblem> ImportWriter::check(const QList<ImportRow>& rows) {
    QList<ImportProblem> problems;
    const QSet<QString> missing = target_.mode == ImportMode::Document ? missingGoods(rows) : QSet<QString>();
    for (const ImportRow& row : rows) {
        ImportReason reason = checkRow(row);
        if (reason.isEmpty() && row.has(QStringLiteral("photo")))
            reason = checkPhoto(row.value(QStringLiteral("photo")));
        if (reason.isEmpty() && target_.mode == ImportMode::Class && !row.has(QStringLiteral("title")))
            reason = {QStringLiteral("нет наименования"), QString()};
        if (reason.isEmpty() && target_.mode == ImportMode::Document) {
            const QString code = row.value(QStringLiteral("code"));
            if (code.isEmpty() && !row.has(QStringLiteral("title")))
                reason = {QStringLiteral("нет ни кода, ни наименования"), QString()};
            else if (!code.isEmpty() && !row.has(QStringLiteral("title")) && missing.contains(code))
                reason = {QStringLiteral("нет товара с кодом «%1»"), code};
        }
        if (reason.isEmpty() && target_.mode == ImportMode::OpeningBalance) {
            const QString account = row.value(QStringLiteral("account"));
            const Variant id = account.isEmpty() ? Variant() : objectId(QStringLiteral("ACCOUNT"), account);
            if (account.isEmpty())
                reason = {QStringLiteral("нет счёта"), QString()};
            else if (id.isBlank())
                reason = {QStringLiteral("нет счёта с кодом «%1»"), account};
            else if (GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), id) == 0)
                reason = {QStringLiteral("у счёта «%1» нет аналитики"), account};
            else if (GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), id) > 1) {
                const QString stock = row.value(QStringLiteral("stock"));
                if (GetMskCode(Q_Var, Variant("ACCOUNTAGENT"), id, Variant(2)).toUpper() != u"GOODS")
                    reason = {QStringLiteral("вторая аналитика счёта «%1» — не товары"), account};
                else if (stock.isEmpty())
                    reason = {QStringLiteral("нет склада"), QString()};
                else if (objectId(QStringLiteral("STOCK"), stock).isBlank())
                    reason = {QStringLiteral("нет склада с кодом «%1»"), stock};
                else if (!row.has(QStringLiteral("title")) && !row.has(QStringLiteral("code")))
                    reason = {QStringLiteral("нет ни кода, ни наименования"), QString()};
                else if (!row.has(QStringLiteral("title")) &&
                         objectId(QStringLiteral("GOODS"), row.value(QStringLiteral("code"))).isBlank())
                    reason = {QStringLiteral("нет товара с кодом «%1»"), row.value(QStringLiteral("code"))};
            }
        }
        if (!reason.isEmpty())
            problems.append({row.line, reason});
    }
    return problems;
}

// A photo is a picture file the user can read: what SavePicFile stores.
ImportReason ImportWriter::checkPhoto(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return {QStringLiteral("файл фото «%1» не найден"), file};
    for (const char* ext : {".ico", ".jpg", ".png", ".bmp"})
        if (file.contains(QLatin1String(ext)))
            return {};
    return {QStringLiteral("файл «%1» — не картинка (.ico, .jpg, .png, .bmp)"), file};
}

void ImportWriter::attachPhoto(const Variant& object, const ImportRow& row) {
    if (row.has(QStringLiteral("photo")))
        SavePicFile(Q_Var, row.value(QStringLiteral("photo")), object);
}

Variant ImportWriter::objectId(const QString& cls, const QString& code) {
    return scalar(
        QStringLiteral("select RowGuid from dbo.Object where ClassID = $1::citext and Code = $2::citext"),
        {Variant(cls), Variant(code)});
}

QString ImportWriter::resolveCodeByTitle(const QString& cls, const QString& title, const QString& model) {
    const bool byModel = cls == u"GOODS" && !model.isEmpty();
    const Variant found =
        scalar(QStringLiteral("select Code::text from dbo.Object where ClassID = $1::citext "
                              "and left(Title, 200) = left($2::text, 200) %1 order by Code limit 1")
                   .arg(byModel ? QStringLiteral("and dbo.GetMvl(RowGuid, 'MODEL') = $3::text") : QString()),
               byModel ? std::vector<Variant>{Variant(cls), Variant(title), Variant(model)}
                       : std::vector<Variant>{Variant(cls), Variant(title)});
    if (!found.isBlank())
        return found.toString();
    return scalar(QStringLiteral("select dbo.NewCode($1::text)::text"), {Variant(cls)}).toString();
}

Variant ImportWriter::newObject(const QString& cls, const QString& code, const QString& title) {
    const QString c =
        code.isEmpty()
            ? scalar(QStringLiteral("select dbo.NewCode($1::text)::text"), {Variant(cls)}).toString()
            : code;
    return scalar(
        QStringLiteral("insert into dbo.Object (ClassID, Code, Title, ValidFrom) "
                       "values ($1::text, $2::text, $3::text, date '1991-10-27') returning RowGuid"),
        {Variant(cls), Variant(c), textOrNull(title)});
}

Variant ImportWriter::findOrCreateByTitle(const QString& cls, const QString& title) {
    const Variant found =
        scalar(QStringLiteral("select RowGuid from dbo.Object where ClassID = $1::citext "
                              "and left(Title, 200) = left($2::text, 200) order by Code limit 1"),
               {Variant(cls), Variant(title)});
    return found.isBlank() ? newObject(cls, QString(), title) : found;
}

void ImportWriter::reference(const Variant& owner, const char* field, const char* cls, const QString& title) {
    if (title.isEmpty())
        return;
    const Variant id = findOrCreateByTitle(QString::fromLatin1(cls), title);
    if (!id.isBlank())
        WriteRvl(Q_Var, owner, Variant(QString::fromLatin1(field)), id);
}

void ImportWriter::writeGoodsExtras(const Variant& goods, const ImportRow& row) {
    if (row.has(QStringLiteral("model")))
        WriteMvl(Q_Var, goods, Variant("MODEL"), Variant(row.value(QStringLiteral("model"))));
    for (const QString& piece : row.value(QStringLiteral("related")).split(u',', Qt::SkipEmptyParts)) {
        Q_Var.setSql(QStringLiteral("insert into dbo.AsoBC (GoodsID, BarCode) values ($1::uuid, $2::text) "
                                    "on conflict do nothing"));
        Q_Var.setParams({goods, Variant(piece.trimmed())});
        run(Q_Var);
    }
    reference(goods, "PRODUCER", "COMPANYPRODUCER", row.value(QStringLiteral("producer")));
    reference(goods, "MEASURE", "MEASURE", row.value(QStringLiteral("measure")));
    if (row.has(QStringLiteral("box")))
        WriteFvl(Q_Var, goods, Variant("BLOCKCOUNT"), number(row, QStringLiteral("box")));
    if (row.has(QStringLiteral("pack")))
        WriteFvl(Q_Var, goods, Variant("VOLUME"), number(row, QStringLiteral("pack")));
    reference(goods, "GROUP", "GROUPGOODS", row.value(QStringLiteral("group")));
}

bool ImportWriter::write(const ImportRow& row) {
    switch (target_.mode) {
    case ImportMode::Class:
        return writeObject(row);
    case ImportMode::Document:
        return writeDocumentRow(row);
    case ImportMode::OpeningBalance:
        return writeBalanceRow(row);
    }
    return false;
}

// The object's own column Price: the goods' price, the card's percentage (0 when it is none).
QString ImportWriter::priceText(const ImportRow& row) const {
    if (target_.classCode == u"GOODS" && row.has(QStringLiteral("price")))
        return QString::number(number(row, QStringLiteral("price")), 'g', 17);
    if (target_.classCode == u"DISCOUNT")
        return QString::number(number(row, QStringLiteral("percent")), 'g', 17);
    return {};
}

bool ImportWriter::writeObject(const ImportRow& row) {
    const QString cls = target_.classCode;
    const QString title = row.value(QStringLiteral("title"));
    if (title.isEmpty())
        return false;
    QString code = row.value(QStringLiteral("code"));
    if (code.isEmpty())
        code =
            resolveCodeByTitle(cls, title, cls == u"GOODS" ? row.value(QStringLiteral("model")) : QString());
    if (!objectId(cls, code).isBlank())
        return false; // an object that exists is neither changed nor written twice
    const Variant id = newObject(cls, code, title);
    const QString price = priceText(row);
    if (!price.isEmpty()) {
        Q_Var.setSql(QStringLiteral("update dbo.Object set Price = $2::numeric where RowGuid = $1::uuid"));
        Q_Var.setParams({id, Variant(price)});
        run(Q_Var);
    }
    writeAttributes(id, row);
    return true;
}

void ImportWriter::writeAttributes(const Variant& id, const ImportRow& row) {
    const QString cls = target_.classCode;
    if (cls == u"GOODS") {
        writeGoodsExtras(id, row);
    } else if (cls == u"CONTRAGENT") {
        reference(id, "TERID", "CODETER", row.value(QStringLiteral("region")));
        if (row.has(QStringLiteral("address")))
            WriteMvl(Q_Var, id, Variant("ADRESS"), Variant(row.value(QStringLiteral("address"))));
        if (row.has(QStringLiteral("phone")))
            WriteMvl(Q_Var, id, Variant("TELEFON"), Variant(row.value(QStringLiteral("phone"))));
        reference(id, "GROUP", "CONTRAGENTGROUP", row.value(QStringLiteral("group")));
        reference(id, "TORGAGENTCLIENT", "MOL", row.value(QStringLiteral("agent")));
    } else if (cls == u"DISCOUNT") {
        if (row.has(QStringLiteral("address")))
            WriteMvl(Q_Var, id, Variant("ADRESS"), Variant(row.value(QStringLiteral("address"))));
        if (row.has(QStringLiteral("phone")))
            WriteMvl(Q_Var, id, Variant("TELEFON"), Variant(row.value(QStringLiteral("phone"))));
        WriteIvl(Q_Var, id, Variant("TYPECARD"),
                 row.has(QStringLiteral("cardtype")) ? row.value(QStringLiteral("cardtype")).toInt() : 2);
        reference(id, "CONTRAGENT", "CONTRAGENT", row.value(QStringLiteral("contragent")));
    }
    attachPhoto(id, row);
}

// Whether a new object of the row has more to write than its own columns.
bool ImportWriter::hasAttributes(const ImportRow& row) const {
    static const QStringList own = {QStringLiteral("code"), QStringLiteral("title"), QStringLiteral("price"),
                                    QStringLiteral("percent")};
    if (target_.classCode == u"DISCOUNT")
        return true; // the card type is always written
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
        if (!it.value().isEmpty() && !own.contains(it.key()))
            return true;
    return false;
}

int ImportWriter::writeRows(const QList<ImportRow>& rows) {
    int written = 0;
    if (target_.mode != ImportMode::Class) {
        for (const ImportRow& row : rows)
            written += write(row) ? 1 : 0;
        return written;
    }
    // Rows that name their code go in with one statement; those that find or make their code by title
    // follow one by one, so that they find the titles just written.
    QStringList codes, titles, prices;
    QList<const ImportRow*> named, byTitle;
    for (const ImportRow& row : rows) {
        if (!row.has(QStringLiteral("title")))
            continue;
        if (!row.has(QStringLiteral("code"))) {
            byTitle.append(&row);
            continue;
        }
        named.append(&row);
        codes.append(row.value(QStringLiteral("code")));
        titles.append(row.value(QStringLiteral("title")));
        prices.append(priceText(row));
    }
    if (!named.isEmpty()) {
        // Codes the class holds already meet the unique key and are left out of what comes back.
        Q_ADD.setSql(QStringLiteral(
            "insert into dbo.Object (ClassID, Code, Title, Price, ValidFrom) "
            "select $1::citext, r.c, r.t, r.p::numeric, date '1991-10-27' "
            "from unnest($2::text[], $3::text[], $4::text[]) with ordinality r(c, t, p, n) "
            "order by r.n on conflict (ClassID, Code) do nothing returning RowGuid, Code::text"));
        Q_ADD.setParams({Variant(target_.classCode), Variant(textArray(codes)), Variant(textArray(titles)),
                         Variant(textArray(prices))});
        if (!Q_ADD.open())
            throw db::DbException(Q_ADD.lastError());
        QHash<QString, Variant> made;
        for (bool more = Q_ADD.first(); more && !Q_ADD.eof(); more = Q_ADD.next())
            made.insert(Q_ADD.value(1).toString(), Q_ADD.value(0));
        Q_ADD.close();
        for (const ImportRow* row : named) {
            const Variant id = made.take(row->value(QStringLiteral("code")));
            if (id.isBlank())
                continue; // existing, or named twice in the paste: the first one stands
            ++written;
            if (hasAttributes(*row))
                writeAttributes(id, *row);
        }
    }
    for (const ImportRow* row : byTitle)
        written += writeObject(*row) ? 1 : 0;
    return written;
}

Variant ImportWriter::goodsOf(const ImportRow& row) {
    const QString title = row.value(QStringLiteral("title"));
    QString code = row.value(QStringLiteral("code"));
    if (code.isEmpty())
        code = resolveCodeByTitle(QStringLiteral("GOODS"), title, row.value(QStringLiteral("model")));
    Variant goods = objectId(QStringLiteral("GOODS"), code);
    if (goods.isBlank() && !title.isEmpty()) {
        goods = newObject(QStringLiteral("GOODS"), code, title);
        writeGoodsExtras(goods, row);
    }
    return goods;
}

QString ImportWriter::sizeOrColour(const char* cls, const QString& text) {
    const QString c = QString::fromLatin1(cls);
    const Variant code =
        scalar(QStringLiteral("select Code::text from dbo.Object where ClassID = $1::citext "
                              "and (Code = $2::citext or Title = $2::text) order by Code limit 1"),
               {Variant(c), Variant(text)});
    if (!code.isBlank())
        return code.toString();
    const Variant id = newObject(c, QString(), text);
    return scalar(QStringLiteral("select Code::text from dbo.Object where RowGuid = $1::uuid"), {id})
        .toString();
}

bool ImportWriter::writeDocumentRow(const ImportRow& row) {
    const Variant goods = goodsOf(row);
    if (goods.isBlank())
        return false;
    const QString barcode = row.value(QStringLiteral("barcode"));
    if (!barcode.isEmpty()) {
        const Variant settings = scalar(QStringLiteral("select dbo.VarID()"), {});
        if (ReadLvl(Q_Var, settings, Variant("NOTBARCODE")) &&
            ReadLvl(Q_Var, settings, Variant("RODCODEGOODS"))) {
            Q_Var.setSql(QStringLiteral("update dbo.Object set BarCode = $2::text where RowGuid = $1::uuid"));
            Q_Var.setParams({goods, Variant(barcode)});
        } else {
            const QString size = row.has(QStringLiteral("size"))
                                     ? sizeOrColour("SIZE", row.value(QStringLiteral("size")))
                                     : QString();
            const QString colour = row.has(QStringLiteral("color"))
                                       ? sizeOrColour("COLORGOODS", row.value(QStringLiteral("color")))
                                       : QString();
            Q_Var.setSql(QStringLiteral(
                "insert into dbo.AsoBC (GoodsID, BarCode, SizeG, ColorG) values ($1::uuid, $2::text, "
                "$3::text, "
                "$4::text) on conflict (GoodsID, BarCode) do update set SizeG = coalesce(excluded.SizeG, "
                "dbo.AsoBC.SizeG), ColorG = coalesce(excluded.ColorG, dbo.AsoBC.ColorG)"));
            Q_Var.setParams({goods, Variant(barcode), textOrNull(size), textOrNull(colour)});
        }
        run(Q_Var);
    }
    if (nextOrd_ == 0)
        nextOrd_ =
            scalar(QStringLiteral("select coalesce(max(Ord), 0) + 1 from dbo.DocAction where MasterID = "
                                  "$1::uuid"),
                   {target_.id})
                .toInt();
    QDate valid;
    readDate(row.value(QStringLiteral("shelf")), &valid);
    auto num = [&](const char* key) {
        const QString k = QString::fromLatin1(key);
        return row.has(k) ? Variant(number(row, k)) : Variant();
    };
    const double sum = number(row, QStringLiteral("quantity")) * number(row, QStringLiteral("price"));
    Q_Var.setSql(QStringLiteral(
        "insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, BarCode, DateValid, Price, Price_2, Price_3, "
        "San_1, "
        "San_2, CountAction, SumAction) values ($1::uuid, $2::integer, $3::uuid, $4::text, $5::date, "
        "$6::float8, $7::float8, $8::float8, $9::float8, $10::float8, $11::float8, round($12::numeric, 4))"));
    Q_Var.setParams({target_.id, Variant(nextOrd_++), goods, textOrNull(barcode),
                     valid.isValid() ? Variant::fromDate(valid) : Variant(), num("price"), num("price2"),
                     num("price3"), num("san1"), num("san2"), num("quantity"),
                     Variant(QString::number(sum, 'f', 6))});
    run(Q_Var);
    return true;
}

bool ImportWriter::writeBalanceRow(const ImportRow& row) {
    if (!Q_Doc_ || !Q_Doc_->isActive())
        return false;
    const Variant account = objectId(QStringLiteral("ACCOUNT"), row.value(QStringLiteral("account")));
    const int classes = GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), account);
    auto set = [&](const char* field, const Variant& v) {
        if (!v.isBlank())
            Q_Doc_->field(QString::fromLatin1(field)).setValue(v);
    };
    auto num = [&](const char* key) {
        const QString k = QString::fromLatin1(key);
        return row.has(k) ? Variant(number(row, k)) : Variant();
    };
    if (classes == 1) {
        const QString cls = GetMskCode(Q_Var, Variant("ACCOUNTAGENT"), account, Variant(1));
        const QString title = row.value(QStringLiteral("title"));
        QString code = row.value(QStringLiteral("code"));
        if (code.isEmpty() && !title.isEmpty())
            code = resolveCodeByTitle(cls, title, QString());
        Variant object = code.isEmpty() ? Variant() : objectId(cls, code);
        if (object.isBlank()) {
            object = newObject(cls, code, title);
            if (cls.toUpper() == u"CONTRAGENT") {
                if (row.has(QStringLiteral("address")))
                    WriteMvl(Q_Var, object, Variant("ADRESS"), Variant(row.value(QStringLiteral("address"))));
                if (row.has(QStringLiteral("phone")))
                    WriteMvl(Q_Var, object, Variant("TELEFON"), Variant(row.value(QStringLiteral("phone"))));
                reference(object, "GROUP", "CONTRAGENTGROUP", row.value(QStringLiteral("group")));
                reference(object, "TORGAGENTCLIENT", "MOL", row.value(QStringLiteral("agent")));
            }
        }
        Q_Doc_->append();
        set("UnitID", account);
        set("Un_1_ID", object);
        set("PUL_D_A", num("debit"));
        set("PUL_C_A", num("credit"));
    } else {
        const Variant stock = objectId(QStringLiteral("STOCK"), row.value(QStringLiteral("stock")));
        const Variant goods = goodsOf(row);
        if (goods.isBlank())
            return false;
        attachPhoto(goods, row);
        Q_Doc_->append();
        set("UnitID", account);
        set("Un_1_ID", stock);
        set("Un_2_ID", goods);
        set("BarCode", textOrNull(row.value(QStringLiteral("barcode"))));
        set("Price", num("price"));
        set("San_D_A", num("quantity"));
        set("PUL_D_A", num("sum"));
        set("PUL_D_A", num("debit")); // the debit wins over the sum
    }
    if (!Q_Doc_->post())
        throw db::DbException(Q_Doc_->lastError());
    return true;
}

void ImportWriter::finish() {
    if (target_.mode != ImportMode::Document || !Q_Doc_ || !Q_Doc_->isActive() || Q_Doc_->recordCount() == 0)
        return;
    const double s =
        scalar(QStringLiteral("select coalesce(sum(SumAction), 0) from dbo.DocAction where MasterID = "
                              "$1::uuid"),
               {target_.id})
            .toDouble();
    auto read = [&](const char* f) {
        const int at = Q_Doc_->fieldIndex(QString::fromLatin1(f));
        return at < 0 ? 0.0 : Q_Doc_->field(at).asDouble();
    };
    EditIfNotEmpty(Q_Doc_);
    const double total = s + read("Sum_N") - read("Sum_S") + read("Sum_D") + read("Sum_P");
    if (Q_Doc_->fieldIndex(QStringLiteral("DocSum")) >= 0)
        Q_Doc_->field(QStringLiteral("DocSum")).setValue(Variant(std::round(total * 10000) / 10000));
    if (Q_Doc_->fieldIndex(QStringLiteral("Sum_4")) >= 0)
        Q_Doc_->field(QStringLiteral("Sum_4")).setValue(Variant(std::round(s * 10000) / 10000));
    PostIfEditing(Q_Doc_);
}

} // namespace zelm::fennick
