/*
 * Drives the dictionary browser against a real database the way a user would. A test typically
 * writes classes, objects and attributes through the fixture, opens the form, focuses a class and
 * perhaps an object, and calls a handler. It then checks the codes shown, the stored rows and the
 * messages collected by the scripted dialogs. Answers and modal hooks must be in place before the
 * handler runs, because the handler returns only after its dialogs are closed. A few tests call
 * helpers such as the synchronisation writer directly, and one creates a second database.
 */
#include "SandrelFixture.h"

#include "../ClassViews.h"
#include "../F_dbTreeList.h"
#include "../SyncRequest.h"
#include "platform/Modal.h"
#include "tests/support/PlainUser.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace zelm::test {

// Codes are ordered as numbers while all of them are numeric, and as text once one is not.
TEST_F(SandrelTest, ClassTreeListsDictionariesAndObjectTreeTheirObjects) {
    dictionary(QStringLiteral("ZBIRD"), QStringLiteral("Птицы"));
    object(QStringLiteral("ZBIRD"), QStringLiteral("10"), QStringLiteral("Сокол"));
    object(QStringLiteral("ZBIRD"), QStringLiteral("9"), QStringLiteral("Ворон"));
    object(QStringLiteral("ZBIRD"), QStringLiteral("100"), QStringLiteral("Гусь"));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZBIRD")));
    EXPECT_EQ(f.currentClass(), "ZBIRD");
    // As text this would be 10, 100, 9; the numeric order puts 9 first.
    EXPECT_EQ(shownCodes(), (QStringList{"9", "10", "100"}));
    // The single code A1 switches the whole class to text order, so 9 now comes after 100.
    object(QStringLiteral("ZBIRD"), QStringLiteral("A1"), QStringLiteral("Утка"));
    // The object was added after the class had been loaded, so the list has to be read again to
    // show it.
    f.Btn_LoadClick();
    EXPECT_EQ(shownCodes(), (QStringList{"10", "100", "9", "A1"}));
}

// Each view's statement with one object of its class: the server takes it, and it yields every field
// its columns show (but the two the ACOR view leaves empty and the type FIXROOT does not compute).
TEST_F(SandrelTest, EveryClassViewRunsOnTheServerAndYieldsItsColumns) {
    for (const sandrel::ClassView& v : sandrel::classViews()) {
        // The view with an empty class code is tried with ZNONE, a class that has no view of its
        // own.
        const QString code = v.classCode.isEmpty() ? QStringLiteral("ZNONE") : v.classCode;
        // Gives each statement at least one row to return, which the row count below relies on.
        const QString id = object(code, QStringLiteral("zz-view-test"), QStringLiteral("x"));
        const sandrel::Statement refresh = sandrel::refreshStatement(code, id);
        sandrel::Statement load = sandrel::objectStatement({code, {}, {}, false});
        sandrel::Statement search =
            sandrel::searchStatement({code, {}, {}, false}, QStringLiteral("zz-view-test"));
        // The load and search statements are run with their ordering applied, the refresh as it
        // is.
        load.sql = sandrel::ordered(load.sql);
        search.sql = sandrel::ordered(search.sql);
        for (const sandrel::Statement& s : {refresh, load, search}) {
            db::Query q(conn, s.sql);
            q.setParams(s.params);
            db::Transaction probe(conn);
            ASSERT_TRUE(q.open()) << code.toStdString() << ": " << q.lastError().message.toStdString();
            ASSERT_GE(q.rowCount(), 1) << code.toStdString();
            for (const sandrel::ViewColumn& c : v.columns) {
                const bool empty = (code == u"ACOR" && c.field.startsWith(u"Acc_")) ||
                                   (code == u"FIXROOT" && c.field == u"TYPEGOODS");
                // The comparison works both ways: a missing field fails, and so does a field that
                // is listed as empty but turns up in the result.
                EXPECT_EQ(q.columnIndex(c.field) >= 0, !empty)
                    << code.toStdString() << "." << c.field.toStdString();
            }
        }
    }
}

} // namespace zelm::test

namespace zelm::test {

// The GROUPER value names the class whose objects serve as groups, and an object joins a group
// through its GROUP reference. Here toy 2 belongs to the group of balls and toy 1 to none.
TEST_F(SandrelTest, GroupsHangBelowTheirClassAndSplitItsObjects) {
    dictionary(QStringLiteral("ZTOY"), QStringLiteral("Игрушки"), QStringLiteral("ZTOYGROUP"));
    dictionary(QStringLiteral("ZTOYGROUP"), QStringLiteral("Группы игрушек"));
    const QString balls = object(QStringLiteral("ZTOYGROUP"), QStringLiteral("1"), QStringLiteral("Мячи"));
    object(QStringLiteral("ZTOY"), QStringLiteral("1"), QStringLiteral("Кукла"));
    const QString ball = object(QStringLiteral("ZTOY"), QStringLiteral("2"), QStringLiteral("Мяч"));
    exec(QStringLiteral(
             "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'GROUP', $2::uuid)"),
         {Variant(ball), Variant(balls)});
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZTOY")));
    // The class node itself lists only the objects without a group.
    EXPECT_EQ(shownCodes(), QStringList{"1"});
    QTreeWidgetItem* classNode = f.classTree()->currentItem();
    ASSERT_EQ(classNode->childCount(), 1);
    EXPECT_EQ(classNode->child(0)->text(sandrel::Tree_Title), "Мячи");
    f.classTree()->setCurrentItem(classNode->child(0));
    EXPECT_EQ(shownCodes(), QStringList{"2"});
    // An empty search lists every object of the class, grouped ones too.
    f.classTree()->setCurrentItem(classNode);
    f.C_SearchRightButtonClick();
    EXPECT_EQ(shownCodes(), (QStringList{"1", "2"}));
    QLineEdit* search = f.findChild<QLineEdit*>(QStringLiteral("C_Search"));
    // The lower-case fragment finds "Кукла", so the search ignores case and matches part of the
    // title; Return starts it like the button does.
    search->setText(QStringLiteral("кук"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(shownCodes(), QStringList{"1"});
}

// A class that is not marked multi-level still shows the rows its objects stand under.
TEST_F(SandrelTest, ParentsShowInAClassThatIsNotMultiLevel) {
    dictionary(QStringLiteral("ZFLAT"), QStringLiteral("Плоский"));
    const QString a = object(QStringLiteral("ZFLAT"), QStringLiteral("50"), QStringLiteral("Касса"));
    object(QStringLiteral("ZFLAT"), QStringLiteral("51"), QStringLiteral("Банк"));
    // The only object with a parent: 52 stands under 50.
    object(QStringLiteral("ZFLAT"), QStringLiteral("52"), QStringLiteral("Касса в валюте"), Variant(a));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZFLAT")));
    f.objectTree()->expandAll();
    // 52 comes before 51 because shownCodes() lists children directly after their parent.
    EXPECT_EQ(shownCodes(), (QStringList{"50", "52", "51"}));
    // Only 50 and 51 are at the top level, which shows that 52 was not listed there a second time.
    EXPECT_EQ(f.objectTree()->model()->rowCount(), 2);
}

// The 01 entry in CLASSDLGFORM marks the class as a section. Focusing it succeeds, but the object
// query is not opened and the first insert action is disabled.
TEST_F(SandrelTest, ASectionShowsNoObjectsAndOffersNoNewObject) {
    const QString section = dictionary(QStringLiteral("ZSECTION"), QStringLiteral("Раздел"));
    exec(
        QStringLiteral(
            "insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('CLASSDLGFORM', $1::uuid, '01')"),
        {Variant(section)});
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZSECTION")));
    EXPECT_FALSE(f.insertMenu()->actions().at(0)->isEnabled());
    EXPECT_FALSE(f.domainRows().isActive());
}

// Builds the chain 1, 2, 3, each object under the one before, and moves the focused object onto
// the one passed to moveInTree().
TEST_F(SandrelTest, NestedObjectsFormATreeAndMoveUnderOneAnother) {
    const QString cls = dictionary(QStringLiteral("ZNEST"), QStringLiteral("Вложенный"));
    exec(QStringLiteral(
             "insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'MultiLevel', true)"),
         {Variant(cls)});
    const QString a = object(QStringLiteral("ZNEST"), QStringLiteral("1"), QStringLiteral("A"));
    const QString b = object(QStringLiteral("ZNEST"), QStringLiteral("2"), QStringLiteral("B"), Variant(a));
    const QString c = object(QStringLiteral("ZNEST"), QStringLiteral("3"), QStringLiteral("C"), Variant(b));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZNEST")));
    f.objectTree()->expandAll();
    EXPECT_EQ(shownCodes(), (QStringList{"1", "2", "3"}));
    // A parent under its own child, or under a grandchild, would make a circle.
    ASSERT_TRUE(f.focusObject(a));
    // Object 1 is focused and 3 is its grandchild, so the refusal has to look further down than
    // the direct children.
    EXPECT_FALSE(f.moveInTree(c));
    EXPECT_FALSE(f.moveInTree(a));
    // Each refused move leaves exactly one message, in the order of the calls.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Запрешено родительский объект подчинять дочернему объекту");
    EXPECT_EQ(dialogs.messages[1].text, "Запрешено объект подчинять cамому себе.");
    // Onto its own parent, or onto empty space: to the top level.
    ASSERT_TRUE(f.focusObject(c));
    // Object 3 already stands under 2, so dropping it there again takes it out to the top level,
    // and its ParentID becomes null.
    EXPECT_TRUE(f.moveInTree(b));
    EXPECT_TRUE(
        value(QStringLiteral("select ParentID from dbo.Object where RowGuid = $1::uuid"), {Variant(c)})
            .isNull());
    // Now a move that really changes the parent, from the top level to under object 1.
    ASSERT_TRUE(f.focusObject(c));
    EXPECT_TRUE(f.moveInTree(a));
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from dbo.Object where RowGuid = $1::uuid and ParentID = $2::uuid"),
                    {Variant(c), Variant(a)}),
              1);
}

// Object 3 refers to object 1 through the field TWIN, which blocks the deletion of 1; nothing
// refers to object 2.
TEST_F(SandrelTest, DeletingAnObjectThatOthersNameIsRefusedWithTheirNames) {
    dictionary(QStringLiteral("ZCITY"), QStringLiteral("Города"));
    const QString city = object(QStringLiteral("ZCITY"), QStringLiteral("1"), QStringLiteral("Мары"));
    object(QStringLiteral("ZCITY"), QStringLiteral("2"), QStringLiteral("Балканабат"));
    const QString shop = object(QStringLiteral("ZCITY"), QStringLiteral("3"), QStringLiteral("Дашогуз"));
    exec(QStringLiteral(
             "insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'TWIN', $2::uuid)"),
         {Variant(shop), Variant(city)});
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZCITY")));
    ASSERT_TRUE(f.focusObject(city));
    // The user agrees to the deletion, so the refusal comes from the reference and not from the
    // answer.
    dialogs.answers.enqueue(Answer::Yes);
    f.Btn_DelClick();
    // The first message is the question, the second the refusal, which has to name the referring
    // field.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("TWIN")))
        << dialogs.messages[1].text.toStdString();
    // Both the table and the list keep all three objects after the refusal.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.Object where ClassID = 'ZCITY'")), 3);
    EXPECT_EQ(shownCodes(), (QStringList{"1", "2", "3"}));
    // A free one goes.
    dialogs.messages.clear();
    // Object 2 was created without keeping its id, so the id is read back by its code.
    ASSERT_TRUE(f.focusObject(
        value(QStringLiteral("select RowGuid::text from dbo.Object where ClassID = 'ZCITY' and Code = '2'"))
            .toString()));
    dialogs.answers.enqueue(Answer::Yes);
    f.Btn_DelClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.Object where ClassID = 'ZCITY'")), 2);
    EXPECT_EQ(shownCodes(), (QStringList{"1", "3"}));
}

// Deletes one price type that has to stay, code 2, and one that may go, zz2, giving the same
// answer to both.
TEST_F(SandrelTest, PriceTypesZeroToThreeStayWhenDeleted) {
    auto& f = open();
    const QString two = object(QStringLiteral("PRICETYPE"), QStringLiteral("zz2"), QStringLiteral("x"));
    Q_UNUSED(two);
    ASSERT_TRUE(f.focusClass(QStringLiteral("PRICETYPE")));
    const QString kept =
        value(
            QStringLiteral("select RowGuid::text from dbo.Object where ClassID = 'PRICETYPE' and Code = '2'"))
            .toString();
    // Code 2 is not created here; the test depends on the database already holding it.
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_TRUE(f.focusObject(kept));
    dialogs.answers.enqueue(Answer::Yes);
    f.Btn_DelClick();
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.Object where ClassID = 'PRICETYPE' and Code = '2'")),
        1);
    // The row disappears from the list even though the table still has it, so the list alone does
    // not tell whether an object was deleted.
    EXPECT_FALSE(shownCodes().contains(QStringLiteral("2")));
    ASSERT_TRUE(f.focusObject(two));
    dialogs.answers.enqueue(Answer::Yes);
    f.Btn_DelClick();
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from dbo.Object where ClassID = 'PRICETYPE' and Code = 'zz2'")),
        0);
}

// The form runs as a login without the right to delete in ZLOCKED; the refusal must come before
// the question.
TEST_F(SandrelTest, APlainUserWithoutTheDeleteRightIsRefusedBeforeBeingAsked) {
    const QString cls = dictionary(QStringLiteral("ZLOCKED"), QStringLiteral("Закрытый"));
    const QString item = object(QStringLiteral("ZLOCKED"), QStringLiteral("1"), QStringLiteral("Один"));
    srm.Login = Variant(becomePlainUser(conn));
    // The plain login is only needed for the form, so the session goes back to the original one to
    // write the rights.
    exec(QStringLiteral("reset session authorization"));
    exec(QStringLiteral("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('ROLESUSER', "
                        "dbo.ObjectID('USERS', $1::text), '0000') on conflict do nothing"),
         {srm.Login});
    // The right is stored on the user's object in a field named after the class id, upper-cased
    // and in braces: the id ab12 gives the field {AB12}.
    exec(QStringLiteral(
             "insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.ObjectID('USERS', $1::text), "
             "'{' || upper($2::uuid::text) || '}', '001')"),
         {srm.Login, Variant(cls)});
    // From here on the session is the plain user again. The statement takes no parameters, so the
    // login is quoted as an identifier and appended.
    exec(QStringLiteral("set session authorization ") + conn.escapeIdentifier(srm.Login.toString()));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZLOCKED")));
    ASSERT_TRUE(f.focusObject(item));
    f.Btn_DelClick();
    // No answer was queued, and the only message is the refusal; a question would have been a
    // second one.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("удаление")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from dbo.Object where ClassID = 'ZLOCKED'")), 1);
}

// The third argument of NodeRefresh tells a new object (true) from one already in the list
// (false). Neither call reloads the class.
TEST_F(SandrelTest, ARefreshedNewObjectStandsUnderItsParent) {
    const QString cls = dictionary(QStringLiteral("ZNEW"), QStringLiteral("Новые"));
    exec(QStringLiteral(
             "insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'MultiLevel', true)"),
         {Variant(cls)});
    const QString a = object(QStringLiteral("ZNEW"), QStringLiteral("1"), QStringLiteral("A"));
    object(QStringLiteral("ZNEW"), QStringLiteral("5"), QStringLiteral("E"));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZNEW")));
    // Written after the class was loaded, so the form learns of it only through the refresh below.
    const QString b = object(QStringLiteral("ZNEW"), QStringLiteral("2"), QStringLiteral("B"), Variant(a));
    f.NodeRefresh(QStringLiteral("ZNEW"), b, true);
    f.objectTree()->expandAll();
    // 2 stands between its parent 1 and the top-level 5, not at the end where a plainly appended
    // row would be.
    EXPECT_EQ(shownCodes(), (QStringList{"1", "2", "5"}));
    exec(QStringLiteral("update dbo.Object set Title = 'BB' where RowGuid = $1::uuid"), {Variant(b)});
    ASSERT_TRUE(f.focusObject(b));
    // Refreshing the existing row has to bring in the title just changed in the table.
    f.NodeRefresh(QStringLiteral("ZNEW"), b, false);
    EXPECT_EQ(f.focusedValue(QStringLiteral("Title")).toString(), "BB");
}

TEST_F(SandrelTest, TheSynchronisationRequestIsWrittenAndReadBack) {
    sandrel::SyncRequest r;
    r.classCode = QStringLiteral("GOODS");
    r.ownBase = QStringLiteral("01");
    r.login = QStringLiteral("admin");
    r.date = QDate(2024, 1, 31);
    r.target = QStringLiteral("SHOP2");
    r.number = 7;
    // The short format goes with the six-column heading checked below, so the row has six fields
    // as well.
    r.shortFormat = true;
    // The semicolon in the title would split the field, so the writer replaces it with a space.
    // The space already behind it stays, which is why the title reads back with two.
    r.rows.push_back({QStringLiteral("{A}"), QString(), QStringLiteral("1"), QStringLiteral("Ручка; синяя"),
                      QString(), sandrel::syncPrice(12.5)});
    // The name is made of target, class, own base and date; the login and the number are only in
    // the file's first line.
    EXPECT_EQ(sandrel::syncFileName(r), "SHOP2_SYNC_GOODS_01_20240131.csv");
    const QByteArray bytes = sandrel::writeSyncRequest(r);
    EXPECT_TRUE(bytes.startsWith(
        "SYNC;GOODS;01;admin;20240131;SHOP2;7;\r\nROWID;PARENTID;CODE;TITLE;BARCODE;PRICE;\r\n"));
    EXPECT_TRUE(bytes.endsWith(";12.5;\r\n"));
    sandrel::SyncRequest back;
    QString why;
    ASSERT_TRUE(sandrel::readSyncRequest(bytes, back, why)) << why.toStdString();
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(back.rows[0][3], "Ручка  синяя");
    EXPECT_EQ(sandrel::syncPrice(0), "0");
    // A very large price is written with an exponent instead of twenty zeros.
    EXPECT_EQ(sandrel::syncPrice(1e20), "1e+20");
    // Three inputs that must be refused with a reason: a file cut off before its last price, a
    // file without the SYNC line, and one with a renamed column heading.
    for (const QByteArray& bad : {bytes.left(bytes.size() - 10), QByteArray("<?xml version=\"1.0\"?>\r\n"),
                                  QByteArray(bytes).replace("ROWID;", "ROWGUID;")}) {
        EXPECT_FALSE(sandrel::readSyncRequest(bad, back, why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// "Прием из буфера" imports the pasted rows into the focused class: a bad row is listed, the good ones are
// written when the user accepts them, and the list shows them afterwards.
TEST_F(SandrelTest, PastedRowsComeIntoTheFocusedClassAndAreListed) {
    dictionary(QStringLiteral("ZIMPORT"), QStringLiteral("Импорт"));
    object(QStringLiteral("ZIMPORT"), QStringLiteral("1"), QStringLiteral("Первый"));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZIMPORT")));
    // Three lines are pasted: the headings, a good row, and a row whose code is 51 characters
    // long.
    QApplication::clipboard()->setText(QStringLiteral("Код\tНаименование\r\n2\tВторой\r\n") +
                                       QString(51, u'7') + QStringLiteral("\tСлишком длинный код\r\n"));
    // Accepts writing the good row in spite of the bad one.
    dialogs.answers.enqueue(Answer::Yes);
    QString shown;
    {
        // The import form is modal and holds up P_BufferClick until it is closed, so the hook has
        // to exist first; it presses both buttons and closes the form itself.
        ScopedModalHook hook([&](QWidget* form) {
            shown = form->objectName();
            for (const char* name : {"Btn_Load", "Btn_Option"})
                QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
            form->close();
        });
        f.P_BufferClick();
    }
    EXPECT_EQ(shown, "ImpForm");
    ASSERT_EQ(dialogs.messages.size(), 2);
    // The count includes the line of headings, so the code that is too long is in row 3.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Строка 3")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[1].text, "Запись в базу завершена");
    // The new object shows without a separate reload because P_BufferClick reloads the list after
    // the import.
    EXPECT_EQ(shownCodes(), (QStringList{"1", "2"}));
}

TEST_F(SandrelTest, ObjectColumnsFitTheTreeWidth) {
    // The widths share 300 of the 330 in the proportion 100 to 300: 100 * 300 / 400 is 75 and 300
    // * 300 / 400 is 225.
    EXPECT_EQ(sandrel::fittedWidths(330, {100, 300}), (std::vector<int>{75, 225}));
    // Widths that add up to zero stay zero instead of causing a division by zero.
    EXPECT_EQ(sandrel::fittedWidths(330, {0, 0}), (std::vector<int>{0, 0}));
    // The class code is found in any case.
    EXPECT_EQ(sandrel::classView(QStringLiteral("stock")).classCode, "STOCK");
    // An unknown class gets a default view. The caption ends in a Latin e, added separately, so
    // the same word typed wholly in Cyrillic would not compare equal.
    EXPECT_EQ(sandrel::classView(QStringLiteral("ZUNKNOWN")).columns[1].caption,
              QString::fromUtf8("Наименовани") + u'e');
}

// A large class shows its first page however often the tree lays itself out; scrolled to its last row, the
// tree reads the next page, in the order of the codes as numbers.
TEST_F(SandrelTest, TheObjectTreeReadsAPageMoreOnlyWhenScrolledToItsEnd) {
    dictionary(QStringLiteral("ZMANY"), QStringLiteral("Много"));
    // 450 objects are more than one page, as the checks on page below require.
    exec(QStringLiteral(
        "insert into dbo.Object (ClassID, Code, Title) select 'ZMANY', g::text, 'Объект ' || g "
        "from generate_series(1, 450) g"));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZMANY")));
    QTreeView* tree = f.objectTree();
    // Every resize makes the tree lay itself out anew, which must not fetch further rows.
    for (int size : {300, 500, 400}) {
        f.resize(800, size);
        QApplication::processEvents();
    }
    const int page = tree->model()->rowCount();
    EXPECT_GT(page, 0);
    EXPECT_LT(page, 450);
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    // Exactly one more page is expected, or the rest of the class if less is left: with a page of
    // 200 the tree would then hold 400 rows.
    EXPECT_EQ(tree->model()->rowCount(), std::min(2 * page, 450));
    const int code = f.domainRows().fieldIndex(QStringLiteral("Code"));
    // Row r must hold code r + 1 on both sides of the page boundary, so nothing is skipped,
    // repeated or sorted as text; in text order row 1 would hold 10.
    for (int r : {0, page - 1, page, tree->model()->rowCount() - 1})
        EXPECT_EQ(f.domainRows().fieldAt(r, code).asString(), QString::number(r + 1));
}

} // namespace zelm::test

namespace zelm::test {

// Answers the next modal dialog, a file dialog, with the path.
ScopedModalHook answerFile(const QString& path) {
    // The path is copied into the hook, which may run after the caller's string is gone. The hook
    // works only while the returned object lives, so callers keep it in a named variable.
    return ScopedModalHook([path](QWidget* form) {
        auto* dialog = qobject_cast<QFileDialog*>(form);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        // QFileDialog's own accept() is protected, so it is called through the base class, where
        // it is public.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Selected objects go to an exchange file and come into a second database from it; a file that is not
// an exchange file is refused there and writes nothing.
TEST_F(SandrelTest, SelectedObjectsGoThroughAFileIntoASecondDatabase) {
    dictionary(QStringLiteral("ZTRADE"), QStringLiteral("Обмен"));
    const QString a = object(QStringLiteral("ZTRADE"), QStringLiteral("1"), QStringLiteral("Первый"));
    const QString b = object(QStringLiteral("ZTRADE"), QStringLiteral("2"), QStringLiteral("Второй «2»"));
    object(QStringLiteral("ZTRADE"), QStringLiteral("3"), QStringLiteral("Третий"));
    exec(
        QStringLiteral("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'CITY', 'Мары')"),
        {Variant(a)});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DomainList.xml"));
    auto& f = open();
    ASSERT_TRUE(f.focusClass(QStringLiteral("ZTRADE")));
    ASSERT_TRUE(f.focusObject(a));
    const QModelIndex first = f.objectTree()->currentIndex();
    ASSERT_TRUE(f.focusObject(b));
    // Focusing the second object left it as the selection; Select without Clear adds the first one
    // to it, giving the two ids checked next.
    f.objectTree()->selectionModel()->select(first, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(f.selectedIds().size(), 2);
    {
        const ScopedModalHook hook = answerFile(file);
        f.P_SelectedToFileClick();
    }
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, "Экспорт объектов завершен");
    ASSERT_TRUE(QFile::exists(file));

    const QString second = databaseName() + QStringLiteral("_second");
    // A database cannot be created inside a transaction, and the fixture's connection is in one,
    // so a separate connection does it.
    db::Connection admin;
    ASSERT_TRUE(admin.open("dbname=postgres"));
    // Removes what an interrupted earlier run may have left behind; the result is not checked.
    db::Query(admin, QStringLiteral("drop database if exists ") + second).exec();
    ASSERT_TRUE(
        db::Query(admin, QStringLiteral("create database %1 template zelm_template").arg(second)).exec());
    // The setting applies only to sessions that start later, so it comes before the second
    // database is opened.
    db::Query(admin, QStringLiteral("alter database %1 set search_path = dbo, public").arg(second)).exec();
    {
        db::Connection other;
        ASSERT_TRUE(other.open("dbname=" + second.toUtf8()));
        // The second database gets only the class, so any ZTRADE objects found there later must
        // come from the import.
        db::Query(other, QStringLiteral(
                             "insert into dbo.Object (ClassID, Code, Title) values ('CLASS', 'ZTRADE', 'x')"))
            .exec();
        sandrel::TForm_Domain there(other);
        there.Srm = &srm;
        {
            // A foreign file first: refused, nothing written.
            const QString foreign = dir.filePath(QStringLiteral("foreign.xml"));
            QFile junk(foreign);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            // The first line of a synchronisation request, which is a different format from the
            // exchange file.
            junk.write("SYNC;GOODS;01;admin;20240131;SHOP2;7;\r\n");
            junk.close();
            const ScopedModalHook hook = answerFile(foreign);
            there.P_2Click();
        }
        db::Query none(other, QStringLiteral("select count(*) from dbo.Object where ClassID = 'ZTRADE'"));
        ASSERT_TRUE(none.open());
        EXPECT_EQ(none.value(0).toInt(), 0);
        {
            const ScopedModalHook hook = answerFile(file);
            there.P_2Click();
        }
        db::Query q(other, QStringLiteral("select string_agg(Code || ':' || Title || ':' || "
                                          "coalesce(dbo.GetMvl(RowGuid, 'CITY'), ''), ',' order by Code) "
                                          "from dbo.Object where ClassID = 'ZTRADE'"));
        ASSERT_TRUE(q.open());
        // Object 2 has no city, so its entry ends in an empty field, and object 3 is absent
        // because it was not selected.
        EXPECT_EQ(q.value(0).toString(), "1:Первый:Мары,2:Второй «2»:");
    }
    // These databases are outside the fixture's transaction and would not be rolled back, so this
    // one is dropped here; force ends sessions still connected to it.
    db::Query(admin, QStringLiteral("drop database %1 with (force)").arg(second)).exec();
}

TEST_F(SandrelTest, RoleEntriesAreOfferedOnlyWhenOpenedFromTheRoleMenu) {
    // The fixture's user may use every shipped entry.
    for (const int type : {1, 3}) {
        // The form is built here instead of through open(), because open() shows it at once and
        // the type has to be set before that.
        form = std::make_unique<sandrel::TForm_Domain>(conn);
        form->Srm = &srm;
        form->TypeInterFace = type;
        form->show();
        auto* button = form->findChild<QWidget*>(QStringLiteral("Btn_Menu"));
        ASSERT_NE(button, nullptr);
        // The button is visible and the role menu filled for type 3 only; type 1 has neither.
        EXPECT_EQ(button->isVisible(), type == 3) << type;
        EXPECT_EQ(form->roleMenu()->isEmpty(), type != 3) << type;
    }
}

} // namespace zelm::test
