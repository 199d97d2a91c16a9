/*
 * Reads and writes the named attribute values of an owner, and holds helpers for pictures, a
 * request counter and the posting of datasets. A reader tests the key first and answers a default
 * without a statement, otherwise it asks a server function through openValue; a writer goes
 * through upsert or remove, one statement each. The ByType functions choose among these by number,
 * while ReadVarTyped lets the server find the kind. The value functions work on the caller's
 * query, so a call that reaches the database replaces the statement and result held there.
 */
#include "F_DataSetValues.h"

#include "F_DataSetSql.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace zelm {

using fds::idParam;
using fds::openValue;
using fds::textOf;

namespace {

// The owner's row of one value table, read through the server's reader of that table.
Variant readValue(db::Query& q, const char* reader, const Variant& masterId, const Variant& fieldName) {
    // A function name cannot be bound, so it is put into the text, while owner and attribute name
    // travel as parameters. With "GetIvl" the statement reads select dbo.GetIvl($1::uuid,
    // $2::text).
    return openValue(q, QStringLiteral("select dbo.%1($1::uuid, $2::text)").arg(QLatin1String(reader)),
                     {masterId, Variant(textOf(fieldName))});
}

// Here the owner is given by class and code instead of an identifier; three texts are bound and
// finding the object is left to the server function.
Variant readValueC(db::Query& q, const char* reader, const Variant& classId, const Variant& code,
                   const Variant& fieldName) {
    return openValue(q,
                     QStringLiteral("select dbo.%1($1::text, $2::text, $3::text)").arg(QLatin1String(reader)),
                     {Variant(textOf(classId)), Variant(textOf(code)), Variant(textOf(fieldName))});
}

// Writers replace the value in one statement: the key (MasterID, FieldName) keeps one row per owner
// and name even when two users write at once.
void upsert(db::Query& q, const char* table, const char* column, const char* type, const Variant& masterId,
            const Variant& fieldName, const Variant& value) {
    // In the conflict branch "excluded" is the row the insert proposed, so the update takes the
    // new value. The clause needs a unique key on exactly (MasterID, FieldName); without one the
    // server rejects the statement. Table, column and type come from the writers as fixed names
    // and go into the text, while the data is bound.
    fds::execStatement(
        q,
        QStringLiteral("insert into dbo.%1 (MasterID, FieldName, %2) values ($1::uuid, $2::text, $3::%3) "
                       "on conflict (MasterID, FieldName) do update set %2 = excluded.%2")
            .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)),
        {masterId, fieldName.isNull() || fieldName.isEmpty() ? Variant::null() : Variant(textOf(fieldName)),
         value});
}

// Deleting a row that does not exist is no error, so the writers call this without looking first.
// The name is compared as citext, for a match whatever its letter case.
void remove(db::Query& q, const char* table, const Variant& masterId, const Variant& fieldName) {
    fds::execStatement(
        q,
        QStringLiteral("delete from dbo.%1 where MasterID = $1::uuid and FieldName = $2::text::citext")
            .arg(QLatin1String(table)),
        {masterId, Variant(textOf(fieldName))});
}

// Integer readers promise a number, so a Null from the server becomes 0 here and callers need no
// test of their own.
Variant intOrZero(const Variant& v) {
    return Variant(v.isNull() ? 0 : v.toInt());
}

} // namespace

Variant ReadIvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    if (MasterID.isBlank())
        return Variant(0);
    return intOrZero(readValue(Q_Var, "GetIvl", MasterID, FieldName));
}

Variant ReadIvlC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code, const Variant& FieldName) {
    if (ClassID.isBlank() || Code.isBlank())
        return Variant(0);
    return intOrZero(readValueC(Q_Var, "getIvlC", ClassID, Code, FieldName));
}

QString ReadMvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    if (MasterID.isBlank())
        return QString();
    return readValue(Q_Var, "GetMvl", MasterID, FieldName).toString();
}

QString ReadMvlC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code, const Variant& FieldName) {
    if (ClassID.isBlank() || Code.isBlank())
        return QString();
    return readValueC(Q_Var, "getMvlC", ClassID, Code, FieldName).toString();
}

Variant ReadRvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    if (MasterID.isBlank())
        return Variant::null();
    return readValue(Q_Var, "GetRvl", MasterID, FieldName);
}

Variant ReadRvlC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code, const Variant& FieldName) {
    if (ClassID.isBlank() || Code.isBlank())
        return Variant::null();
    return readValueC(Q_Var, "getRvlC", ClassID, Code, FieldName);
}

QString ReadRvlCode(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    if (MasterID.isBlank())
        return QString();
    return readValue(Q_Var, "GetRvlCode", MasterID, FieldName).toString();
}

QString ReadRvlCodeC(db::Query& Q_Var, const Variant& ClassID, const Variant& Code,
                     const Variant& FieldName) {
    if (ClassID.isBlank() || Code.isBlank())
        return QString();
    // readValueC does not fit, as this reader takes an owner's key: the nested dbo.ObjectID turns
    // class and code into that key, and one round trip does both steps.
    return openValue(Q_Var,
                     QStringLiteral("select dbo.GetRvlCode(dbo.ObjectID($1::text, $2::text), $3::text)"),
                     {Variant(textOf(ClassID)), Variant(textOf(Code)), Variant(textOf(FieldName))})
        .toString();
}

QString ReadRvlTitle(db::Query& Q_Var, const Variant& Kind, const Variant& MasterID,
                     const Variant& FieldName) {
    // The brace test also covers the blank key. A key in another form gets the empty text and no
    // statement is run.
    if (!fds::isBraced(MasterID))
        return QString();
    return openValue(Q_Var, QStringLiteral("select dbo.GetRvlTitle($1::integer, $2::uuid, $3::text)"),
                     {Variant(fds::titleKind(Kind)), MasterID, Variant(textOf(FieldName))})
        .toString();
}

bool ReadLvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    if (MasterID.isBlank())
        return false;
    // The answer is read as a number and 1 alone means true.
    return readValue(Q_Var, "GetLvl", MasterID, FieldName).toInt() == 1;
}

double ReadFvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    if (MasterID.isBlank())
        return 0;
    const Variant v = readValue(Q_Var, "GetFvl", MasterID, FieldName);
    return v.isNull() ? 0 : v.toDouble();
}

Variant ReadDvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    // The text "0" cannot be cast to uuid, so the statement would fail on it; it is answered here
    // like a missing owner.
    if (fds::isBlankOrZero(MasterID))
        return Variant::null();
    return readValue(Q_Var, "GetDvl", MasterID, FieldName);
}

// Kind and value come in one round trip. The kind is looked up once in k, and each branch of the
// union admits only its own kinds, so no two branches can answer together. Fields 0 to 6 are kind,
// ivl, lvl, dvl, rvl, fvl and mvl; the switch reads them by position, so a new branch must fill
// the same places and a new kind must also be excluded from the last branch.
Variant ReadVarTyped(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName) {
    if (MasterID.isBlank())
        return Variant::null();
    // One row from the table the registered kind names; none when that table has no row.
    static const QString sql = QStringLiteral(
        "with k as (select dbo.Object_TypeField(dbo.ObjectClassID($1::uuid), $2::text) as kind) "
        "select k.kind, v.IVL as ivl, null::boolean as lvl, null::date as dvl, null::uuid as rvl, "
        "null::double precision as fvl, null::text as mvl "
        "from k join dbo.VarIvl v on v.MasterID = $1::uuid and v.FieldName = $2::text::citext "
        "where k.kind in (2, 26) "
        "union all select k.kind, null, v.LVL, null, null, null, null "
        "from k join dbo.VarLvl v on v.MasterID = $1::uuid and v.FieldName = $2::text::citext where k.kind = "
        "3 "
        "union all select k.kind, null, null, v.DVL, null, null, null "
        "from k join dbo.VarDvl v on v.MasterID = $1::uuid and v.FieldName = $2::text::citext where k.kind = "
        "4 "
        "union all select k.kind, null, null, null, v.RVL, null, null "
        "from k join dbo.VarRvl v on v.MasterID = $1::uuid and v.FieldName = $2::text::citext "
        "where k.kind in (5, 28) "
        "union all select k.kind, null, null, null, null, v.FVL, null "
        "from k join dbo.VarFvl v on v.MasterID = $1::uuid and v.FieldName = $2::text::citext where k.kind = "
        "6 "
        "union all select k.kind, null, null, null, null, null, '' from k where k.kind = 16 "
        "union all select k.kind, null, null, null, null, null, v.MVL "
        "from k join dbo.VarMvl v on v.MasterID = $1::uuid and v.FieldName = $2::text::citext "
        "where k.kind is null or k.kind not in (2, 26, 3, 4, 5, 28, 6, 16)");
    const Variant kindValue = openValue(Q_Var, sql, {MasterID, Variant(textOf(FieldName))});
    // openValue gives Null both for no row and for a row whose kind is Null. The row count
    // separates the two before any further field is read.
    if (Q_Var.rowCount() == 0)
        return Variant::null();
    // An unregistered attribute gets this far when VarMvl holds a row for it: its Null kind
    // becomes 0 and the answer is Null, even though a text was found.
    switch (kindValue.isNull() ? 0 : kindValue.toInt()) {
    case 0:
        return Variant::null();
    case 2:
    case 26:
        // Kind 26 with IVL 12 arrives as 26, 12 and five Nulls, and gives 12; the same row with a
        // Null IVL gives 0.
        return intOrZero(Q_Var.value(1));
    case 3:
        return Variant(Q_Var.value(2).toBool());
    case 4:
        return Q_Var.value(3);
    case 5:
    case 28:
        return Q_Var.value(4);
    case 6:
        return Q_Var.value(5);
    case 16:
        // The text itself is not fetched. The branch for kind 16 joins no value table, so this
        // answer comes even when the owner has no stored row.
        return Variant(QString());
    default:
        return Variant(Q_Var.value(6).toString());
    }
}

// TypeVar is the caller's choice and is not checked against the registered kind. Number 16 reads
// the stored text here, unlike in ReadVarTyped, and 26 and 28 fall to the default. Numbers 9 and
// 10 start from a reference as 5 does, but answer the title or code of its object.
Variant ReadVarByType(db::Query& Q_Var, int TypeVar, const Variant& MasterID, const Variant& FieldName) {
    switch (TypeVar) {
    case 1:
    case 16:
        return Variant(ReadMvl(Q_Var, MasterID, FieldName));
    case 2:
        return ReadIvl(Q_Var, MasterID, FieldName);
    case 3:
        return Variant(ReadLvl(Q_Var, MasterID, FieldName));
    case 4:
        return ReadDvl(Q_Var, MasterID, FieldName);
    case 5:
        return ReadRvl(Q_Var, MasterID, FieldName);
    case 6:
        return Variant(ReadFvl(Q_Var, MasterID, FieldName));
    case 7:
        // The other cases leave the owner test to their reader; this one builds its own statement
        // and has to test for itself.
        if (MasterID.isBlank())
            return Variant::null();
        // A column name cannot be a parameter, so it enters the text through the connection's
        // identifier escaping. Without that, a space or quote in FieldName would change the
        // statement.
        return openValue(Q_Var,
                         QStringLiteral("select o.%1 from dbo.Object o where o.RowGuid = $1::uuid")
                             .arg(Q_Var.connection().escapeIdentifier(FieldName.toString())),
                         {MasterID});
    case 9:
        return Variant(ReadRvlTitle(Q_Var, Variant(1), MasterID, FieldName));
    case 10:
        return Variant(ReadRvlCode(Q_Var, MasterID, FieldName));
    default:
        return Variant::null();
    }
}

// A zero is stored as a row like any other number; it does not delete, as an empty text or false
// does in its writer. ReadIvl answers 0 in both situations.
void WriteIvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, int Value) {
    if (MasterID.isBlank())
        return;
    upsert(Q_Var, "VarIvl", "IVL", "integer", MasterID, FieldName, Variant(Value));
}

void WriteMvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, const Variant& Value) {
    if (MasterID.isBlank() || FieldName.isBlank())
        return;
    // The test is made on the text form, so a Null value deletes the row too. ReadMvl gives the
    // empty text for a missing row, so what was written is what is read back.
    const QString text = Value.toString();
    if (text.isEmpty())
        remove(Q_Var, "VarMvl", MasterID, FieldName);
    else
        upsert(Q_Var, "VarMvl", "MVL", "text", MasterID, FieldName, Variant(text));
}

void WriteLvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, bool Value) {
    if (MasterID.isBlank())
        return;
    // A missing row stands for false, which is also how ReadLvl answers, so this writer never
    // stores a false.
    if (Value)
        upsert(Q_Var, "VarLvl", "LVL", "boolean", MasterID, FieldName, Variant(true));
    else
        remove(Q_Var, "VarLvl", MasterID, FieldName);
}

void WriteRvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, const Variant& Value) {
    if (fds::isBlankOrZero(MasterID) || FieldName.isBlank())
        return;
    // The blank value must be caught before upsert, because an empty text cannot be cast to uuid.
    if (Value.isBlank())
        remove(Q_Var, "VarRvl", MasterID, FieldName);
    else
        upsert(Q_Var, "VarRvl", "RVL", "uuid", MasterID, FieldName, Value);
}

void WriteFvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, double Value) {
    if (fds::isBlankOrZero(MasterID) || FieldName.isBlank())
        return;
    upsert(Q_Var, "VarFvl", "FVL", "double precision", MasterID, FieldName, Variant(Value));
}

// Only a value of the date kind is cut down to its day. A text goes on unchanged to the server's
// cast, so it must be in a form the server reads as a date. A blank value is stored as Null and
// the row stays, whereas WriteRvl would delete it.
void WriteDvl(db::Query& Q_Var, const Variant& MasterID, const Variant& FieldName, const Variant& Value) {
    if (fds::isBlankOrZero(MasterID))
        return;
    // A date with a time of day keeps its day.
    const Variant day = Value.kind() == Variant::Kind::Date ? Variant::fromDate(Value.toDate())
                        : Value.isBlank()                   ? Variant::null()
                                                            : Value;
    upsert(Q_Var, "VarDvl", "DVL", "date", MasterID, FieldName, day);
}

// Numbers 1 to 6 go to the same tables that ReadVarByType reads. Number 7 is not its mirror: here
// it stores a text in VarMvl, while reading 7 takes a column of the Object row.
bool WriteVarByType(db::Query& Q_Var, int TypeVar, const Variant& MasterID, const Variant& FieldName,
                    const Variant& Value) {
    switch (TypeVar) {
    case 1:
    case 7:
        WriteMvl(Q_Var, MasterID, FieldName, Value);
        break;
    case 2:
        WriteIvl(Q_Var, MasterID, FieldName, Value.toInt());
        break;
    case 3:
        WriteLvl(Q_Var, MasterID, FieldName, Value.toBool());
        break;
    case 4:
        WriteDvl(Q_Var, MasterID, FieldName, Value);
        break;
    case 5:
        WriteRvl(Q_Var, MasterID, FieldName, Value);
        break;
    case 6:
        WriteFvl(Q_Var, MasterID, FieldName, Value.toDouble());
        break;
    default:
        break;
    }
    // The result does not tell whether a row was written: an unknown number or a blank owner also
    // ends here, and a database failure leaves as an exception.
    return true;
}

void SavePicFile(db::Query& Q_Var, const QString& FileName, const Variant& MasterID) {
    if (MasterID.isBlank())
        return;
    // The extension test is the one the picture forms rely on: as written, anywhere in the name.
    bool picture = false;
    // The whole path is searched, with letter case: "a.jpg.txt" passes and "A.JPG" does not.
    for (const char* ext : {".ico", ".jpg", ".png", ".bmp"})
        picture = picture || FileName.contains(QLatin1String(ext), Qt::CaseSensitive);
    const QFileInfo info(FileName);
    // A missing file or a folder is passed over silently, while an existing file that cannot be
    // opened raises an error below.
    if (!picture || !info.isFile())
        return;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                     .arg(FileName, file.errorString())
                                     .toStdString());
    // The content is held in memory and sent as hexadecimal text, which the bytea cast reads: the
    // bytes 1 and 255 go as \x01ff, so the parameter is about twice the file's size. In the
    // statement, "changed" yields a row only when a picture was updated, and the insert runs only
    // when it yields none.
    const QByteArray content = file.readAll();
    // One picture row of that name is replaced; an owner without one gets it appended.
    fds::execStatement(
        Q_Var,
        QStringLiteral(
            "with changed as (update dbo.VarPic set Pic = $3::bytea where RowGuid = "
            "(select p.RowGuid from dbo.VarPic p where p.MasterID = $1::uuid and p.FieldName = "
            "$2::text::citext order by p.Ord nulls first, p.RowGuid limit 1) returning 1) "
            "insert into dbo.VarPic (MasterID, FieldName, Pic) select $1::uuid, $2::text, $3::bytea "
            "where not exists (select 1 from changed)"),
        {MasterID, Variant(info.fileName()), Variant(QString::fromLatin1("\\x" + content.toHex()))});
}

// A missing counter row starts at 1. A stored 41 gives 42; a stored 9999998 would reach 9999999
// and gives 0 instead, and the next call gives 1. The conflict update locks the row, so a second
// caller waits and counts on from the new value. If the surrounding transaction is rolled back,
// the number is given back with it.
int NextRepNum(db::Query& Q_Var) {
    // Read, count on and store in one statement, so two users never draw the same number.
    return openValue(Q_Var, QStringLiteral("insert into dbo.VarIvl (MasterID, FieldName, IVL) "
                                           "values (dbo.VarID(), 'REPNUM', 1) "
                                           "on conflict (MasterID, FieldName) do update set IVL = "
                                           "case when coalesce(VarIvl.IVL, 0) + 1 >= 9999999 then 0 "
                                           "else coalesce(VarIvl.IVL, 0) + 1 end returning IVL"))
        .toInt();
}

namespace {

// A null or closed dataset counts as not being edited, so both posting helpers accept one and
// answer true without a message.
bool editing(const db::Dataset* ds) {
    return ds && ds->isActive() &&
           (ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert);
}

} // namespace

bool PostIfEditing(db::Dataset* DataSet) {
    if (!editing(DataSet))
        return true;
    // A failed post can show itself in two ways, as a false result with lastError or as a
    // DbException. Both are turned into a message and false; other exceptions pass through to the
    // caller.
    try {
        if (DataSet->post())
            return true;
        showInfo(nullptr, DataSet->lastError().text());
    } catch (const db::DbException& e) {
        showInfo(nullptr, e.error().text());
    }
    return false;
}

// The Browse test leaves an edit or insert already under way as it is, and the row count keeps an
// empty dataset out of edit state.
void EditIfNotEmpty(db::Dataset* DataSet) {
    if (DataSet && DataSet->isActive() && DataSet->recordCount() > 0 &&
        DataSet->state() == db::DatasetState::Browse)
        DataSet->edit();
}

bool AskSaveChanges() {
    MessageRequest ask;
    ask.title = QStringLiteral("Окно подтверждения ");
    ask.text =
        QStringLiteral("     Запись была изменена, но не сохранена.    \n Хотите сохранить изменения?");
    ask.icon = MessageIcon::Question;
    ask.buttons = MessageButtons::YesNo;
    ask.defaultAnswer = Answer::Yes;
    return showMessage(nullptr, ask) == Answer::Yes;
}

// The question depends on the dataset's state alone; whether a field really differs from its
// stored value is not looked at.
bool PostIfModified(db::Dataset* DataSet) {
    if (!editing(DataSet))
        return true;
    // No also gives true, so the caller may go on. Nothing is cancelled here: the changes stay
    // pending in the dataset, and dropping them is up to the caller.
    if (!AskSaveChanges())
        return true;
    try {
        if (DataSet->post())
            return true;
        showError(nullptr, DataSet->lastError().text(), QStringLiteral("Ошибка данных "));
    } catch (const db::DbException& e) {
        showError(nullptr, e.error().text(), QStringLiteral("Ошибка данных "));
    }
    return false;
}

} // namespace zelm
