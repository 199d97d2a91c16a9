// Salvorn: exchange files of documents and dictionaries between the databases of the suite.
#include "DictionaryRows.h"
#include "DictionaryScope.h"
#include "DocumentImport.h"
#include "FileChoice.h"
#include "runtime/DocumentFile.h"
#include "runtime/ExchangeFile.h"
#include "runtime/GoodsBalanceFile.h"

#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "runtime/F_DataSetValues.h"
#include "runtime/F_Settings.h"
#include "runtime/ModuleExport.h"
#include "runtime/ZelmLibDialogs.h"
#include "runtime/ZelmVar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>
#include <QXmlStreamReader>
#include <algorithm>

using namespace zelm;
using namespace zelm::salvorn;
using namespace zelm::exchange;

namespace {

// What DocExp and ItemExp answer: 0 when every file was written. They show nothing themselves; their
// callers report a failure in their own words.
enum ExportResult : int {
    Done = 0,
    BadRequest = 1,    // missing query, file name or identifier, or an unknown kind
    NotFound = 2,      // no such document or object
    BadFile = 3,       // the file to append to is not a dictionary file
    CannotWrite = 4,   // no folder, or the file could not be written
    DatabaseError = 5, // a statement failed
};

QString ownBase(db::Connection& connection) {
    db::Query q(connection);
    return ReadMvl(q, Variant(GetVarID(q)), Variant("BASEID"));
}

QString newGuid() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString dbErrorText(const db::DbError& error) {
    const QString text = SqlErrorText(error, QStringLiteral("Err"));
    return text.isEmpty() ? error.text() : text;
}

// A folder as written in the settings, with or without its closing separator; empty when it is not
// an existing folder.
QString existingFolder(const QString& folder) {
    QString dir = folder.trimmed();
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return !dir.isEmpty() && QFileInfo(dir).isDir() ? dir : QString();
}

db::Connection* connectionOf(db::Dataset* query) {
    db::Connection* connection = query ? query->connection() : nullptr;
    return connection && connection->isOpen() ? connection : nullptr;
}

} // namespace

// DocExp(query, 0, receiver codes, document or change text, folder or null, Srm): writes the document
// with its rows (or the change) into one file per receiver: into the folder when one is given, else
// into the receiver's exchange folder. Every receiver's folder is checked before the first file is
// written. Answers an ExportResult.
ZELM_EXPORT int DocExp(db::Dataset* Query, int Flag, QStringList* Bases, Variant DocID,
                       const char16_t* Folder, VarSrm* Srm) {
    (void)Flag; // the system always passes 0
    (void)Srm;
    db::Connection* connection = connectionOf(Query);
    const std::optional<DocumentRequest> request = parseDocumentRequest(DocID.toString());
    if (!connection || !Bases || !request)
        return BadRequest;
    if (Bases->isEmpty())
        return Done;
    try {
        std::optional<ExchangeFile> file =
            request->change ? changeFile(*request) : documentFile(*connection, request->docId);
        if (!file)
            return NotFound;
        const QString given = Folder ? QString::fromUtf16(Folder) : QString();
        QStringList folders;
        db::Query q(*connection);
        for (const QString& base : *Bases) {
            const QString folder =
                existingFolder(given.trimmed().isEmpty() ? GetDataDir(q, Variant(base)) : given);
            if (folder.isEmpty())
                return CannotWrite;
            folders << folder;
        }
        const QString sender = ownBase(*connection);
        for (int i = 0; i < Bases->size(); ++i) {
            const QString name = documentFileName(*request, Bases->at(i));
            file->setHeaderValue(QStringLiteral("FILEID"), newGuid());
            file->setHeaderValue(QStringLiteral("SENDER"), sender);
            file->setHeaderValue(QStringLiteral("RECEIVER"), Bases->at(i));
            file->setHeaderValue(QStringLiteral("FILENAME"), name);
            QString error;
            if (!saveFile(*file, QDir(folders[i]).filePath(name), &error))
                return CannotWrite;
        }
        return Done;
    } catch (...) {
        return DatabaseError;
    }
}

// QivExp(query, code of a class or group object, Srm): writes that dictionary to a file the user
// chooses and tells the user how it went.
ZELM_EXPORT void QivExp(db::Dataset* Query, Variant Code, VarSrm* Srm) {
    (void)Srm;
    db::Connection* connection = connectionOf(Query);
    if (!connection)
        return;
    try {
        const std::optional<QStringList> ids = dictionaryObjects(*connection, Code.toString());
        if (!ids) {
            showInfo(nullptr, QStringLiteral("Справочник «%1» не найден").arg(Code.toString()));
            return;
        }
        const QString path = chooseSaveFile(QStringLiteral("Запись справочника в файл"),
                                            fileNamePart(Code.toString().trimmed()) + QStringLiteral(".xml"));
        if (path.isEmpty())
            return;
        ExchangeFile file;
        file.header = {{QStringLiteral("FILEID"), newGuid()},
                       {QStringLiteral("FILETYPE"), dictionaryFileType},
                       {QStringLiteral("SENDER"), ownBase(*connection)},
                       {QStringLiteral("RECEIVER"), QString()}};
        appendDictionaryRows(*connection, *ids, file);
        QString error;
        if (!saveFile(file, path, &error)) {
            showError(nullptr, QStringLiteral("Экспорт справочника не выполнен: %1").arg(error));
            return;
        }
        showInfo(nullptr,
                 QStringLiteral("Экспорт справочника завершен. Записано объектов: %1").arg(ids->size()));
    } catch (const db::DbException& e) {
        showError(nullptr, QStringLiteral("Экспорт справочника не выполнен: %1").arg(dbErrorText(e.error())));
    } catch (...) {
        showError(nullptr, QStringLiteral("Экспорт справочника не выполнен"));
    }
}

// QivImp(query, Null, Srm): takes a dictionary file the user chooses into the database, all of it or,
// when anything in it is wrong, none of it.
ZELM_EXPORT void QivImp(db::Dataset* Query, Variant Unused, VarSrm* Srm) {
    (void)Unused;
    (void)Srm;
    db::Connection* connection = connectionOf(Query);
    if (!connection)
        return;
    try {
        const QString path = chooseOpenFile(QStringLiteral("Прием справочника из файла"));
        if (path.isEmpty())
            return;
        QString error;
        const std::optional<ExchangeFile> file = loadFile(path, &error);
        if (!file) {
            showError(nullptr,
                      QStringLiteral("Файл «%1» не является файлом справочника: %2").arg(path, error));
            return;
        }
        const int objects = importDictionary(*connection, *file);
        showInfo(nullptr, QStringLiteral("Прием справочника завершен. Принято объектов: %1").arg(objects));
    } catch (const ImportError& e) {
        showError(nullptr, QStringLiteral("Прием справочника не выполнен: %1").arg(e.text()));
    } catch (const db::DbException& e) {
        showError(nullptr, QStringLiteral("Прием справочника не выполнен: %1").arg(dbErrorText(e.error())));
    } catch (...) {
        showError(nullptr, QStringLiteral("Прием справочника не выполнен"));
    }
}

// ItemExp(query, object RowGuid, kind, receiver code or empty, file name, Srm): puts the object and its
// attribute values into the dictionary file, which is made when it does not exist; the object's earlier
// rows in the file are replaced. Kind 10 (an object with its attribute values) is the only kind.
// Answers an ExportResult.
ZELM_EXPORT int ItemExp(db::Dataset* Query, Variant RowGuid, int Kind, Variant BaseCode, Variant FileName,
                        VarSrm* Srm) {
    (void)Srm;
    db::Connection* connection = connectionOf(Query);
    const QString id = RowGuid.toString().trimmed();
    const QString path = FileName.toString().trimmed();
    if (!connection || Kind != 10 || QUuid::fromString(id).isNull() || path.isEmpty())
        return BadRequest;
    try {
        ExchangeFile file;
        if (QFileInfo::exists(path)) {
            QString error;
            std::optional<ExchangeFile> existing = loadFile(path, &error);
            if (!existing ||
                existing->headerValue(QStringLiteral("FILETYPE")).trimmed() != dictionaryFileType)
                return BadFile;
            file = std::move(*existing);
        } else {
            file.header = {{QStringLiteral("FILEID"), newGuid()},
                           {QStringLiteral("FILETYPE"), dictionaryFileType},
                           {QStringLiteral("SENDER"), ownBase(*connection)},
                           {QStringLiteral("RECEIVER"), BaseCode.toString().trimmed()}};
        }
        removeObjectRows(file, id);
        const qsizetype before = file.rows.size();
        appendDictionaryRows(*connection, {id}, file);
        // Attribute rows alone do not make an object.
        if (std::none_of(file.rows.begin() + before, file.rows.end(),
                         [](const ExchangeRow& row) { return row.element == QLatin1String("OBJECT"); }))
            return NotFound;
        QString error;
        return saveFile(file, path, &error) ? Done : CannotWrite;
    } catch (...) {
        return DatabaseError;
    }
}

// XmlType(result, query, file name, element name): the text of the named header element of one of the
// system's XML files (a child of the root element); Null when the file cannot be read or has none.
ZELM_EXPORT void XmlType(Variant* Result, db::Dataset*, Variant FileName, Variant ElementName) {
    if (!Result)
        return;
    *Result = Variant::null();
    QFile file(FileName.toString());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && xml.name().compare(ElementName.toString(), Qt::CaseInsensitive) == 0) {
                *Result = Variant(xml.readElementText());
                return;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

// DocImp(query, window, unused, unused, Srm): takes the document files the user chooses into the
// database, and applies the changes of documents that change files pass on, each file in its own
// transaction: a file that cannot be taken writes nothing and is named with its reason when all are done.
ZELM_EXPORT void DocImp(db::Dataset* Query, WindowHandle Wnd, Variant, Variant, VarSrm* Srm) {
    (void)Srm;
    db::Connection* connection = connectionOf(Query);
    if (!connection)
        return;
    QWidget* parent = widgetOf(Wnd);
    const QStringList paths = chooseOpenFiles(QStringLiteral("Прием документов из файла"));
    if (paths.isEmpty())
        return;
    int taken = 0;
    QStringList refused;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            refused << QStringLiteral("%1: файл не читается").arg(name);
            continue;
        }
        QString error;
        const QByteArray bytes = in.readAll();
        std::optional<DocumentChange> change;
        std::optional<DocumentPackage> document;
        std::optional<goodsfile::GoodsBalanceFile> balances;
        if (goodsfile::isGoodsBalanceFile(bytes)) {
            balances = goodsfile::fromXml(bytes, &error);
            if (balances)
                error = goodsfile::receiverProblem(*balances, ownBase(*connection));
            if (!error.isEmpty())
                balances.reset();
        } else if (exchangeFileType(bytes) == 3)
            change = readChangeFile(bytes, &error);
        else
            document = readDocumentFile(bytes, &error);
        if (!document && !change && !balances) {
            refused << QStringLiteral("%1: %2").arg(name, error);
            continue;
        }
        try {
            db::Transaction work(*connection);
            if (balances)
                takeGoodsBalances(*connection, *balances);
            else if (change)
                applyChange(*connection, *change);
            else
                importDocument(*connection, *document);
            if (!work.commit())
                throw db::DbException(connection->lastError());
            ++taken;
        } catch (const ImportError& e) {
            refused << QStringLiteral("%1: %2").arg(name, e.text());
        } catch (const db::DbException& e) {
            refused << QStringLiteral("%1: %2").arg(name, dbErrorText(e.error()));
        }
    }
    QString text = QStringLiteral("Прием документов завершен. Принято документов: %1").arg(taken);
    if (!refused.isEmpty()) {
        text += QStringLiteral("\n\nНе приняты:\n") + refused.join(u'\n');
        showError(parent, text);
        return;
    }
    showInfo(parent, text);
}
