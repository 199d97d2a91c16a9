/*
 * Checks import rows against the database and writes them as objects, document lines or
 * opening-balance records, as the target's mode says. check collects the codes of all rows and
 * asks the server in bulk before judging each row; writeRows and write do the writing. For
 * discount cards begin must come first, because postAccumulation needs the document it creates;
 * for documents finish comes last and totals the lines. Q_ADD serves the queries that return
 * values, Q_Var the other statements and the attribute helpers. Failed statements throw
 * DbException, and no transaction is opened here, so undoing earlier rows is up to the caller.
 */
#include "ImportWriter.h"

#include "platform/db/Dataset.h"
#include "runtime/F_DataSetMasks.h"
#include "runtime/F_DataSetValues.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace zelm::fennick {

namespace {

// Gives 0 for a value that is absent or not a number, since readNumber leaves v alone on failure.
// Where absence must stay visible, callers test has() first.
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
        // An unquoted NULL is the array's null element. A price list needs it, because an empty
        // string cannot be cast to numeric. A cell holding the word NULL is quoted below and stays
        // text.
        if (items[i].isEmpty()) {
            out += QStringLiteral("NULL");
            continue;
        }
        QString item = items[i];
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled too and the quotes would end the element early.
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

// Returns the first column of the first row, and an empty Variant when there is no row, so a
// missing row and a NULL look alike to the caller. It reuses Q_ADD: whoever is still reading a
// result from Q_ADD must copy what it needs and close it before calling this.
Variant ImportWriter::scalar(const QString& sql, std::vector<Variant> params) {
    Q_ADD.setSql(sql);
    Q_ADD.setParams(std::move(params));
    if (!Q_ADD.open())
        throw db::DbException(Q_ADD.lastError());
    const Variant v = Q_ADD.rowCount() ? Q_ADD.value(0) : Variant();
    Q_ADD.close();
    return v;
}

// The codes among those given that name no object of the class, asked in one statement.
QSet<QString> ImportWriter::missingCodes(const QString& cls, const QStringList& codes) {
    QSet<QString> missing;
    if (codes.isEmpty())
        return missing;
    // The comparison is made in citext and so ignores case, but the code comes back as it was
    // sent. That lets callers look up a row's own spelling in the set.
    Q_ADD.setSql(
        QStringLiteral("select c from unnest($2::text[]) c where not exists (select 1 from dbo.Object o "
                       "where o.ClassID = $1::citext and o.Code = c::citext)"));
    Q_ADD.setParams({Variant(cls), Variant(textArray(codes))});
    if (!Q_ADD.open())
        throw db::DbException(Q_ADD.lastError());
    for (bool more = Q_ADD.first(); more && !Q_ADD.eof(); more = Q_ADD.next())
        missing.insert(Q_ADD.value(0).toString());
    Q_ADD.close();
    return missing;
}

// What the check needs of the accounts the rows name, asked in one statement.
QHash<QString, ImportWriter::AccountFacts> ImportWriter::accountFacts(const QStringList& codes) {
    QHash<QString, AccountFacts> facts;
    if (codes.isEmpty())
        return facts;
    // The left join returns a row for an unknown account too, with false in the second column. The
    // third is the number of analytic classes the account has, the fourth the upper-cased code of
    // the second class, empty when there is none.
    Q_ADD.setSql(QStringLiteral(
        "select c, o.RowGuid is not null, coalesce(dbo.MskCount('ACCOUNTAGENT', o.RowGuid), 0), "
        "upper(coalesce(dbo.MskCode('ACCOUNTAGENT', o.RowGuid, 2)::text, '')) "
        "from unnest($1::text[]) c left join dbo.Object o on o.ClassID = 'ACCOUNT' and o.Code = c::citext"));
    Q_ADD.setParams({Variant(textArray(codes))});
    if (!Q_ADD.open())
        throw db::DbException(Q_ADD.lastError());
    for (bool more = Q_ADD.first(); more && !Q_ADD.eof(); more = Q_ADD.next())
        facts.insert(Q_ADD.value(0).toString(),
                     {Q_ADD.value(1).toBool(), Q_ADD.value(2).toInt(), Q_ADD.value(3).toString()});
    Q_ADD.close();
    return facts;
}

// Mirrors the two branches of writeBalanceRow. An account with one class needs no stock or goods
// and is accepted at once; with more, the second class must be GOODS, and the row must name an
// existing stock and goods that exist or can be created from a title. A change to one of the two
// methods has to be carried into the other.
ImportReason ImportWriter::checkBalanceRow(const ImportRow& row, const QHash<QString, AccountFacts>& accounts,
                                           const QSet<QString>& missingStocks,
                                           const QSet<QString>& missingGoods) const {
    const QString account = row.value(QStringLiteral("account"));
    if (account.isEmpty())
        return {QStringLiteral("нет счёта"), QString()};
    const AccountFacts facts = accounts.value(account);
    if (!facts.exists)
        return {QStringLiteral("нет счёта с кодом «%1»"), account};
    if (facts.classes == 0)
        return {QStringLiteral("у счёта «%1» нет аналитики"), account};
    if (facts.classes == 1)
        return {};
    const QString stock = row.value(QStringLiteral("stock"));
    const QString code = row.value(QStringLiteral("code"));
    const bool titled = row.has(QStringLiteral("title"));
    if (facts.second != u"GOODS")
        return {QStringLiteral("вторая аналитика счёта «%1» — не товары"), account};
    if (stock.isEmpty())
        return {QStringLiteral("нет склада"), QString()};
    if (missingStocks.contains(stock))
        return {QStringLiteral("нет склада с кодом «%1»"), stock};
    if (!titled && code.isEmpty())
        return {QStringLiteral("нет ни кода, ни наименования"), QString()};
    // A title lifts the demand that the code exist, because goodsOf creates the goods from it.
    if (!titled && missingGoods.contains(code))
        return {QStringLiteral("нет товара с кодом «%1»"), code};
    return {};
}

// Gives at most one problem per row, in the rows' order, and an empty list when all may be
// written. No value at all means that keepGoing asked to stop, so the caller must tell that apart
// from an empty list.
std::optional<QList<ImportProblem>> ImportWriter::check(const QList<ImportRow>& rows,
                                                        const std::function<bool(int)>& keepGoing) {
    auto goOn = [&](int done) { return !keepGoing || keepGoing(done); };
    // Codes that must name objects already: goods named by code alone, accounts and stocks.
    QStringList goodsCodes, accounts, stocks;
    // In class mode the codes are those of objects to be made, so none is required to exist; the
    // lists stay empty and the lookups below return without asking the server.
    if (target_.mode != ImportMode::Class)
        for (const ImportRow& row : rows) {
            if (row.has(QStringLiteral("code")) && !row.has(QStringLiteral("title")))
                goodsCodes.append(row.value(QStringLiteral("code")));
            if (target_.mode == ImportMode::OpeningBalance) {
                if (row.has(QStringLiteral("account")))
                    accounts.append(row.value(QStringLiteral("account")));
                if (row.has(QStringLiteral("stock")))
                    stocks.append(row.value(QStringLiteral("stock")));
            }
        }
    goodsCodes.removeDuplicates();
    accounts.removeDuplicates();
    stocks.removeDuplicates();
    const QSet<QString> missingGoods = missingCodes(QStringLiteral("GOODS"), goodsCodes);
    if (!goOn(0))
        return std::nullopt;
    const QHash<QString, AccountFacts> accountsKnown = accountFacts(accounts);
    const QSet<QString> missingStocks = missingCodes(QStringLiteral("STOCK"), stocks);
    QList<ImportProblem> problems;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The callback is asked at rows 0, 100, 200 and so on: for 250 rows three times, after the
        // call made between the lookups.
        if (i % 100 == 0 && !goOn(int(i)))
            return std::nullopt;
        const ImportRow& row = rows[i];
        ImportReason reason = checkRow(row);
        // A photo whose file is not there is no problem at this point; photoMissing reports that
        // case separately. What remains for checkPhoto is a file that cannot be read or is of
        // another kind.
        if (reason.isEmpty() && row.has(QStringLiteral("photo")) && !photoMissing(row))
            reason = checkPhoto(row.value(QStringLiteral("photo")));
        // Both writeObject and writeRows pass over a row without a title, so it is reported here
        // rather than dropped silently.
        if (reason.isEmpty() && target_.mode == ImportMode::Class && !row.has(QStringLiteral("title")))
            reason = {QStringLiteral("нет наименования"), QString()};
        if (reason.isEmpty() && target_.mode == ImportMode::Document) {
            const QString code = row.value(QStringLiteral("code"));
            if (code.isEmpty() && !row.has(QStringLiteral("title")))
                reason = {QStringLiteral("нет ни кода, ни наименования"), QString()};
            else if (!row.has(QStringLiteral("title")) && missingGoods.contains(code))
                reason = {QStringLiteral("нет товара с кодом «%1»"), code};
        }
        if (reason.isEmpty() && target_.mode == ImportMode::OpeningBalance)
            reason = checkBalanceRow(row, accountsKnown, missingStocks, missingGoods);
        if (!reason.isEmpty())
            problems.append({row.line, reason});
    }
    return problems;
}

// Finds them by elimination: the codes the server does not report as missing exist. Rows without a
// code are not included, even if their title would lead to an existing object. Outside class mode
// the set is empty.
QSet<int> ImportWriter::linesOfExistingObjects(const QList<ImportRow>& rows) {
    QSet<int> lines;
    if (target_.mode != ImportMode::Class)
        return lines;
    QStringList codes;
    for (const ImportRow& row : rows)
        if (row.has(QStringLiteral("code")))
            codes.append(row.value(QStringLiteral("code")));
    codes.removeDuplicates();
    const QSet<QString> missing = missingCodes(target_.classCode, codes);
    for (const ImportRow& row : rows)
        if (row.has(QStringLiteral("code")) && !missing.contains(row.value(QStringLiteral("code"))))
            lines.insert(row.line);
    return lines;
}

// A path that leads to a folder counts as missing too, since only a file satisfies isFile.
bool ImportWriter::photoMissing(const ImportRow& row) {
    return row.has(QStringLiteral("photo")) && !QFileInfo(row.value(QStringLiteral("photo"))).isFile();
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

// Both sides are compared as citext, so "ab1" finds "AB1". The result is blank when the class has
// no such code, which callers take as leave to create the object.
Variant ImportWriter::objectId(const QString& cls, const QString& code) {
    return scalar(
        QStringLiteral("select RowGuid from dbo.Object where ClassID = $1::citext and Code = $2::citext"),
        {Variant(cls), Variant(code)});
}

// Returns the code of the object with this title, or a new code when there is none. The caller
// tells the two apart by passing the result to objectId: blank means that the code is new and the
// object is still to be written. Several matches are settled by the lowest code. For goods a given
// model must match as well, so the same title with another model becomes separate goods.
QString ImportWriter::resolveCodeByTitle(const QString& cls, const QString& title, const QString& model) {
    const bool byModel = cls == u"GOODS" && !model.isEmpty();
    // The %1 takes only a fixed condition; title and model travel as parameters. The third one is
    // passed only when the condition uses it, so that the count fits the statement.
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

// An empty code is replaced by the next one from the server, and an empty title is stored as NULL.
// It does not look for an existing object; callers do that first.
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

// Rows that share a title share the object: when two goods name the same producer, the first row
// creates it and the second finds it.
Variant ImportWriter::findOrCreateByTitle(const QString& cls, const QString& title) {
    const Variant found =
        scalar(QStringLiteral("select RowGuid from dbo.Object where ClassID = $1::citext "
                              "and left(Title, 200) = left($2::text, 200) order by Code limit 1"),
               {Variant(cls), Variant(title)});
    return found.isBlank() ? newObject(cls, QString(), title) : found;
}

// Sets an attribute that points to another object given by its title: cls is the class searched or
// added to, field the attribute on the owner. An empty title leaves the attribute as it is.
void ImportWriter::reference(const Variant& owner, const char* field, const char* cls, const QString& title) {
    if (title.isEmpty())
        return;
    const Variant id = findOrCreateByTitle(QString::fromLatin1(cls), title);
    if (!id.isBlank())
        WriteRvl(Q_Var, owner, Variant(QString::fromLatin1(field)), id);
}

// Called for goods just created, from both writeAttributes and goodsOf; goods that were found keep
// their attributes.
void ImportWriter::writeGoodsExtras(const Variant& goods, const ImportRow& row) {
    if (row.has(QStringLiteral("model")))
        WriteMvl(Q_Var, goods, Variant("MODEL"), Variant(row.value(QStringLiteral("model"))));
    // "111, 222,,333" gives three barcodes: the empty piece is skipped and the space before 222
    // trimmed. One that the goods already have is passed over by the conflict clause instead of
    // failing the import.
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

// Creates the one document that all the cards' accumulations are posted to and keeps its data in
// balanceDoc_. It does not look at the rows, so the document is made even when none has an
// accumulation. For other targets it does nothing.
void ImportWriter::begin(const QDate& workingDate) {
    if (target_.mode != ImportMode::Class || target_.classCode != u"DISCOUNT")
        return;
    // Raises the same exception type as a failed statement, so the caller handles both in one
    // place.
    auto refuse = [](const char* text) {
        throw db::DbException(db::DbError{QString(), QString::fromUtf8(text), QString()});
    };
    // The number is the server's next one of the kind, as for every new document.
    Q_ADD.setSql(
        QStringLiteral("insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up, TypePay, Unit, UnitID) "
                       "select k.RowGuid, 100, $1::timestamp, date_trunc('month', $1::timestamp)::date, 9, "
                       "dbo.acc_code(a.id), a.id "
                       "from (select o.RowGuid from dbo.Object o where o.ClassID = 'VDC' "
                       "and dbo.GetMvl(o.RowGuid, 'TYPEDOC') = '100' order by o.Code limit 1) k, "
                       "(select dbo.TemaUnitID('A_62_B') as id) a where a.id is not null "
                       "returning Rowguid, VDCID, DocNum, DocDate, UnitID"));
    Q_ADD.setParams({Variant::fromDate(workingDate)});
    if (!Q_ADD.open())
        throw db::DbException(Q_ADD.lastError());
    // The insert selects from the document kind and the account together, so if either is absent
    // no row is made and no error raised. Asking for the account again tells which of the two to
    // name in the message.
    if (Q_ADD.rowCount() == 0) {
        Q_ADD.close();
        if (scalar(QStringLiteral("select dbo.TemaUnitID('A_62_B')"), {}).isBlank())
            refuse("Не найден счёт бонусов покупателей (тема A_62_B): накопления некуда записать");
        refuse("Нет вида документов начальных остатков: накопления некуда записать");
    }
    // The indexes jump because the struct's order differs from that of the returning clause:
    // identifier, kind, account, date, number.
    balanceDoc_ = {Q_ADD.value(0), Q_ADD.value(1), Q_ADD.value(4), Q_ADD.value(3), Q_ADD.value(2).toInt()};
    Q_ADD.close();
}

// The card's accumulation as its opening balance: a credit of the bonus account against the founders'.
void ImportWriter::postAccumulation(const Variant& card, const ImportRow& row) {
    // A blank identifier means that begin made no document. An accumulation of "0" is a value and
    // is posted.
    if (balanceDoc_.id.isBlank() || !row.has(QStringLiteral("accum")))
        return;
    Q_Var.setSql(QStringLiteral(
        "select dbo.SetAct(2, $1::uuid, $2::timestamp::date, $3::uuid, $4::integer, $2::timestamp, null, "
        "$5::uuid, $6::uuid, null, null, dbo.TemaUnitID('A_75'), null, null, null, null, "
        "round($7::numeric, 2), null, 0, null, 0, 100)"));
    // The amount goes as decimal text and is rounded by the server as numeric: "1234,5" is sent as
    // 1234.500000 and posted as 1234.50.
    Q_Var.setParams({balanceDoc_.id, balanceDoc_.date, balanceDoc_.kind, Variant(balanceDoc_.num),
                     balanceDoc_.unit, card,
                     Variant(QString::number(number(row, QStringLiteral("accum")), 'f', 6))});
    run(Q_Var);
}

// Writes a single row and answers whether anything was written; a false is a skipped row, while
// errors arrive as exceptions.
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
    // Text rather than a number, so that "no price" can be empty and become NULL in textArray.
    // Seventeen significant digits carry a double without loss.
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
    // If the title is already known, this gives the existing object's code, and the next test then
    // skips the row. So a title imported twice without codes makes one object.
    if (code.isEmpty())
        code =
            resolveCodeByTitle(cls, title, cls == u"GOODS" ? row.value(QStringLiteral("model")) : QString());
    if (!objectId(cls, code).isBlank())
        return false; // an object that exists is neither changed nor written twice
    const Variant id = newObject(cls, code, title);
    const QString price = priceText(row);
    // newObject does not fill Price, so it is set separately; the bulk insert in writeRows has it
    // among its columns.
    if (!price.isEmpty()) {
        Q_Var.setSql(QStringLiteral("update dbo.Object set Price = $2::numeric where RowGuid = $1::uuid"));
        Q_Var.setParams({id, Variant(price)});
        run(Q_Var);
    }
    writeAttributes(id, row);
    return true;
}

// Writes what lies outside the object's own columns, after the object exists, since each attribute
// needs its identifier. Region, group, agent and the like are objects themselves and go through
// reference; plain texts are stored directly. Classes not named here get the photo alone.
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
        // A card without a type in its row gets type 2. checkRow has limited the text to nine
        // digits, so toInt can hold it.
        WriteIvl(Q_Var, id, Variant("TYPECARD"),
                 row.has(QStringLiteral("cardtype")) ? row.value(QStringLiteral("cardtype")).toInt() : 2);
        reference(id, "CONTRAGENT", "CONTRAGENT", row.value(QStringLiteral("contragent")));
        postAccumulation(id, row);
    }
    attachPhoto(id, row);
}

// Whether a new object of the row has more to write than its own columns.
bool ImportWriter::hasAttributes(const ImportRow& row) const {
    // These keys are covered by the bulk insert. Leaving them out spares simple rows the further
    // statements; a key whose value is later written by writeAttributes must not be put in this
    // list.
    static const QStringList own = {QStringLiteral("code"), QStringLiteral("title"), QStringLiteral("price"),
                                    QStringLiteral("percent")};
    if (target_.classCode == u"DISCOUNT")
        return true; // the card type is always written
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
        if (!it.value().isEmpty() && !own.contains(it.key()))
            return true;
    return false;
}

// Returns how many rows were really written, without those skipped for existing objects or for
// want of a title.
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
            // The lists hold pointers into the caller's rows, which must stay unchanged until the
            // last loop is over.
            byTitle.append(&row);
            continue;
        }
        // The four lists run in step: the same index is one row in each. A row without a price
        // still adds an empty text, or the later prices would slide to other codes.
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
        // Closed before the loop, because writeAttributes uses Q_ADD again through scalar.
        Q_ADD.close();
        for (const ImportRow* row : named) {
            // take removes the identifier it returns. With codes A, B, A and B already stored,
            // only A comes back: the first row takes it, while B and the second A find nothing, so
            // one row is counted.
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

// Finds the goods by code or title, and creates them only if the row has a title. The result is
// blank when a code is unknown and no title is given. Extras are written on creation only, so an
// import does not alter goods that were there before.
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

// The cell may hold either a code or a title, and the result is a code in both cases. For an
// unknown text an object with that title is created; its code is made by the server, so it is read
// back by identifier.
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

// Writes one line of the target document; the goods must be found or created first, because the
// line refers to them. Returns false without adding a line when there are none.
bool ImportWriter::writeDocumentRow(const ImportRow& row) {
    const Variant goods = goodsOf(row);
    if (goods.isBlank())
        return false;
    const QString barcode = row.value(QStringLiteral("barcode"));
    if (!barcode.isEmpty()) {
        const Variant settings = scalar(QStringLiteral("select dbo.VarID()"), {});
        // Only with both settings on does the barcode go into the goods' own column, replacing the
        // one there. Otherwise it becomes a separate record of the goods, which also carries size
        // and colour.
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
            // Repeating a known barcode updates it, but coalesce keeps what the row does not give:
            // a stored size stays when the new row has only a colour.
            Q_Var.setSql(QStringLiteral(
                "insert into dbo.AsoBC (GoodsID, BarCode, SizeG, ColorG) values ($1::uuid, $2::text, "
                "$3::text, "
                "$4::text) on conflict (GoodsID, BarCode) do update set SizeG = coalesce(excluded.SizeG, "
                "dbo.AsoBC.SizeG), ColorG = coalesce(excluded.ColorG, dbo.AsoBC.ColorG)"));
            Q_Var.setParams({goods, Variant(barcode), textOrNull(size), textOrNull(colour)});
        }
        run(Q_Var);
    }
    // Zero means not asked yet. The server is asked once and the number then counted here: with 7
    // as the highest, the rows get 8, 9, 10. This ties the writer to one document.
    if (nextOrd_ == 0)
        nextOrd_ =
            scalar(QStringLiteral("select coalesce(max(Ord), 0) + 1 from dbo.DocAction where MasterID = "
                                  "$1::uuid"),
                   {target_.id})
                .toInt();
    QDate valid;
    // An empty or unreadable text leaves the date invalid, and the column then gets NULL.
    readDate(row.value(QStringLiteral("shelf")), &valid);
    auto num = [&](const char* key) {
        const QString k = QString::fromLatin1(key);
        return row.has(k) ? Variant(number(row, k)) : Variant();
    };
    // An absent quantity or price counts as 0 here, although its own column gets NULL. For 3 at
    // 2,5 the sum is sent as 7.500000 and rounded to four places by the server.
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

// Adds one record to the open balance dataset. The number of the account's classes chooses its
// shape: with one, an object with debit and credit; otherwise a stock and goods with quantity,
// price and sum.
bool ImportWriter::writeBalanceRow(const ImportRow& row) {
    if (!Q_Doc_ || !Q_Doc_->isActive())
        return false;
    const Variant account = objectId(QStringLiteral("ACCOUNT"), row.value(QStringLiteral("account")));
    const int classes = GetMskCount(Q_Var, Variant("ACCOUNTAGENT"), account);
    // Blank values are skipped, so a field keeps what it has. The debit written after the sum
    // depends on this: with sum 50 and no debit the field stays 50, with debit 60 it becomes 60.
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
        // Address, phone, group and agent are written only for a contragent created here; one that
        // was found is used as it is.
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
        // Tested before append, so that a skipped row leaves no half-filled record in the dataset.
        if (goods.isBlank())
            return false;
        // goodsOf does not handle the photo, so it is attached here, to found goods as well as to
        // new ones.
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

// Brings the document's header into line with its lines, and so must run after the last row. It
// does nothing in other modes or when the header dataset is closed or empty.
void ImportWriter::finish() {
    if (target_.mode != ImportMode::Document || !Q_Doc_ || !Q_Doc_->isActive() || Q_Doc_->recordCount() == 0)
        return;
    // Summed on the server, so that lines the document had before the import count as well.
    const double s =
        scalar(QStringLiteral("select coalesce(sum(SumAction), 0) from dbo.DocAction where MasterID = "
                              "$1::uuid"),
               {target_.id})
            .toDouble();
    // A field the dataset does not have counts as 0, so the same formula serves datasets with
    // fewer columns.
    auto read = [&](const char* f) {
        const int at = Q_Doc_->fieldIndex(QString::fromLatin1(f));
        return at < 0 ? 0.0 : Q_Doc_->field(at).asDouble();
    };
    EditIfNotEmpty(Q_Doc_);
    // With lines of 100, Sum_N 20 and Sum_S 5, the others 0, the total is 115. DocSum gets this
    // total and Sum_4 the lines alone, both rounded to four decimals.
    const double total = s + read("Sum_N") - read("Sum_S") + read("Sum_D") + read("Sum_P");
    if (Q_Doc_->fieldIndex(QStringLiteral("DocSum")) >= 0)
        Q_Doc_->field(QStringLiteral("DocSum")).setValue(Variant(std::round(total * 10000) / 10000));
    if (Q_Doc_->fieldIndex(QStringLiteral("Sum_4")) >= 0)
        Q_Doc_->field(QStringLiteral("Sum_4")).setValue(Variant(std::round(s * 10000) / 10000));
    PostIfEditing(Q_Doc_);
}

} // namespace zelm::fennick
