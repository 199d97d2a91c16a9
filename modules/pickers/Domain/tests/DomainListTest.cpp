// The list picker behind DomainMsk, and the list side of the card protocol.
#include "../U_MskDomain.h"
#include "DomainFixture.h"
#include "platform/Window.h"

#include <QToolButton>
#include <QTreeWidget>

using namespace zelm;
using namespace zelm::test;

namespace {

using MskFn = void(TextBuffer*, db::Dataset*, Variant, Variant, Variant, VarSrm*);

// Collects the codes depth first. In this form the columns are identifier, code and title, so the
// code is in column 1 and not in 2 as in the check list.
QStringList codes(QTreeWidget* tree) {
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << (*it)->text(1);
    return out;
}

// Works on A with B under it, and C and OWN beside A. The STOCKUSER mask of OWN holds B and C, so
// the mask's list differs from the class's list and includes a row whose parent is left out.
class ListPicker : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        msk = module.function<MskFn>("DomainMsk");
        ASSERT_TRUE(msk);
        object("CLASS", "TESTLST", "Склады");
        a = object("TESTLST", "A", "Склад А");
        b = object("TESTLST", "B", "Склад Б", Variant(a));
        c = object("TESTLST", "C", "Склад Ç");
        owner = object("TESTLST", "OWN", "Владелец");
        for (const char* member : {"B", "C"})
            exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('STOCKUSER', $1::uuid, $2)",
                 {Variant(owner), Variant(member)});
    }
    // Puts a word into the buffer first, so an empty answer proves that the export cleared it and
    // did not merely leave it alone.
    QString run(const Variant& name, const Variant& master, const Variant& mask, const Act& act) {
        ScopedModalHook hook(closing(act));
        TextBuffer result;
        writeText(&result, QStringLiteral("stale"));
        msk(&result, &ds, name, master, mask, &srm);
        return readText(&result);
    }
    static QTreeWidget* tree(QWidget* form) { return form->findChild<QTreeWidget*>("TreeList"); }

    MskFn* msk = nullptr;
    QString a, b, c, owner;
};

TEST_F(ListPicker, AllObjectsOrderedByCodeAndChosenWithEnter) {
    QStringList shown;
    bool okEnabled = false;
    const QString code = run(Variant("TESTLST"), Variant(), Variant(""), [&](QWidget* form) {
        shown = codes(tree(form));
        okEnabled = form->findChild<QToolButton*>("Btn_Ok")->isEnabled();
        // Top-level row 1 is C, the third row shown, because B hangs under A.
        tree(form)->setCurrentItem(tree(form)->topLevelItem(1));
        QTest::keyClick(tree(form), Qt::Key_Return);
    });
    EXPECT_EQ(shown, QStringList({"A", "B", "C", "OWN"})); // B under A
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(code, "C");
}

TEST_F(ListPicker, MaskOfAnOwnerAndACallersStatement) {
    QStringList members, fromStatement;
    // The star and two digits set the font size, here 12, and the rest names the mask. The owner's
    // identifier goes in as the master.
    run(Variant("TESTLST"), Variant(owner), Variant("*12STOCKUSER"), [&](QWidget* form) {
        members = codes(tree(form));
        EXPECT_EQ(tree(form)->font().pointSize(), 12);
    });
    EXPECT_EQ(members, QStringList({"B", "C"})); // B's parent is not listed: B stands at the top
    // The same argument also takes a whole statement. Its rows are shown in its own order and
    // without a master.
    run(Variant("TESTLST"), Variant(),
        Variant("select RowGuid, ParentID, Code, Title from dbo.Object "
                "where ClassID = 'TESTLST' and Code in ('A', 'OWN') order by Code"),
        [&](QWidget* form) { fromStatement = codes(tree(form)); });
    EXPECT_EQ(fromStatement, QStringList({"A", "OWN"}));
}

TEST_F(ListPicker, FailingOrWritingStatementIsToldAndChangesNothing) {
    for (const char* sql :
         {"select * from dbo.NoSuchTable", "delete from dbo.Object where ClassID = 'TESTLST'"}) {
        // Cleared on each turn, so the count of one below belongs to this statement alone.
        dialogs.messages.clear();
        EXPECT_EQ(run(Variant("TESTLST"), Variant(), Variant(sql), [](QWidget*) {}), "");
        ASSERT_EQ(dialogs.messages.size(), 1) << sql;
        EXPECT_TRUE(dialogs.messages[0].text.startsWith("Список справочника не загружен: ")) << sql;
    }
    // All four objects of the fixture are still there, so the delete passed as a list statement
    // left nothing changed.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTLST'"), 4);
}

TEST_F(ListPicker, CancelSlashAndMissingClassAnswerEmpty) {
    // A row is made current before each way of leaving, so an empty answer comes from the
    // cancelling and not from a lack of choice.
    const Act focusThen = [](QWidget* form) { tree(form)->setCurrentItem(tree(form)->topLevelItem(0)); };
    EXPECT_EQ(run(Variant("TESTLST"), Variant(), Variant(),
                  [&](QWidget* f) {
                      focusThen(f);
                      QTest::mouseClick(f->findChild<QToolButton*>("Btn_Cancel"), Qt::LeftButton);
                  }),
              "");
    EXPECT_EQ(run(Variant("TESTLST"), Variant(), Variant(),
                  [&](QWidget* f) {
                      focusThen(f);
                      QTest::keyClick(tree(f), Qt::Key_Slash);
                  }),
              "");
    EXPECT_EQ(run(Variant("NOSUCH*Заголовок"), Variant(), Variant(), [](QWidget*) {}), "");
    // One message after three runs: the missing class is reported, while the two cancelled runs
    // were silent.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Справочник не существует ");
}

// The card's notices arrive while the list shows; each writes the object now current into the record.
class CardProtocol : public DomainTest {
protected:
    // Builds the form directly and calls formShow itself, without a modal loop. DomainName has to
    // be set before that call, which loads the class. The record starts on the first object, so a
    // notice that moves nowhere leaves a known value in it.
    void SetUp() override {
        DomainTest::SetUp();
        object("CLASS", "TESTPRO", "Протокол");
        first = object("TESTPRO", "1", "Первый");
        child = object("TESTPRO", "2", "Дочерний", Variant(first));
        last = object("TESTPRO", "3", "Последний");
        form = std::make_unique<domain::TMskDomain>(conn);
        form->DomainName = "TESTPRO";
        form->CardRec = &rec;
        ASSERT_TRUE(form->formShow());
        rec.RowGuid = Variant(first);
    }
    // Sends one action and reads the record back at once, since the list writes it before the
    // notice returns. A null identifier gets a text of its own, so it cannot be taken for an empty
    // one.
    QString notice(CardAction action) {
        sendNotice(form.get(), 0, qint64(action));
        return rec.RowGuid.isNull() ? QStringLiteral("<null>") : rec.RowGuid.toString();
    }
    QString current() const { return form->tree()->currentItem()->text(1); }

    // Declared before the form, which keeps a pointer to it: members are destroyed in reverse
    // order, so the form goes first.
    RecDll rec;
    std::unique_ptr<domain::TMskDomain> form;
    QString first, child, last;
};

TEST_F(CardProtocol, MovesThroughTheTreeDepthFirst) {
    EXPECT_EQ(notice(CardAction::Previous), first); // nothing before the first: unchanged
    EXPECT_EQ(notice(CardAction::Parent), first);
    EXPECT_EQ(notice(CardAction::Next), child); // the child, though its parent was collapsed
    EXPECT_EQ(notice(CardAction::Next), last);
    EXPECT_EQ(notice(CardAction::Next), last);
    // Going back from 3 enters the children of 1 and lands on 2, the row just above in depth-first
    // order, not on the sibling 1.
    EXPECT_EQ(notice(CardAction::Previous), child);
    EXPECT_EQ(notice(CardAction::Parent), first);
    EXPECT_EQ(notice(CardAction::FirstChild), child);
    EXPECT_TRUE(form->tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(current(), "2");
}

TEST_F(CardProtocol, NewAndNewChildCarryTheClassAndACode) {
    const QString made = notice(CardAction::New);
    EXPECT_EQ(
        value("select ClassID::text from dbo.Object where RowGuid = $1::uuid", {Variant(made)}).toString(),
        "TESTPRO");
    EXPECT_EQ(value("select Code::text from dbo.Object where RowGuid = $1::uuid", {Variant(made)}).toString(),
              current());
    // Without this the comparison above would also hold for two empty codes.
    EXPECT_FALSE(current().isEmpty());
    // The new object stands after 3 at the top level, so one step back reaches 3, which then
    // becomes the parent of the next one.
    notice(CardAction::Previous); // on "3"
    const QString sub = notice(CardAction::NewChild);
    // The expected identifier goes through the database's uuid type too, so both sides have the
    // same spelling.
    EXPECT_EQ(
        value("select ParentID::text from dbo.Object where RowGuid = $1::uuid", {Variant(sub)}).toString(),
        value("select $1::uuid::text", {Variant(last)}).toString());
    EXPECT_EQ(form->tree()->currentItem()->parent()->text(1), "3");
}

TEST_F(CardProtocol, SavedRefreshesAndDeleteOfTheLastNodeWritesNull) {
    // Changed in the database behind the list, so the new title can reach the row only by being
    // read again.
    exec("update dbo.Object set Title = 'Ýigrenç «новый»' where RowGuid = $1::uuid", {Variant(first)});
    EXPECT_EQ(notice(CardAction::Saved), first);
    EXPECT_EQ(form->tree()->currentItem()->text(2), "Ýigrenç «новый»");

    // A delete the database refuses (the object has a child) keeps the row and says why.
    EXPECT_EQ(notice(CardAction::Delete), first);
    EXPECT_EQ(form->tree()->topLevelItemCount(), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);

    // Moves to the child 2, which has no children of its own and can therefore be deleted.
    notice(CardAction::FirstChild);
    const QString after = notice(CardAction::Delete);
    EXPECT_EQ(count("select count(*) from dbo.Object where RowGuid = $1::uuid", {Variant(child)}), 0);
    EXPECT_EQ(after, form->tree()->currentItem()->text(0)); // the node focused afterwards
    // With the child gone no object is a parent any more, so each notice removes the focused row.
    // The last one is left for the check below, where nothing remains to focus and the record
    // becomes null.
    while (form->tree()->topLevelItemCount() > 1)
        notice(CardAction::Delete);
    EXPECT_EQ(notice(CardAction::Delete), "<null>");
    EXPECT_EQ(form->tree()->topLevelItemCount(), 0);
}

} // namespace
