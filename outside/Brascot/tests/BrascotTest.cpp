// Brascot loaded as the dictionary browser loads it: the fields of a class listed, edited and added.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using VeskDomFn = void(db::Dataset*, Variant, VarSrm*);

// Key by key, as typed; QTest's own helper knows only ASCII.
void type(QWidget* w, const QString& text) {
    // One event per QChar: the character travels as the event's text, which the editor inserts,
    // with no real key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    type(edit, text);
}

// An EXPECT, because ASSERT needs a function returning void; a missing widget is recorded by name
// and null is returned.
template <class T> T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void click(QWidget* form, const char* name) {
    QTest::mouseClick(child<QPushButton>(form, name), Qt::LeftButton);
}

class BrascotTest : public test::FDataSetTest {
protected:
    // An ASSERT that fails here keeps the test body from running, so the tests can call veskDom
    // without checking it.
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        veskDom = module.function<VeskDomFn>("Vesk_Dom");
        ASSERT_NE(veskDom, nullptr);
        // The GROUPER value of this class names TESTGRP, the class of the object G-1 below;
        // dictionaryClass() follows that link from the code G-1 to TESTDICT.
        const QString cls = object("CLASS", "TESTDICT", "Тестовый справочник");
        exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'GROUPER', 'TESTGRP')",
             {Variant(cls)});
        object("TESTGRP", "G-1", "Группа");
        // Three cases for the type list: COLOR has a listed type, NOTE has none, and ODD has 26,
        // which the list does not name.
        exec("insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, DomainName) values "
             "('TESTDICT', 'COLOR', 1, 'Цвет', 5, 'COLORGOODS'), ('TESTDICT', 'NOTE', 2, 'Примечание', null, "
             "null), "
             "('TESTDICT', 'ODD', 3, 'Особое', 26, null)");
    }
    // The hook must be in place before the call, because the form runs modally inside it. The
    // counter grows only when a form appears, so a code refused with a message leaves it as it
    // was.
    void open(const Variant& code, const std::function<void(QWidget*)>& act) {
        ScopedModalHook hook([&](QWidget* form) {
            ++shown;
            act(form);
            form->close();
        });
        veskDom(&ds, code, &srm);
    }
    Variant field(const QString& column, const QString& name) {
        return value(
            QStringLiteral("select %1 from dbo.Object_Field where ClassID = 'TESTDICT' and FieldName = $1")
                .arg(column),
            {Variant(name)});
    }
    static QStringList names(QWidget* form) {
        auto* grid = child<QTableView>(form, "Grid");
        QStringList found;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            found << grid->model()->index(r, 0).data().toString();
        return found;
    }

    Module module{QStringLiteral("Brascot.dll")};
    VeskDomFn* veskDom = nullptr;
    db::Dataset ds{&conn};
    VarSrm srm;
    int shown = 0;
};

} // namespace

TEST_F(BrascotTest, FieldsEditedInPlace) {
    test::ScriptedDialogs dialogs;
    // Quotes, a semicolon and letters outside Latin-1 check that a title passes through the editor
    // and the bound parameter unchanged.
    const QString title = QStringLiteral("Bellik «esasy»; O'Brien ňžşýäöüç");
    open("testdict", [&](QWidget* form) {
        EXPECT_TRUE(form->windowTitle().contains("Тестовый справочник"));
        EXPECT_EQ(names(form), (QStringList{"COLOR", "NOTE", "ODD"}));
        EXPECT_EQ(child<QLineEdit>(form, "C_Title")->text(), "Цвет");
        EXPECT_EQ(child<QComboBox>(form, "C_Type")->currentText(), "Ссылка на объект");
        EXPECT_EQ(child<QLineEdit>(form, "C_Domain")->text(), "COLORGOODS");

        auto* grid = child<QTableView>(form, "Grid");
        QTest::keyClick(grid, Qt::Key_Down);
        auto* kind = child<QComboBox>(form, "C_Type");
        EXPECT_EQ(kind->currentText(), "Не указан");
        retype(child<QLineEdit>(form, "C_Title"), title);
        // The unset item is last, at index 7; four steps up lead over 6, 5 and 4 to index 3, the
        // date kind, stored as 4.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(kind, Qt::Key_Up);
        EXPECT_EQ(kind->currentText(), "Дата");
        click(form, "Btn_Save");

        // A kind the list does not name survives a change of the title.
        QTest::keyClick(grid, Qt::Key_Down);
        // The save left the cursor on NOTE; the first press reaches ODD, the last row, and the
        // second leaves it there.
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(kind->currentText(), "Тип 26");
        retype(child<QLineEdit>(form, "C_Title"), "Особое поле");
        click(form, "Btn_Save");

        // A domain must be a dictionary.
        retype(child<QLineEdit>(form, "C_Domain"), "NOPE");
        click(form, "Btn_Save");
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(field("Title", "NOTE").toString(), title);
    EXPECT_EQ(field("TypeField", "NOTE").toInt(), 4);
    EXPECT_TRUE(field("DomainName", "NOTE").isNull());
    EXPECT_EQ(field("Title", "ODD").toString(), "Особое поле");
    EXPECT_EQ(field("TypeField", "ODD").toInt(), 26);
    // The refused save ran no update, so the domain is still null.
    EXPECT_TRUE(field("DomainName", "ODD").isNull());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "Нет справочника «NOPE»");
}

TEST_F(BrascotTest, FieldAddedAtTheEndOnceOnly) {
    test::ScriptedDialogs dialogs;
    // One answer per press of Btn_Add: the first is trimmed and added, the second differs only in
    // letter case and is refused, the third is blank. The fourth press finds the queue empty,
    // which counts as a cancel.
    for (const char* answer : {"  WEIGHT ", "weight", "   "})
        dialogs.inputTexts.enqueue(QString::fromUtf8(answer));
    QString current;
    open("TESTDICT", [&](QWidget* form) {
        click(form, "Btn_Add");
        // Read right after the add, this shows that reload() made the new field current.
        current = child<QLineEdit>(form, "C_Title")->text();
        EXPECT_EQ(names(form), (QStringList{"COLOR", "NOTE", "ODD", "WEIGHT"}));
        click(form, "Btn_Add");
        click(form, "Btn_Add");
        click(form, "Btn_Add"); // cancelled
    });
    EXPECT_EQ(current, "WEIGHT");
    EXPECT_EQ(field("Ord", "WEIGHT").toInt(), 4);
    EXPECT_EQ(count("select count(*) from dbo.Object_Field where ClassID = 'TESTDICT'"), 4);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Поле «weight» уже есть");
    EXPECT_EQ(dialogs.messages[1].text, "Не указано имя поля");
}

TEST_F(BrascotTest, GroupCodeNamesItsClassUnknownCodeNothing) {
    test::ScriptedDialogs dialogs;
    QStringList listed;
    // Lower-case g-1 finds G-1 because the codes are compared as citext.
    open("g-1", [&](QWidget* form) { listed = names(form); });
    EXPECT_EQ(listed, (QStringList{"COLOR", "NOTE", "ODD"}));
    open("x'; --", [](QWidget*) { ADD_FAILURE() << "no form expected"; });
    // A null code becomes blank text, for which dictionaryClass() returns empty before running a
    // query; this gives the second message.
    open(Variant::null(), [](QWidget*) { ADD_FAILURE() << "no form expected"; });
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "Справочник «x'; --» не найден");
}
