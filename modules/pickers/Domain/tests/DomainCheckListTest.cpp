// The check-list picker behind DomainList, DomainListeX and DomainListID, and the runtime's wrappers
// that load Domain for one call.
#include "DomainFixture.h"
#include "runtime/F_DataSetWrappers.h"
#include "runtime/U_MskForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace zelm;
using namespace zelm::test;

namespace {

using ListFn = QStringList*(db::Dataset*, Variant, QStringList*, VarSrm*);
using ListTextFn = void(TextBuffer*, db::Dataset*, Variant, VarSrm*);

// Finds a row by its whole code, which this form keeps in column 2, at any depth of the tree.
// Gives null when no row has the code.
QTreeWidgetItem* row(QWidget* form, const QString& code) {
    const auto found =
        form->findChild<QTreeWidget*>("TreeList")->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 2);
    return found.isEmpty() ? nullptr : found.first();
}

// Scrolling first also opens collapsed parents; without it a child row has no rectangle to click.
// A failed assertion leaves only this helper, and the calling action goes on.
void tick(QWidget* form, const QString& code) {
    QTreeWidgetItem* item = row(form, code);
    ASSERT_TRUE(item) << code.toStdString();
    QTreeWidget* tree = form->findChild<QTreeWidget*>("TreeList");
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    item->setCheckState(1, Qt::Checked); // the click lands on the row; the box is ticked as the user does
}

void click(QWidget* form, const char* button) {
    QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
}

// Works on a class of three objects: 1 with 2 under it, and 3 beside 1. The child under a parent
// is what tells "all rows" from "top-level rows" in the tests below.
class CheckList : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        listeX = module.function<ListFn>("DomainListeX");
        listId = module.function<ListFn>("DomainListID");
        listText = module.function<ListTextFn>("DomainList");
        ASSERT_TRUE(listeX && listId && listText);
        object("CLASS", "TESTCHK", "Кассы");
        top = object("TESTCHK", "1", "Главная");
        child = object("TESTCHK", "2", "Вторая", Variant(top));
        object("TESTCHK", "3", "Ýörite");
    }
    // Opens the check list with act as the user and returns a copy of the answer. The export has
    // to hand back the very list it was given, which the pointer comparison checks.
    QStringList run(ListFn* fn, const Act& act, QStringList* list) {
        ScopedModalHook hook(closing(act));
        QStringList* answered = fn(&ds, Variant("TESTCHK*Отметьте кассы"), list, &srm);
        EXPECT_EQ(answered, list);
        return *answered;
    }

    ListFn* listeX = nullptr;
    ListFn* listId = nullptr;
    ListTextFn* listText = nullptr;
    QString top, child;
};

TEST_F(CheckList, TickedChildOfAnUntickedParentIsCollected) {
    // The old entry must be gone afterwards: the export replaces what the list held and does not
    // append to it.
    QStringList list{"старое"};
    QString band;
    run(
        listeX,
        [&](QWidget* form) {
            band = form->findChild<QLabel*>("L_Title")->text();
            tick(form, "2");
            tick(form, "3");
            click(form, "Btn_Ok");
        },
        &list);
    EXPECT_EQ(band, "Отметьте кассы");
    EXPECT_EQ(list, QStringList({"2", "3"}));
    // The same ticks through the other export give identifiers in place of codes. The list still
    // holds 2 and 3 from the run before, so this also shows it being replaced.
    run(
        listId,
        [&](QWidget* form) {
            tick(form, "2");
            click(form, "Btn_Ok");
        },
        &list);
    EXPECT_EQ(list, QStringList({child}));
}

TEST_F(CheckList, CancelOrCtrlQEmptiesTheCallersList) {
    QStringList list{"a", "b"};
    run(
        listeX,
        [&](QWidget* form) {
            tick(form, "1");
            click(form, "Btn_Cancel");
        },
        &list);
    EXPECT_TRUE(list.isEmpty());
    // Filled again because the first run emptied it; otherwise the second check would pass without
    // the export doing anything.
    list = {"a"};
    run(
        listeX,
        [&](QWidget* form) {
            tick(form, "1");
            QTest::keyClick(form->findChild<QTreeWidget*>("TreeList"), Qt::Key_Q, Qt::ControlModifier);
        },
        &list);
    EXPECT_TRUE(list.isEmpty());
}

// Object 2 stands under 1, so it stays unticked and is missing from the answer.
TEST_F(CheckList, SelectAllTicksTheTopLevelOnly) {
    QStringList list;
    run(
        listeX,
        [&](QWidget* form) {
            click(form, "Btn_All");
            click(form, "Btn_Ok");
        },
        &list);
    EXPECT_EQ(list, QStringList({"1", "3"}));
}

TEST_F(CheckList, DomainListKeepsWholeCodesWithinItsAnswerAndSaysSo) {
    // Adds the codes 1000 to 1059 at the top level. With 1 and 3 that makes 62 ticked codes, and
    // the child 2 is not among them. Joined by commas they would take 2 + 240 + 61 = 303
    // characters, more than the 255 bytes the answer may have, so the export has to leave some
    // out.
    for (int i = 0; i < 60; ++i)
        object("TESTCHK", QStringLiteral("10%1").arg(i, 2, 10, QChar('0')), "Касса");
    ScopedModalHook hook(closing([](QWidget* form) {
        click(form, "Btn_All");
        click(form, "Btn_Ok");
    }));
    TextBuffer result;
    listText(&result, &ds, Variant("TESTCHK"), &srm);
    const QString text = readText(&result);
    const QStringList codes = text.split(',');
    EXPECT_LE(text.toUtf8().size(), 255);
    EXPECT_EQ(codes.first(), "1");
    EXPECT_EQ(codes.last().size(), 4); // no code cut in half
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Выбрано кодов: 62, в ответ поместились первые %1").arg(codes.size()));
}

// The runtime's wrappers load Domain by name for the one call, as every module reaches it.
TEST_F(CheckList, WrappersReachTheExports) {
    object("CLASS", "TESTWRP", "Обёртки");
    object("TESTWRP", "7", "Семь");
    {
        // One hook serves both calls below and tells the forms apart by the tree they contain. The
        // return matters: the check list has no TreeDomain, so the lines after it would work on a
        // null pointer.
        ScopedModalHook hook(closing([](QWidget* form) {
            if (form->findChild<QTreeWidget*>("TreeList")) {
                click(form, "Btn_All");
                click(form, "Btn_Ok");
                return;
            }
            QTreeView* objects = form->findChild<QTreeView*>("TreeDomain");
            objects->setCurrentIndex(objects->model()->index(0, 0));
            QTest::keyClick(objects, Qt::Key_Return);
        }));
        EXPECT_EQ(DomainListCodes(Q_Var, Variant("TESTCHK"), &srm), "1,3");
        EXPECT_EQ(DomainCodeDlg(Q_Var, Variant("TESTWRP"), Variant(), Variant(), Variant(), Variant(0), &srm)
                      .toString(),
                  "7");
    }
    // Leaving the picker with Esc has to reach the wrapper's caller as a null value.
    ScopedModalHook cancel(closing([](QWidget* form) { QTest::keyClick(form, Qt::Key_Escape); }));
    EXPECT_TRUE(
        DomainIDDlg(Q_Var, Variant("TESTWRP"), Variant(), Variant(), Variant(), Variant(0), &srm).isNull());
}

// A class whose dialog mask holds "11" shows its titles and caption translated; codes stay as they are.
TEST_F(CheckList, TranslatedClassShowsTranslatedTitles) {
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) "
         "values ('CLASSDLGFORM', dbo.ObjectID('CLASS', 'TESTCHK'), '11')");
    // The translations are filed under the class title, not its code TESTCHK. Only the caption and
    // the first object have one, so the other two rows show that a title without a translation
    // stays as stored.
    exec("insert into dbo.Lang (LangID, ClassID, Code, Txt) values (419, 'Кассы', 'Кассы', 'Kassalar'), "
         "(419, 'Кассы', 'Главная', 'Baş kassa')");
    QString caption;
    QStringList titles, codes;
    QStringList list;
    run(
        listeX,
        [&](QWidget* form) {
            caption = form->windowTitle();
            // The iterator goes depth first, so the child 2 comes between 1 and 3.
            for (QTreeWidgetItemIterator it(form->findChild<QTreeWidget*>("TreeList")); *it; ++it) {
                codes << (*it)->text(2);
                titles << (*it)->text(3);
            }
        },
        &list);
    EXPECT_EQ(caption, "Kassalar");
    EXPECT_EQ(titles, QStringList({"Baş kassa", "Вторая", "Ýörite"}));
    EXPECT_EQ(codes, QStringList({"1", "2", "3"}));
}

// The masks module's form: ticks keep the caller's member rows in step.
TEST_F(CheckList, MaskEditingVariantKeepsTheMembersInStep) {
    // The code 10 begins with 1, so unticking 1 shows that members are matched by the whole code:
    // a match by prefix would remove 10 as well.
    object("TESTCHK", "10", "Десятая");
    db::Dataset members;
    members.addField("CodeMsk", db::FieldType::Text);
    ASSERT_TRUE(members.open());
    for (const char* code : {"1", "10"}) {
        members.append();
        members.field("CodeMsk").setValue(Variant(code));
        members.post();
    }
    domain::TMskForm form(conn);
    form.DomainName = Variant("TESTCHK");
    // Loaded before the member rows are attached, so filling the tree cannot change them. From
    // here on the changes to members come from the ticks.
    form.ListLoad();
    form.I_Msk = &members;
    form.MskField = Variant("CodeMsk");
    auto codes = [&] {
        QStringList out;
        for (int r = 0; r < members.recordCount(); ++r)
            out << members.fieldAt(r, 0).asString();
        return out;
    };
    // Hides the helper of the same name, since this form is at hand directly. It takes the first
    // hit unchecked, so the code must be in the tree.
    const auto row = [&](const QString& code) {
        return form.tree()->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 2).first();
    };
    row("1")->setCheckState(1, Qt::Checked); // already a member: nothing added
    EXPECT_EQ(codes(), QStringList({"1", "10"}));
    row("1")->setCheckState(1, Qt::Unchecked);
    EXPECT_EQ(codes(), QStringList({"10"}));
    row("3")->setCheckState(1, Qt::Checked);
    EXPECT_EQ(codes(), QStringList({"10", "3"}));
}

} // namespace
