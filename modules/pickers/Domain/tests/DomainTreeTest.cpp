// The tree picker behind DomainCode, DomainID and DomainView, driven with keys and clicks.
#include "DomainFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace zelm;
using namespace zelm::test;

namespace {

QTreeView* objects(QWidget* form) {
    return form->findChild<QTreeView*>("TreeDomain");
}

// The texts of a column of the object tree, depth first.
QStringList column(QWidget* form, const char* name) {
    // Finds the column by its heading, so the tests do not depend on the order of columns. The
    // heading has to exist, or the column number stays -1 and yields no texts.
    QTreeView* tree = objects(form);
    QAbstractItemModel* m = tree->model();
    int c = -1;
    for (int i = 0; i < m->columnCount(); ++i)
        if (m->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(name))
            c = i;
    QStringList out;
    // The text as the view draws it.
    auto* delegate = qobject_cast<QStyledItemDelegate*>(tree->itemDelegateForIndex(m->index(0, c)));
    // A std::function, because the lambda calls itself. Children are asked for through column 0 of
    // their parent, where tree models keep them, while the text comes from the wanted column.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            out << delegate->displayText(m->index(r, c, parent).data(), QLocale());
            walk(m->index(r, 0, parent));
        }
    };
    walk({});
    return out;
}

// The position of the code column by its heading, or -1 when the form has none.
int codeColumn(QWidget* form) {
    QAbstractItemModel* m = objects(form)->model();
    for (int i = 0; i < m->columnCount(); ++i)
        if (m->headerData(i, Qt::Horizontal).toString() == "Код")
            return i;
    return -1;
}

// Types the text as key presses and confirms with Enter, so the search runs the way a user starts
// it. An empty text is allowed and lists the whole class.
void search(QWidget* form, const QString& text) {
    auto* edit = form->findChild<QLineEdit*>("C_Search");
    edit->clear();
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Works on 1 with 2 under it, and 10 beside 1. The titles hold quotes, a percent sign, an
// underscore and letters outside ASCII, the characters that could upset a search or a statement.
class TreePicker : public DomainTest {
protected:
    void SetUp() override {
        DomainTest::SetUp();
        object("CLASS", "TESTDOM", "Проверочный справочник");
        top = object("TESTDOM", "1", "Ашхабад «Ýyldyz»");
        object("TESTDOM", "2", "Мары 100% _хлопок_", Variant(top));
        object("TESTDOM", "10", "O'Brien \"Ltd\"");
    }
    QString top;
};

TEST_F(TreePicker, ListsTheClassAsATreeAndChoosesWithEnterOrDoubleClick) {
    QStringList codes;
    QString caption;
    const QString code = pick(domainCode, Variant("TESTDOM*Выберите город"), [&](QWidget* form) {
        caption = form->windowTitle();
        codes = column(form, "Код");
        EXPECT_EQ(form->findChild<QLabel*>("L_Title")->text(), "Выберите город");
        // The class has no GROUPER attribute here, so there are no groups to show.
        EXPECT_TRUE(form->findChild<QTreeWidget*>("TreeGroup")->isHidden());
        key(form, "C_Search", Qt::Key_Up); // to the object tree
        QTreeView* tree = objects(form);
        // Top-level row 1 is the object 10, because 2 hangs under 1.
        tree->setCurrentIndex(tree->model()->index(1, 0));
        QTest::keyClick(tree, Qt::Key_Return);
    });
    EXPECT_EQ(caption, "Проверочный справочник");
    EXPECT_EQ(codes, QStringList({"1", "2", "10"})); // numeric codes by number; 2 under 1
    EXPECT_EQ(code, "10");

    // The name has no star and title, so the title label stays hidden. This export answers with
    // the identifier of the row, not its code.
    const QString id = pick(domainId, Variant("TESTDOM"), [&](QWidget* form) {
        EXPECT_FALSE(form->findChild<QLabel*>("L_Title")->isVisibleTo(form));
        QTreeView* tree = objects(form);
        const QModelIndex first = tree->model()->index(0, codeColumn(form));
        tree->setCurrentIndex(first);
        // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not
        // to the tree itself.
        const QPoint at = tree->visualRect(first).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(id, top);
}

TEST_F(TreePicker, EscCtrlQAndOkWithNothingFocusedAnswerEmpty) {
    // Used before Esc and Ctrl+Q, so that a row is current and the empty answer comes from the
    // key. The last case leaves it out and presses OK with no current row.
    const Act focusFirst = [](QWidget* form) {
        objects(form)->setCurrentIndex(objects(form)->model()->index(0, 0));
    };
    EXPECT_EQ(pick(domainCode, Variant("TESTDOM"),
                   [&](QWidget* f) {
                       focusFirst(f);
                       key(f, "TreeDomain", Qt::Key_Escape);
                   }),
              "");
    EXPECT_EQ(pick(domainCode, Variant("TESTDOM"),
                   [&](QWidget* f) {
                       focusFirst(f);
                       key(f, "C_Search", Qt::Key_Q, Qt::ControlModifier);
                   }),
              "");
    EXPECT_EQ(
        pick(domainCode, Variant("TESTDOM"),
             [](QWidget* f) { QTest::mouseClick(f->findChild<QToolButton*>("Btn_Ok"), Qt::LeftButton); }),
        "");
}

TEST_F(TreePicker, MissingClassIsToldAndAnswersEmpty) {
    // The second name carries a quote and a statement. It has to be treated as one unknown class
    // code, and the count at the end shows that the fixture's three objects survived it.
    for (const char* name : {"NOSUCHCLASS", "x'; delete from dbo.Object; --"}) {
        dialogs.messages.clear();
        EXPECT_EQ(pick(domainCode, Variant(name), [](QWidget* f) { key(f, "C_Search", Qt::Key_Return); }),
                  "");
        // Allows more than one message, since Enter in the search field may bring another; the
        // first has to be the one about the class.
        ASSERT_FALSE(dialogs.messages.isEmpty()) << name;
        EXPECT_EQ(dialogs.messages[0].text, "Справочник не существует ");
        EXPECT_EQ(dialogs.messages[0].title, "Окно сообщений");
    }
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTDOM'"), 3);
}

// Typed text is data: quotes, % and _ match only themselves; every word of the title must be there.
TEST_F(TreePicker, SearchesByCodeOrEveryWordOfTheTitle) {
    struct Case {
        QString text;
        QStringList titles;
    };
    // Results come flat and ordered by title, so the child 2 appears as a row of its own. As
    // wildcards, "%" would match all three titles and "_х" would also match the "шх" in Ашхабад;
    // taken literally, both match only the title of 2. "ýyldyz ашхабад" shows that neither case
    // nor word order matters.
    const Case cases[] = {
        {"", {"O'Brien \"Ltd\"", "Ашхабад «Ýyldyz»", "Мары 100% _хлопок_"}},
        {"ýyldyz ашхабад", {"Ашхабад «Ýyldyz»"}},
        {"100%", {"Мары 100% _хлопок_"}},
        {"_х", {"Мары 100% _хлопок_"}},
        {"%", {"Мары 100% _хлопок_"}},
        {"O'Brien \"Ltd\"", {"O'Brien \"Ltd\""}},
        {"10", {"O'Brien \"Ltd\"", "Мары 100% _хлопок_"}}, // the code 10, the title's 100
    };
    for (const Case& c : cases) {
        QStringList titles;
        pick(domainCode, Variant("TESTDOM"), [&](QWidget* form) {
            search(form, c.text);
            titles = column(form, "Наименование");
            // A search with hits moves the focus to the object tree, so the arrows and Enter work
            // on the results at once.
            EXPECT_TRUE(form->focusWidget() == objects(form) || titles.isEmpty());
        });
        EXPECT_EQ(titles, c.titles) << c.text.toStdString();
    }
    // Each case above had hits and none gave a message, so the single message counted below comes
    // from the last search.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    pick(domainCode, Variant("TESTDOM"),
         [](QWidget* form) { search(form, "x'; drop table dbo.Object; --"); });
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Поиск не дал результатов");
}

TEST_F(TreePicker, GroupTreeOpensTheGroupOfFindCode) {
    object("CLASS", "TESTGRP", "Группы");
    const QString groups = value("select dbo.ObjectID('CLASS', 'TESTDOM')::text").toString();
    // The GROUPER attribute of the class's own object names the class that supplies the groups.
    // Setting it is what makes the group tree appear.
    attribute("VarMvl", groups, "GROUPER", Variant("TESTGRP"));
    const QString g1 = object("TESTGRP", "1", "Первая");
    const QString g2 = object("TESTGRP", "2", "Вложенная", Variant(g1));
    const QString item = object("TESTDOM", "55", "В группе");
    // An object belongs to a group through its GROUP attribute, which holds the group's
    // identifier. This one is placed in the nested group, not in the outer one.
    attribute("VarRvl", item, "GROUP", Variant(g2));
    QStringList codes, afterGroupChange;
    QString focusedGroup;
    const QString code = pick(
        domainCode, Variant("TESTDOM"),
        [&](QWidget* form) {
            auto* tree = form->findChild<QTreeWidget*>("TreeGroup");
            EXPECT_FALSE(tree->isHidden());
            // Column 2 of the group tree holds the title. The code 55 passed to the picker has to
            // make its nested group current, with the group above it opened.
            focusedGroup = tree->currentItem() ? tree->currentItem()->text(2) : QString();
            EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
            codes = column(form, "Код");
            // The outer group lists only objects placed directly in it. Object 55 belongs to the
            // nested one, so the list becomes empty.
            tree->setCurrentItem(tree->topLevelItem(0));
            afterGroupChange = column(form, "Код");
            // Going back to the nested group fills the list again, which puts 55 in its first row
            // for Enter to choose.
            tree->setCurrentItem(tree->topLevelItem(0)->child(0));
            objects(form)->setCurrentIndex(objects(form)->model()->index(0, 0));
            key(form, "TreeDomain", Qt::Key_Return);
        },
        Variant(), Variant("55"));
    EXPECT_EQ(focusedGroup, "Вложенная");
    EXPECT_EQ(codes, QStringList({"55"}));
    EXPECT_TRUE(afterGroupChange.isEmpty());
    EXPECT_EQ(code, "55");
}

TEST_F(TreePicker, PriceModeForGoods) {
    const QString g = object("GROUPGOODS", "9001", "Чай");
    const QString tea = object("GOODS", "900001", "Чай зелёный");
    exec("update dbo.Object set Price = 12.5 where RowGuid = $1::uuid", {Variant(tea)});
    attribute("VarRvl", tea, "GROUP", Variant(g));
    QStringList prices;
    int width = 0;
    // The starting values are the opposite of what is expected, so the test fails if the action
    // never gets as far as reading the form.
    bool insEnabled = true, priceShown = false;
    pick(
        domainCode, Variant("GOODS"),
        [&](QWidget* form) {
            auto* tree = form->findChild<QTreeWidget*>("TreeGroup");
            const auto found = tree->findItems("Чай", Qt::MatchExactly | Qt::MatchRecursive, 2);
            // A failed assertion leaves only this action; the hook then closes the form, and the
            // checks after the call fail on the starting values.
            ASSERT_EQ(found.size(), 1);
            tree->setCurrentItem(found[0]);
            prices = column(form, "Цена");
            width = form->width();
            insEnabled = form->findChild<QToolButton*>("Btn_Ins")->isEnabled();
            QAbstractItemModel* m = objects(form)->model();
            for (int i = 0; i < m->columnCount(); ++i)
                if (m->headerData(i, Qt::Horizontal).toString() == "Цена")
                    priceShown = !objects(form)->isColumnHidden(i);
        },
        Variant("3"), Variant(), 2, Variant("2"));
    // The stored 12.5 is compared as the view draws it, with two decimals. The call passes "3" in
    // place of a statement, level 2 and the flag "2"; adding is off here, although level 2 allows
    // it for the class in EditLevels.
    EXPECT_EQ(prices, QStringList({"12.50"}));
    EXPECT_EQ(width, 1000);
    EXPECT_FALSE(insEnabled);
    EXPECT_TRUE(priceShown);
}

TEST_F(TreePicker, CallersStatementWithItsPrefix) {
    // The star and two digits before the statement are a font size. DomainView applies the 14
    // points, while DomainCode and DomainID drop the prefix and keep their usual font; all three
    // run the statement behind it.
    const QString sql = "*14select O.RowGuid, O.ParentID, O.Code, O.Title from dbo.Object O "
                        "where O.ClassID = 'TESTDOM' and O.Code <> '1'";
    QStringList codes;
    int points = 0;
    ScopedModalHook hook(closing([&](QWidget* form) {
        codes = column(form, "Код");
        points = objects(form)->font().pointSize();
    }));
    // Called directly, because this export has no answer buffer and does not fit the helper pick.
    domainView(&ds, Variant("TESTDOM"), Variant(), Variant(sql), Variant(), Variant(0), &srm);
    // The statement gives no order, so the codes are sorted before comparing. They sort as text,
    // which puts 10 before 2.
    codes.sort();
    EXPECT_EQ(codes, QStringList({"10", "2"}));
    EXPECT_EQ(points, 14);

    int defaultPoints = 0;
    for (auto* fn : {domainCode, domainId}) {
        codes.clear();
        pick(
            fn, Variant("TESTDOM"),
            [&](QWidget* form) {
                codes = column(form, "Код");
                defaultPoints = objects(form)->font().pointSize();
            },
            Variant(sql));
        codes.sort();
        EXPECT_EQ(codes, QStringList({"10", "2"}));
        EXPECT_NE(defaultPoints, 14);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TreePicker, FailingOrWritingCallersStatementIsToldAndChangesNothing) {
    for (const char* sql : {"select * from dbo.NoSuchTable O where true",
                            "delete from dbo.Object O where O.ClassID = 'TESTDOM'"}) {
        // Cleared on each turn, so exactly one message is counted for each statement.
        dialogs.messages.clear();
        EXPECT_EQ(pick(
                      domainCode, Variant("TESTDOM"), [](QWidget* f) { key(f, "C_Search", Qt::Key_Up); },
                      Variant(sql)),
                  "");
        ASSERT_EQ(dialogs.messages.size(), 1) << sql;
        EXPECT_TRUE(dialogs.messages[0].text.startsWith("Список справочника не загружен: ")) << sql;
    }
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTDOM'"), 3);
}

TEST_F(TreePicker, EditLevels) {
    const QString cls = value("select dbo.ObjectID('CLASS', 'TESTDOM')::text").toString();
    struct Case {
        int level;
        bool with18, object, ins, ok;
    };
    // Level 0 keeps editing off even when the class's mask holds 18, level 1 allows it only with
    // 18, and level 2 allows it without. Level 3 allows editing too but hides the OK button.
    const Case cases[] = {
        {0, true, false, false, true}, {1, false, false, false, true}, {1, true, true, true, true},
        {2, false, true, true, true},  {3, false, true, true, false},
    };
    for (const Case& c : cases) {
        // Removes the mask row of the previous case, which would otherwise still allow editing in
        // a case that expects it off.
        exec("delete from dbo.Object_Msk where MasterID = 'CLASSDLGFORM' and CodeID = $1::uuid",
             {Variant(cls)});
        if (c.with18)
            exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('CLASSDLGFORM', $1::uuid, "
                 "'18')",
                 {Variant(cls)});
        bool object = false, ins = false, ok = false;
        const QString code = pick(
            domainCode, Variant("TESTDOM"),
            [&](QWidget* form) {
                object = form->findChild<QToolButton*>("Btn_Object")->isEnabled();
                ins = form->findChild<QToolButton*>("Btn_Ins")->isEnabled();
                ok = form->findChild<QToolButton*>("Btn_Ok")->isVisibleTo(form);
                objects(form)->setCurrentIndex(objects(form)->model()->index(0, 0));
                key(form, "TreeDomain", Qt::Key_Return);
            },
            Variant(), Variant(), c.level);
        EXPECT_EQ(object, c.object) << c.level;
        EXPECT_EQ(ins, c.ins) << c.level;
        EXPECT_EQ(ok, c.ok) << c.level;
        // Enter chooses the row at each level, including 3, where the OK button is hidden.
        EXPECT_EQ(code, "1") << c.level;
    }
}

TEST_F(TreePicker, NewObjectThroughTheWizardJoinsTheList) {
    QStringList titles;
    pick(
        domainCode, Variant("TESTDOM"),
        [&](QWidget* form) {
            // The same action runs for the picker and for the wizard it opens, and the form's name
            // tells them apart. Without the return the wizard would be searched for a button of
            // the picker.
            if (form->objectName() != "MainForm") { // the wizard
                auto* edit = form->findChild<QLineEdit*>("C_Title");
                typeText(edit, "Туркменабат");
                QTest::keyClick(edit, Qt::Key_Return);
                return;
            }
            // The click comes back only after the wizard has closed, so the column read next
            // already has to show the new object.
            QTest::mouseClick(form->findChild<QToolButton*>("Btn_Ins"), Qt::LeftButton);
            titles = column(form, "Наименование");
        },
        Variant(), Variant(), 2);
    EXPECT_TRUE(titles.contains("Туркменабат")) << titles.join('|').toStdString();
    // The three objects of the fixture and the new one.
    EXPECT_EQ(count("select count(*) from dbo.Object where ClassID = 'TESTDOM'"), 4);
}

TEST_F(TreePicker, CtrlEnterOpensTheCardEvenWhenEditingIsOffAndRereadsTheRow) {
    QStringList before, after;
    pick(domainCode, Variant("TESTDOM"), [&](QWidget* form) {
        QTreeView* tree = objects(form);
        tree->setCurrentIndex(tree->model()->index(0, codeColumn(form)));
        before = column(form, "Наименование");
        // The title changes in the database after the list was loaded. The new text can therefore
        // show only if Ctrl+Enter leads to the row being read again. The call leaves the edit
        // level at its default of 0.
        exec("update dbo.Object set Title = 'Изменён в карточке' where RowGuid = $1::uuid", {Variant(top)});
        QTest::keyClick(tree, Qt::Key_Return, Qt::ControlModifier);
        after = column(form, "Наименование");
        EXPECT_TRUE(form->isVisible()); // Ctrl+Enter edits, it does not choose
    });
    EXPECT_EQ(before.first(), "Ашхабад «Ýyldyz»");
    EXPECT_EQ(after.first(), "Изменён в карточке");
}

// Document kinds only while active; discount cards titled by their holder when they have one.
TEST_F(TreePicker, ActiveDocumentKindsAndDiscountHolders) {
    const QString on = object("VDC", "9901", "Вид включён");
    object("VDC", "9902", "Вид выключен");
    // A document kind counts as active by having this row at all; no value is stored with it. The
    // second kind gets none and must be left out.
    exec("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'ACTIVEDOC')", {Variant(on)});
    QStringList kinds;
    pick(domainCode, Variant("VDC"), [&](QWidget* form) { kinds = column(form, "Наименование"); });
    EXPECT_TRUE(kinds.contains("Вид включён"));
    EXPECT_FALSE(kinds.contains("Вид выключен"));

    const QString holder = object("TESTDOM", "77", "Держатель карты");
    const QString card = object("DISCOUNT", "990001", "Карта");
    object("DISCOUNT", "990002", "Карта без держателя");
    // The HUXID attribute points at the holder by identifier. This card is then listed under the
    // holder's title, and the card without the attribute keeps its own.
    attribute("VarRvl", card, "HUXID", Variant(holder));
    QStringList cards;
    pick(domainCode, Variant("DISCOUNT"), [&](QWidget* form) { cards = column(form, "Наименование"); });
    EXPECT_TRUE(cards.contains("Держатель карты"));
    EXPECT_TRUE(cards.contains("Карта без держателя"));
    // Compares whole titles, so "Карта без держателя" does not count as a hit for "Карта".
    EXPECT_FALSE(cards.contains("Карта"));
}

// With MULTIUSER set in the settings, warehouses are those of the user's STOCKUSER mask only.
TEST_F(TreePicker, MultiUserMaskLimitsWarehouses) {
    const QString settings = object("SETTINGS", "TESTSET", "Настройки");
    exec("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'MULTIUSER')", {Variant(settings)});
    const QString login = value("select session_user::text").toString();
    // The user is the USERS object whose code is the database login. One already there is used
    // again, so the mask below goes to the object that stands for this session.
    QString user =
        value("select RowGuid::text from dbo.Object where ClassID = 'USERS' and Code = $1", {Variant(login)})
            .toString();
    if (user.isEmpty())
        user = object("USERS", login, "Пользователь");
    object("STOCK", "901", "Склад свой");
    object("STOCK", "902", "Склад чужой");
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('STOCKUSER', $1::uuid, '901')",
         {Variant(user)});
    // Points the session at the settings object with MULTIUSER, which is what switches the mask
    // on.
    srm.VarID = Variant(settings);
    QStringList titles;
    pick(domainCode, Variant("STOCK"), [&](QWidget* form) { titles = column(form, "Наименование"); });
    EXPECT_TRUE(titles.contains("Склад свой"));
    EXPECT_FALSE(titles.contains("Склад чужой"));
    // Without the settings object the same user with the same mask is offered both warehouses, so
    // it was the setting that limited the list.
    srm.VarID = Variant();
    pick(domainCode, Variant("STOCK"), [&](QWidget* form) { titles = column(form, "Наименование"); });
    EXPECT_TRUE(titles.contains("Склад чужой"));
}

} // namespace

namespace zelm::test {

// Employees dismissed by the day before the working date are not offered in a group; those dismissed
// later, those never moved and those employed again are.
TEST_F(TreePicker, DismissedEmployeesAreLeftOutOfTheirGroup) {
    object("CLASS", "TESTDEP", "Отделы");
    // The PERSON class may already have a group class, so an existing row is overwritten and not
    // inserted twice.
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values (dbo.ObjectID('CLASS', 'PERSON'), "
         "'GROUPER', "
         "'TESTDEP') on conflict (MasterID, FieldName) do update set MVL = excluded.MVL");
    const QString dep = object("TESTDEP", "1", "Бухгалтерия");
    // The working date below is 2024-03-20, so moves count up to 2024-03-19. 9003 has the
    // dismissal, type 90, on 2024-03-01 as the latest move and is left out. 9004 is dismissed on
    // 2024-03-20, a day too late to count. 9005 was dismissed but has a later move of type 20, and
    // 9001 has no moves, so both stay.
    const struct {
        const char* code;
        std::vector<std::pair<const char*, const char*>> moves; // date, move type
    } people[] = {
        {"9001", {}},
        {"9002", {{"2024-01-10", "10"}}},
        {"9003", {{"2024-01-10", "10"}, {"2024-03-01", "90"}}},
        {"9004", {{"2024-01-10", "10"}, {"2024-03-20", "90"}}},
        {"9005", {{"2024-01-10", "90"}, {"2024-02-01", "20"}}},
    };
    for (const auto& p : people) {
        const QString id =
            object("PERSON", QString::fromLatin1(p.code), QStringLiteral("Сотрудник ") + p.code);
        attribute("VarRvl", id, "GROUP", Variant(dep));
        for (const auto& [date, type] : p.moves)
            exec("insert into dbo.PersonMove (DateStart, PersonID, TypeMove) values ($1::date, $2::uuid, $3)",
                 {Variant(QString::fromLatin1(date)), Variant(id), Variant(QString::fromLatin1(type))});
    }
    // The working date is kept as a count of days from 1899-12-30; 2024-03-20 becomes 45371.
    srm.Date_Cur = double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 20)));
    QStringList codes;
    pick(domainCode, Variant("PERSON"), [&](QWidget* form) {
        auto* tree = form->findChild<QTreeWidget*>("TreeGroup");
        // Looks the department up by its identifier in column 0, which no other group can share,
        // unlike a title.
        const auto found = tree->findItems(dep, Qt::MatchExactly | Qt::MatchRecursive, 0);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found.first());
        codes = column(form, "Код");
    });
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    EXPECT_EQ(codes, (QStringList{"9001", "9002", "9004", "9005"}));
}

} // namespace zelm::test
