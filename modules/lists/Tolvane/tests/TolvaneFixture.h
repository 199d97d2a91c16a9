/*
 * Gives the tests a loaded module, a filled host record and short ways to make documents and drive
 * windows. SetUp resolves the exports and prepares the user; a test then sets the filter, inserts
 * rows and calls one of the helpers that open a window. Each of these installs a modal hook, which
 * runs the test's action on the window and closes it, so the export returns. The filter and
 * relation dataset are handed over by pointer, so a test can check afterwards what the window
 * changed in them.
 */
#pragma once

// Tolvane loaded as callers load it, its exports called with their arguments and the windows driven with
// keys and clicks through the modal hook, against the test database.

#include "controls/mGrid.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

namespace zelm::test {

using DocListFn = void(db::Dataset*, TTolvane*, VarSrm*);
using GetDocIDFn = void(TextBuffer*, db::Dataset*, Variant, VarSrm*);
using GetDocIDFrmFn = QWidget*(WindowHandle, int, int, int, int, int, db::Dataset*, TTolvane*, VarSrm*);

class TolvaneTest : public FDataSetTest {
public:
    // The cast is unchecked: it relies on the child named Grid being a TmGrid, and a window
    // without one gives null.
    static TmGrid* grid(QWidget* form) {
        return static_cast<TmGrid*>(form->findChild<QWidget*>(QStringLiteral("Grid")));
    }
    // The rows of the list; -1 when none is open.
    static int rows(QWidget* form) {
        // Telling -1 from 0 lets a test distinguish a list that was not loaded from one that
        // loaded empty.
        db::Dataset* d = grid(form)->dataset();
        return d && d->isActive() ? d->recordCount() : -1;
    }
    static void click(QWidget* form, const char* button) {
        auto* b = form->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(b) << button;
        // The click lands 4 pixels from the left edge. On a split button such as the load button
        // of the related window, that is the part that loads and not the part that opens the menu.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }

protected:
    using Act = std::function<void(QWidget*)>;

    // The base set-up comes first, since the queries below use its connection. A fatal failure
    // here keeps the test body from running, so tests may call the exports without checking the
    // pointers again.
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        docList = module.function<DocListFn>("Doc_List");
        getDocId = module.function<GetDocIDFn>("GetDocID");
        getTypeDoc = module.function<exports::GetTypeDoc>("GetTypeDoc");
        getDocIdFrm = module.function<GetDocIDFrmFn>("GetDocIDFrm");
        delW = module.function<exports::DelW>("DelW");
        ASSERT_TRUE(docList && getDocId && getTypeDoc && getDocIdFrm && delW);
        srm.Login = value(QStringLiteral("select session_user::text"));
        srm.VarID = value(QStringLiteral("select dbo.VarID()"));
        srm.UID = Variant("Solvi");
        srm.ExePath = Variant(QDir::toNativeSeparators(folder.path()) + QLatin1Char('/'));
        // A fixed working date makes default periods predictable, whatever day the tests run on.
        srm.Date_Cur = Variant::daysFromDateTime(QDateTime(QDate(2024, 5, 15), QTime()));
        userId = value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'USERS' and Code = "
                                      "session_user::text"));
        // Some tests grant kinds to this user through mask, which needs an owner id. The user
        // object is created only when the login has none yet, so an existing one is not doubled.
        if (userId.isBlank())
            userId = Variant(object(QStringLiteral("USERS"), srm.Login.toString()));
        filter.Clear();
    }

    // Acts on the modal window as it shows, then closes it when the action left it open. A document the
    // list opens in its module is closed as it shows.
    static ModalHook closing(const Act& act) {
        // The action is captured by value, so the hook keeps its own copy. Closing a window that
        // is still visible ends the modal run; without it the export would wait for a user.
        return [act](QWidget* form) {
            if (form->objectName() == QLatin1String("TForm_Goods")) {
                form->close();
                return;
            }
            act(form);
            if (form->isVisible())
                form->close();
        };
    }
    // Passes the fixture's own filter, so a test sets it before the call and can read back what
    // the window cleared or wrote.
    void list(const Act& act) {
        ScopedModalHook hook(closing(act));
        docList(&rel, &filter, &srm);
    }
    QString chooseRelated(const Variant& master, int type, const Act& act) {
        ScopedModalHook hook(closing(act));
        TextBuffer result;
        // The buffer starts with a marker text. If an export returned without writing its result,
        // the test would see "stale" and not mistake it for an empty answer.
        writeText(&result, QStringLiteral("stale"));
        getTypeDoc(&result, &ds, master, type, &srm);
        return readText(&result);
    }
    QString chooseById(const Variant& doc, const Act& act) {
        ScopedModalHook hook(closing(act));
        TextBuffer result;
        writeText(&result, QStringLiteral("stale"));
        getDocId(&result, &ds, doc, &srm);
        return readText(&result);
    }

    // A kind is found by its type number, which is stored as the text Code of a VDC object: 13 is
    // looked up as "13".
    QString kindOf(int type) {
        return value(QStringLiteral("select RowGuid from dbo.Object where ClassID = 'VDC' and Code = $1"),
                     {Variant(QString::number(type))})
            .toString();
    }
    // Inserts a DocHeader row and answers its id. Date_Up is cut to the first of the month, so a
    // document of 17 May gets 1 May. An empty agent or docId is stored as Null, because an empty
    // text cannot be cast to uuid.
    QString header(int type, QDate date, const QString& agent = {}, double sum = 100,
                   const QString& docId = {}) {
        return value(QStringLiteral(
                         "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, DocSum, "
                         "DocID) values ($1::uuid, $2, $3::date, date_trunc('month', $3::date), $4::uuid, "
                         "$5, $6::uuid) returning RowGuid"),
                     {Variant(kindOf(type)), Variant(type), Variant::fromDate(date),
                      agent.isEmpty() ? Variant::null() : Variant(agent), Variant(sum),
                      docId.isEmpty() ? Variant::null() : Variant(docId)})
            .toString();
    }
    QString doc01(int type, QDate date, const QString& cor1 = {}, double sum = 50) {
        return value(QStringLiteral(
                         "insert into dbo.Doc01 (VDCID, TYPEDOC, DocDate, Date_Up, Cor_1_ID, DocSum) values "
                         "($1::uuid, $2, $3::date, date_trunc('month', $3::date), $4::uuid, $5) "
                         "returning RowGuid"),
                     {Variant(kindOf(type)), Variant(type), Variant::fromDate(date),
                      cor1.isEmpty() ? Variant::null() : Variant(cor1), Variant(sum)})
            .toString();
    }
    // Adds one entry to a named set. The owner must be a uuid, while the member is plain text,
    // such as the type code of a kind.
    void mask(const char* name, const QString& owner, const QString& member) {
        exec(QStringLiteral(
                 "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ($1, $2::uuid, $3)"),
             {Variant(name), Variant(owner), Variant(member)});
    }

    static QTreeWidget* tree(QWidget* form) { return form->findChild<QTreeWidget*>(QStringLiteral("Tree")); }
    // Column 1 of the tree holds the type code. The list keeps tree order and repeats, which the
    // F2 test depends on.
    static QStringList kindTypes(QWidget* form) {
        QStringList types;
        for (int i = 0; i < tree(form)->topLevelItemCount(); ++i)
            types << tree(form)->topLevelItem(i)->text(1);
        return types;
    }
    static void key(QWidget* form, const char* child, Qt::Key k) {
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(child));
        ASSERT_TRUE(w) << child;
        QTest::keyClick(w, k);
    }

    // Declared ahead of the other members, so it is built first and destroyed last among them. The
    // function pointers below come from it and are of use only while it is loaded.
    Module module{QStringLiteral("Tolvane.dll")};
    DocListFn* docList = nullptr;
    GetDocIDFn* getDocId = nullptr;
    exports::GetTypeDoc* getTypeDoc = nullptr;
    GetDocIDFrmFn* getDocIdFrm = nullptr;
    exports::DelW* delW = nullptr;
    db::Dataset ds{&conn};
    db::Dataset rel{&conn};
    VarSrm srm;
    TTolvane filter;
    Variant userId;
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
