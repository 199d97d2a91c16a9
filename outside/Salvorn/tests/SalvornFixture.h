/*
 * Gives the tests the module's exported functions as typed pointers, answers the file dialogs they
 * open and parses the files they write. SetUp resolves the pointers and stores the base code 01,
 * which the files carry as SENDER. A test usually keeps a hook from answerFileDialog alive, calls
 * one of the pointers, then looks at the recorded messages, the database or the result of
 * readFile.
 */
#pragma once

// Salvorn loaded as the dictionary browser and the document journal load it, with a database inside
// a rolled-back transaction and a scratch folder for the files.

#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace zelm::test {

using QivFn = void(db::Dataset*, Variant, VarSrm*);
using ItemExpFn = int(db::Dataset*, Variant, int, Variant, Variant, VarSrm*);
using DocExpFn = int(db::Dataset*, int, QStringList*, Variant, const char16_t*, VarSrm*);

// One row element of a file: its table and attributes.
struct FileRow {
    QString element;
    // Attributes that are absent stay absent from the map, so contains() tells a Null column from
    // an empty value.
    QMap<QString, QString> attributes;
};

// What an exchange file holds, read independently of the module's own reader.
struct FileContent {
    QMap<QString, QString> header;
    QList<FileRow> rows;

    // Keeps the order of the file, which the tests rely on when they index the result.
    QList<FileRow> rowsOf(const QString& element) const {
        QList<FileRow> found;
        for (const FileRow& r : rows)
            if (r.element == element)
                found << r;
        return found;
    }
};

inline FileContent readFile(const QString& path) {
    FileContent content;
    QFile file(path);
    // EXPECT throughout, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << path.toStdString();
    QXmlStreamReader xml(bytes);
    xml.readNextStartElement();
    EXPECT_EQ(xml.name().toString(), "Zelm");
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("TABLES")) {
            // The name is copied first, since readElementText moves the reader on to the closing
            // tag.
            const QString name = xml.name().toString();
            content.header.insert(name, xml.readElementText());
            continue;
        }
        while (xml.readNextStartElement()) {
            FileRow row{xml.name().toString(), {}};
            for (const QXmlStreamAttribute& a : xml.attributes())
                row.attributes.insert(a.name().toString(), a.value().toString());
            content.rows << row;
            // Moves past the end of the row. Without it the next readNextStartElement would meet
            // that end tag, return false and cut the table off after its first row.
            xml.skipCurrentElement();
        }
    }
    // The loops also end on malformed XML, so only this check tells a complete file from a broken
    // one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return content;
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed by its destructor, so the bytes are on disk when the function returns.
    file.write(bytes);
}

class SalvornTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        ASSERT_TRUE(dir.isValid());
        qivExp = module.function<QivFn>("QivExp");
        qivImp = module.function<QivFn>("QivImp");
        itemExp = module.function<ItemExpFn>("ItemExp");
        docExp = module.function<DocExpFn>("DocExp");
        ASSERT_TRUE(qivExp && qivImp && itemExp && docExp);
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.VarID(), 'BASEID', '01')");
    }

    // Answers the next file dialog with the path (an empty path cancels it).
    ScopedModalHook answerFileDialog(const QString& path) {
        // The path is captured by value because the hook runs later, when the dialog opens. The
        // counter rises before the type check.
        return ScopedModalHook([this, path](QWidget* form) {
            ++fileDialogs;
            auto* dialog = qobject_cast<QFileDialog*>(form);
            ASSERT_NE(dialog, nullptr);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version runs.
            static_cast<QDialog*>(dialog)->accept(); // the dialog's own checks still run
        });
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    Module module{QStringLiteral("Salvorn")};
    QivFn* qivExp = nullptr;
    QivFn* qivImp = nullptr;
    ItemExpFn* itemExp = nullptr;
    DocExpFn* docExp = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    int fileDialogs = 0;
};

} // namespace zelm::test
