// Item loaded as the cards and forms load it: the attribute window edited with the keyboard and the
// value rows read back from the database.
#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/NoticeRecorder.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using DocQivFn = void(db::Dataset*, Variant, VarSrm*);
using VarAttFn = void(db::Dataset*, Variant, Variant, Variant, VarSrm*);
using VarAttFrmFn = QWidget*(QWidget*, WindowHandle, int, int, int, int, db::Dataset*, Variant, Variant,
                             Variant, VarSrm*);
using DocPrgFn = void(db::Dataset*, WindowHandle, RecDll*, VarSrm*);
using DelWFn = void(QObject*);

constexpr int valueColumn = 2;

QTableWidget* grid(QWidget* form) {
    auto* table = form->findChild<QTableWidget*>(QStringLiteral("V_Att"));
    EXPECT_NE(table, nullptr);
    return table;
}

int rowOf(QTableWidget* table, const QString& name) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    ADD_FAILURE() << "no row " << name.toStdString();
    return -1;
}

// Opens the value cell with F2, replaces its text by typing and commits it as a user does.
void typeValue(QTableWidget* table, const QString& name, const QString& text, bool leaveEditorOpen = false) {
    table->setCurrentCell(rowOf(table, name), valueColumn);
    QTest::keyClick(table, Qt::Key_F2);
    // Editors of earlier edits linger until deferred deletion; the open one is the visible one.
    QWidget* editor = nullptr;
    for (QWidget* w : table->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)))
            editor = w;
    ASSERT_NE(editor, nullptr) << name.toStdString();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    if (!text.isEmpty())
        test::typeText(editor, text);
    if (leaveEditorOpen)
        return;
    if (qobject_cast<QPlainTextEdit*>(editor))
        table->setCurrentCell(table->currentRow(), 0); // moving to another cell commits a multi-line edit
    else
        QTest::keyClick(editor, Qt::Key_Return);
    // Qt commits the editor from a queued call, and the window stores the edit from another.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

void toggle(QTableWidget* table, const QString& name) {
    table->setCurrentCell(rowOf(table, name), valueColumn);
    QTest::keyClick(table, Qt::Key_Space);
    QCoreApplication::sendPostedEvents();
}

class ItemTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
    }
    void field(const QString& key, int ord, const QString& name, int type, const QString& domain = {}) {
        exec(QStringLiteral("insert into dbo.Object_Field (ClassID, FieldName, Ord, Title, TypeField, "
                            "DomainName) values ($1, $2, $3, $4, $5, $6)"),
             {Variant(key), Variant(name), Variant(ord), Variant(QStringLiteral("Поле ") + name),
              Variant(type), domain.isEmpty() ? Variant::null() : Variant(domain)});
    }
    // The value of an attribute as the server's readers give it, as text.
    QString stored(const QString& reader, const QString& owner, const QString& name) {
        return value(QStringLiteral("select dbo.%1($1::uuid, $2)::text").arg(reader),
                     {Variant(owner), Variant(name)})
            .toString();
    }
    template <class Fn> Fn* fn(const char* name) {
        auto* f = module.function<Fn>(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    Module module{QStringLiteral("Item.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ItemTest, AttributeWindowStoresEachCommittedEditByKind) {
    const QString stock = object("STOCK", "Ş1", "Склад ňžşýäöüç");
    object("CLASS", "TESTATT", "Проверочный класс");
    const QString owner = object("TESTATT", "1", "Объект");
    field("TESTATT", 1, "QTY", 2);
    field("TESTATT", 2, "FLAG", 3);
    field("TESTATT", 3, "DAY", 4);
    field("TESTATT", 4, "STOCKREF", 5, "STOCK");
    field("TESTATT", 5, "RATE", 6);
    field("TESTATT", 6, "NOTE", 16);
    field("TESTATT", 7, "NAME", 1);
    // A row of no registered field is listed too, and can be emptied.
    exec("insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1, 'EXTRA', 'старое')",
         {Variant(owner)});

    QStringList names;
    QString caption;
    ScopedModalHook hook([&](QWidget* form) {
        caption = form->windowTitle();
        QTableWidget* table = grid(form);
        for (int row = 0; row < table->rowCount(); ++row)
            names << table->item(row, 0)->text();
        typeValue(table, "QTY", "42");
        typeValue(table, "RATE", "3,5");
        typeValue(table, "DAY", "05.03.2024");
        typeValue(table, "STOCKREF", "ş1"); // codes compare without regard to case
        typeValue(table, "NAME", "Aşgabat ňžşýäöüç 'x'; --");
        typeValue(table, "NOTE", "строка 1");
        typeValue(table, "EXTRA", "");
        toggle(table, "FLAG");
        form->findChild<QPushButton*>("Btn_Close")->click();
    });
    fn<DocQivFn>("Doc_Qiv")(&ds, Variant(owner), &srm);

    EXPECT_EQ(caption, "Атрибуты: Объект");
    EXPECT_EQ(names, QStringList({"QTY", "FLAG", "DAY", "STOCKREF", "RATE", "NOTE", "NAME", "EXTRA"}));
    EXPECT_EQ(stored("GetIvl", owner, "QTY"), "42");
    EXPECT_EQ(stored("GetFvl", owner, "RATE"), "3.5");
    EXPECT_EQ(stored("GetDvl", owner, "DAY"), "2024-03-05");
    EXPECT_EQ(stored("GetRvl", owner, "STOCKREF"), stock.mid(1, 36).toLower());
    EXPECT_EQ(stored("GetMvl", owner, "NAME"), "Aşgabat ňžşýäöüç 'x'; --");
    EXPECT_EQ(stored("GetTvl", owner, "NOTE"), "строка 1");
    EXPECT_EQ(stored("GetLvl", owner, "FLAG"), "1");
    EXPECT_EQ(count("select count(*) from dbo.VarMvl where MasterID = $1 and FieldName = 'EXTRA'",
                    {Variant(owner)}),
              0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ItemTest, ValuesOfTheWrongKindAreRefusedAndTheStoredOnesKept) {
    object("CLASS", "TESTBAD");
    const QString owner = object("TESTBAD", "1");
    field("TESTBAD", 1, "QTY", 2);
    field("TESTBAD", 2, "DAY", 4);
    field("TESTBAD", 3, "STOCKREF", 5, "STOCK");
    field("TESTBAD", 4, "RATE", 6);
    exec("insert into dbo.VarIvl (MasterID, FieldName, IVL) values ($1, 'QTY', 7)", {Variant(owner)});

    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"QTY", "семь", "«семь» — не целое число"},
        {"QTY", "99999999999", "«99999999999» — не целое число"},
        {"DAY", "31.02.2024", "«31.02.2024» — не дата; введите дату как ДД.ММ.ГГГГ"},
        {"STOCKREF", "нет такого", "В классе «STOCK» нет объекта с кодом «нет такого»"},
        {"RATE", "1e999", "«1e999» — не число"},
    };
    QStringList shownAfter;
    ScopedModalHook hook([&](QWidget* form) {
        QTableWidget* table = grid(form);
        for (const Case& c : cases) {
            typeValue(table, c.field, QString::fromUtf8(c.typed));
            shownAfter << table->item(rowOf(table, c.field), valueColumn)->text();
        }
        form->close();
    });
    fn<DocQivFn>("Doc_Qiv")(&ds, Variant(owner), &srm);

    ASSERT_EQ(dialogs.messages.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(dialogs.messages[int(i)].text, QString::fromUtf8(cases[i].message));
    EXPECT_EQ(shownAfter, QStringList({"7", "7", "", "", ""}));
    EXPECT_EQ(stored("GetIvl", owner, "QTY"), "7");
    EXPECT_EQ(count("select count(*) from dbo.VarDvl where MasterID = $1", {Variant(owner)}), 0);
    EXPECT_EQ(count("select count(*) from dbo.VarRvl where MasterID = $1", {Variant(owner)}), 0);
    EXPECT_EQ(count("select count(*) from dbo.VarFvl where MasterID = $1", {Variant(owner)}), 0);
}

TEST_F(ItemTest, MissingOrMalformedOwnersGiveAMessageAndNoWindow) {
    const Variant unknown("{00000000-0000-0000-0000-0000000000AB}");
    bool shown = false;
    ScopedModalHook hook([&](QWidget* form) {
        shown = true;
        form->close();
    });
    fn<DocQivFn>("Doc_Qiv")(&ds, Variant::null(), &srm);
    fn<DocQivFn>("Doc_Qiv")(&ds, unknown, &srm);
    fn<VarAttFn>("VarAtt")(&ds, Variant("LORVIK"), Variant("не идентификатор"), Variant(), &srm);
    RecDll rec;
    rec.RowGuid = unknown;
    rec.Code = Variant("CLASS");
    fn<DocPrgFn>("Doc_Prg")(&ds, 0, &rec, &srm);
    db::Dataset offline; // a dataset with no connection, and no host connection either
    fn<DocQivFn>("Doc_Qiv")(&offline, unknown, &srm);

    EXPECT_FALSE(shown);
    QStringList texts;
    for (const MessageRequest& m : dialogs.messages)
        texts << m.text;
    EXPECT_EQ(texts, QStringList({"Не указан объект, атрибуты которого нужно показать", "Объект не найден",
                                  "Не указан объект, атрибуты которого нужно показать", "Объект не найден",
                                  "Нет соединения с базой данных"}));
}

TEST_F(ItemTest, VarAttListsTheFieldsOfTheGivenKeyForAnyOwner) {
    // The owner of a key such as TYPEDOC_5 is a document, not an object.
    const Variant document("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
    field("TYPEDOC_5", 1, "DRIVER", 1);
    field("TYPEDOC_5", 2, "SEATS", 2);
    QString caption;
    ScopedModalHook hook([&](QWidget* form) {
        caption = form->windowTitle();
        QTableWidget* table = grid(form);
        EXPECT_EQ(table->rowCount(), 2);
        typeValue(table, "DRIVER", "Ýazguly");
        typeValue(table, "SEATS", " 12 ");
        form->close();
    });
    fn<VarAttFn>("VarAtt")(&ds, Variant("typedoc_5"), document, Variant("Атрибуты строки"), &srm);
    EXPECT_EQ(caption, "Атрибуты строки");
    EXPECT_EQ(stored("GetMvl", document.toString(), "DRIVER"), "Ýazguly");
    EXPECT_EQ(stored("GetIvl", document.toString(), "SEATS"), "12");
}

TEST_F(ItemTest, EmbeddedFormFollowsTheWidthAndKeepsAnOpenEditWhenFreed) {
    const QString recipe = object("POLYDEVICE", "7");
    field("POLYDEVICE", 1, "SPEED", 2);
    QWidget page;
    page.resize(400, 300);
    test::NoticeRecorder card;
    auto* varAttFrm = fn<VarAttFrmFn>("VarAttFrm");
    QPointer<QWidget> form = varAttFrm(&page, card.handle(), 5, 6, 305, 206, &ds, Variant("POLYDEVICE"),
                                       Variant(recipe), Variant(QString()), &srm);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parentWidget(), &page);
    EXPECT_EQ(form->geometry(), QRect(5, 6, 300, 200));
    page.show();
    form->show();

    sendNotice(handleOf(form), 0, 380);
    EXPECT_EQ(form->width(), 380);

    typeValue(grid(form), "SPEED", "1500", /*leaveEditorOpen=*/true);
    fn<DelWFn>("DelW")(form);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(stored("GetIvl", recipe, "SPEED"), "1500");
    EXPECT_TRUE(card.notices.isEmpty());
}

TEST_F(ItemTest, DictionaryPropertiesEditTheClassObject) {
    const QString cls = object("CLASS", "TESTDICT", "Справочник");
    test::NoticeRecorder browser;
    RecDll rec;
    rec.RowGuid = Variant(cls);
    rec.Code = Variant("CLASS");
    rec.MessageID = 0;
    QStringList names;
    QString caption;
    ScopedModalHook hook([&](QWidget* form) {
        caption = form->windowTitle();
        QTableWidget* table = grid(form);
        for (int row = 0; row < table->rowCount(); ++row)
            names << table->item(row, 0)->text();
        auto* title = form->findChild<QLineEdit*>("C_Title");
        EXPECT_TRUE(form->findChild<QLineEdit*>("C_Code")->isReadOnly());
        title->setFocus();
        QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        test::typeText(title, "Справочник ç");
        QTest::keyClick(title, Qt::Key_Return);
        typeValue(table, "DLLNAME", "Qiv.dll");
        typeValue(table, "GROUPER", "GROUP");
        toggle(table, "MultiLevel");
        form->close();
    });
    fn<DocPrgFn>("Doc_Prg")(&ds, browser.handle(), &rec, &srm);

    EXPECT_EQ(caption, "Свойства справочника: Справочник");
    EXPECT_EQ(names, QStringList({"DLLNAME", "GROUPER", "MultiLevel"}));
    EXPECT_EQ(value("select Title from dbo.Object where RowGuid = $1", {Variant(cls)}).toString(),
              "Справочник ç");
    EXPECT_EQ(stored("GetMvl", cls, "DLLNAME"), "Qiv.dll");
    EXPECT_EQ(stored("GetMvl", cls, "GROUPER"), "GROUP");
    EXPECT_EQ(stored("GetLvl", cls, "MultiLevel"), "1");
    EXPECT_EQ(browser.notices, (QList<test::NoticeRecorder::Notice>{{0, 1}}));
}
