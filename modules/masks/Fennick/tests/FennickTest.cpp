// The mask editors, the bit-set states and the document states, called as their callers call them.
#include "../StateArgs.h"
#include "../TabText.h"
#include "FennickFixture.h"
#include "runtime/mLang.h"

#include <QKeyEvent>
#include <QTreeWidgetItemIterator>

using namespace zelm;
using namespace zelm::test;
using namespace zelm::fennick;

// A ";" closes an item rather than separating two. "a;b;" therefore has no third item, ";" alone
// is one empty item and an empty string has none. The empty item inside "a;;b" is kept, because
// later items are numbered by their place.
TEST(FennickArgs, StateListSplitsItemsAndDomain) {
    struct Case {
        QString items;
        QStringList list;
    } cases[] = {{"a;;b", {"a", "", "b"}}, {"a;b;", {"a", "b"}}, {"", {}}, {";", {""}}, {"x", {"x"}}};
    for (const Case& c : cases)
        EXPECT_EQ(splitStateItems(c.items), c.list) << c.items.toStdString();
    // After a ";" only 200 characters are read.
    const QStringList longList =
        splitStateItems(QStringLiteral("a;") + QString(199, u'b') + QStringLiteral(";c"));
    // The 199 letters and their closing ";" make exactly 200 characters after the first ";", so
    // the long item survives whole and "c", the next character, is lost.
    EXPECT_EQ(longList, QStringList({"a", QString(199, u'b')}));
    // Text in braces is the caption and whatever follows the closing brace is the class code.
    // Either part may be absent and then comes back empty, not as an error.
    EXPECT_EQ(splitStateDomain("{Права}").caption, "Права");
    EXPECT_EQ(splitStateDomain("{Права}").classCode, "");
    EXPECT_EQ(splitStateDomain("{Права}DOCSTATE").classCode, "DOCSTATE");
    EXPECT_EQ(splitStateDomain("DOCSTATE").classCode, "DOCSTATE");
    EXPECT_EQ(splitStateDomain("DOCSTATE").caption, "");
}

TEST(FennickArgs, ClipboardTextInEveryLineEndingAndQuoting) {
    // The three inputs end their lines with CR LF, LF and CR. The LF one has no line end after its
    // last row, so a final line end must neither add a row nor be required.
    const QList<QStringList> expected = {{"КОД", "НАИМЕНОВАНИЕ"}, {"1", "Хлеб"}, {"2", "Молоко"}};
    for (const char* text :
         {"КОД\tНАИМЕНОВАНИЕ\r\n1\tХлеб\r\n2\tМолоко\r\n", "КОД\tНАИМЕНОВАНИЕ\n1\tХлеб\n2\tМолоко",
          "КОД\tНАИМЕНОВАНИЕ\r1\tХлеб\r2\tМолоко\r"})
        EXPECT_EQ(readTabText(QString::fromUtf8(text)), expected) << text;
    // Inside quotes a tab or line break belongs to the cell and a doubled quote stands for one
    // quote. The CR LF within the cell is kept as it came, not turned into a plain LF.
    EXPECT_EQ(readTabText(QStringLiteral("\"a\tb\"\t\"Сок \"\"Ак\"\"\"\n\"две\r\nстроки\"\tx\n")),
              QList<QStringList>({{"a\tb", "Сок \"Ак\""}, {"две\r\nстроки", "x"}}));
    // Two tabs in a row keep the empty cell between them, and a blank line is a row with one empty
    // cell. No text at all gives no rows, which differs from a row holding nothing.
    EXPECT_EQ(readTabText(QStringLiteral("a\t\tb\n\n")), QList<QStringList>({{"a", "", "b"}, {""}}));
    EXPECT_TRUE(readTabText(QString()).isEmpty());
}

// Gives the mask tests a class TESTMSK with the codes 1, 2 and 10, and an owner from another class
// whose mask is edited. Both members hold object ids as text, which the queries cast to uuid.
class Masks : public FennickTest {
protected:
    void SetUp() override {
        FennickTest::SetUp();
        object("CLASS", "TESTMSK", "Кассы");
        first = object("TESTMSK", "1", "Главная");
        object("TESTMSK", "10", "Десятая");
        // The fourth argument puts code 2 under code 1, so the object behind "first" has to be
        // created before this line.
        object("TESTMSK", "2", "Вторая", Variant(first));
        owner = object("CONTRAGENT", "TM1", "Покупатель");
    }
    QString first, owner;
};

// The member "1" is put both in Object_Msk and in the caller's dataset, so the form opens with it
// ticked and unticking it has a dataset row to remove.
TEST_F(Masks, MskTicksFromTheMaskAndEditsTheCallersRows) {
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('KASSA', $1::uuid, '1')",
         {Variant(owner)});
    ds.addField("CodeMsk", db::FieldType::Text);
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    ds.field("CodeMsk").setValue(Variant("1"));
    ASSERT_TRUE(ds.post());
    auto* msk = fn<exports::Msk>("Msk");
    QStringList before;
    // Starts as true so that the check after the call fails if the hook never reaches the form.
    bool cancelShown = true;
    {
        // Msk does not return until its form is closed, so the hook has to be in place before the
        // call and do its work while the form is up. The lambda writes to locals of the test,
        // which must outlive the call.
        ScopedModalHook hook(closing([&](QWidget* form) {
            before = ticked(form);
            // Visibility has to be read here, while the form is open; once it has closed, its
            // buttons no longer count as visible.
            cancelShown = form->findChild<QWidget*>("Btn_Cancel")->isVisible();
            tick(form, "10");
            tick(form, "1");
            // The shortcut goes to the form after both ticks, and the checks below require the
            // edits to be in the dataset all the same.
            QTest::keyClick(form, Qt::Key_Q, Qt::ControlModifier);
        }));
        msk(&ds, Variant("KASSA"), Variant("TESTMSK"), Variant(owner), &srm);
    }
    EXPECT_EQ(before, QStringList({"1"}));
    EXPECT_FALSE(cancelShown);
    ASSERT_EQ(ds.recordCount(), 1);
    // The set goes from {1} to {1, 10} with the first tick and to {10} with the second, so the old
    // row must be gone as well as the new one present.
    EXPECT_EQ(ds.fieldAt(0, 0).asString(), "10");
}

TEST_F(Masks, MskAddAndMskRvlWriteTheirOwnMemberColumn) {
    ds.addField("Kod", db::FieldType::Text);
    ASSERT_TRUE(ds.open());
    {
        ScopedModalHook hook(closing([&](QWidget* form) { tick(form, "2"); }));
        // MskAdd is told which column receives the code, here "Kod", while the plain Msk call has
        // no such argument and is tested with a dataset column named CodeMsk.
        fn<exports::MskAdd>("MskAdd")(&ds, Variant("KASSA"), Variant("TESTMSK"), Variant(owner),
                                      Variant("Kod"), &srm);
    }
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldAt(0, 0).asString(), "2");

    db::Dataset byId(&conn);
    byId.addField("Master", db::FieldType::Text);
    ASSERT_TRUE(byId.open());
    // This row names its member by id in MskID and leaves CodeMsk out. The dataset byId stays
    // empty, so a tick on "1" at opening can come from the table alone.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('MOLS', $1::uuid, $2::uuid)",
         {Variant(owner), Variant(first)});
    QStringList before;
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            before = ticked(form);
            tick(form, "10");
        }));
        // MskRvl takes the same arguments as Msk, so it is called through the same function type;
        // the name in the string picks the function.
        fn<exports::Msk>("MskRvl")(&byId, Variant("MOLS"), Variant("TESTMSK"), Variant(owner), &srm);
    }
    EXPECT_EQ(before, QStringList({"1"}));
    // The single row is the newly ticked 10. Member 1 was ticked at opening without a row in byId
    // and does not gain one.
    ASSERT_EQ(byId.recordCount(), 1);
    // A uuid may be written with braces or capitals on one side and without on the other, so the
    // dataset's value is brought to PostgreSQL's plain lower-case form before comparing.
    EXPECT_EQ(
        byId.fieldAt(0, 0).asString().toLower().remove('{').remove('}'),
        value("select RowGuid::text from dbo.Object where ClassID = 'TESTMSK' and Code = '10'").toString());
}

TEST_F(Masks, MskLWritesObjectMskAndListsCodesInNumberOrder) {
    QStringList codes, before, after;
    QString caption;
    // Runs its query afresh at each call, so it reports what the table holds after the dialog has
    // closed.
    auto members = [&] {
        return count(
            "select count(*) from dbo.Object_Msk where MasterID = 'HUXTORGAGENT' and CodeID = $1::uuid",
            {Variant(owner)});
    };
    exec("insert into dbo.Object_Msk (MasterID, CodeID, MskID) values ('HUXTORGAGENT', $1::uuid, $2::uuid)",
         {Variant(owner), Variant(first)});
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            caption = form->windowTitle();
            codes = column(form, 2);
            before = ticked(form);
            // The ticked set goes from {1} to {1, 10}, {1, 2, 10}, back to {1, 10} and finally to
            // {10}, which leaves one row for this owner.
            tick(form, "10");
            tick(form, "2");
            tick(form, "2"); // ticked and unticked: no row left
            tick(form, "1");
            after = ticked(form);
        }));
        fn<exports::Msk>("Msk_L")(&ds, Variant("HUXTORGAGENT"), Variant("TESTMSK"), Variant(owner), &srm);
    }
    EXPECT_EQ(caption, "Кассы");
    EXPECT_EQ(codes, QStringList({"1", "2", "10"})); // 2 under its parent 1
    EXPECT_EQ(before, QStringList({"1"}));
    EXPECT_EQ(after, QStringList({"10"}));
    EXPECT_EQ(members(), 1);
    // The seeded row carried no CodeMsk, so finding "10" here shows that the editor fills in the
    // code for the row it writes.
    EXPECT_EQ(
        value(
            "select CodeMsk::text from dbo.Object_Msk where MasterID = 'HUXTORGAGENT' and CodeID = $1::uuid",
            {Variant(owner)})
            .toString(),
        "10");
    // A code that is not a number puts the class in text order.
    object("TESTMSK", "A1", "Буквенная");
    {
        ScopedModalHook hook(closing([&](QWidget* form) { codes = column(form, 2); }));
        fn<exports::Msk>("Msk_L")(&ds, Variant("HUXTORGAGENT"), Variant("TESTMSK"), Variant(owner), &srm);
    }
    // In text order "10" sorts before "2", yet 2 still comes first because it is listed under its
    // parent 1. The top level reads 1, 10, A1.
    EXPECT_EQ(codes, QStringList({"1", "2", "10", "A1"}));
}

// Codes of TESTBITS are bit numbers counted from 1: code n stands for the value 2 to the power
// n-1, so code 4 is worth 8. Code 3 gets Ord -1 and leaves a gap that must not shift code 4.
class States : public FennickTest {
protected:
    void SetUp() override {
        FennickTest::SetUp();
        object("CLASS", "TESTBITS", "Права кассира");
        object("TESTBITS", "1", "Продажа");
        object("TESTBITS", "2", "Возврат");
        object("TESTBITS", "3", "Скидка");
        exec("update dbo.Object set Ord = -1 where ClassID = 'TESTBITS' and Code = '3'");
        object("TESTBITS", "4", "Отчёт");
    }
};

TEST_F(States, StateTicksTheBitsAndReturnsTheSetWhenClosed) {
    auto* state = fn<exports::State>("State");
    QStringList titles, before;
    QString caption;
    QStringList lst;
    std::int32_t result = 0;
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            caption = form->windowTitle();
            titles = column(form, 2);
            // Column 0 holds the bit number and column 2 the title. The helpers look in column 2
            // unless told otherwise, which is why the tick below can use the title.
            before = ticked(form, 0);
            tick(form, "Возврат");
        }));
        // 1 + 8 sets the bits of codes 1 and 4, and ticking code 2 adds 2, giving 11.
        result = state(&ds, &lst, Variant("TESTBITS"), 1 + 8, &srm);
    }
    EXPECT_EQ(caption, "Права кассира");
    EXPECT_EQ(titles, QStringList({"Продажа", "Возврат", "Отчёт"})); // Ord -1 is never offered
    EXPECT_EQ(before, QStringList({"1", "4"}));
    EXPECT_EQ(result, 1 + 2 + 8);
    // Unchanged ticks give back the value passed in, high bits too; a change rebuilds it from 30 bits.
    {
        // The empty body changes no tick; the closing wrapper alone ends the dialog, so State has
        // nothing to rebuild.
        ScopedModalHook hook(closing([](QWidget*) {}));
        EXPECT_EQ(state(&ds, &lst, Variant("TESTBITS"), (1 << 30) + 1, &srm), (1 << 30) + 1);
    }
    {
        ScopedModalHook hook(closing([&](QWidget* form) { tick(form, "Возврат"); }));
        // Code 1 is ticked at opening and code 2 is added, giving 1 + 2. The value 1 << 30 lies
        // just above the 30 bits that are rebuilt, so it drops out.
        EXPECT_EQ(state(&ds, &lst, Variant("TESTBITS"), (1 << 30) + 1, &srm), 3);
    }
}

TEST_F(States, StateListNumbersItsLinesByPlace) {
    auto* stateList = fn<exports::StateList>("StateList");
    QStringList numbers, titles;
    QString caption;
    std::int32_t result = 0;
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            caption = form->windowTitle();
            numbers = column(form, 0);
            titles = column(form, 2);
            tick(form, "в");
        }));
        // The empty second item gets no line but keeps its number, so "в" is number 3 and worth 4.
        // Taking the gap out of the list would change the meaning of values already stored.
        result = stateList(&ds, Variant("а;;в"), Variant("{Выбор режима}"), 1, &srm);
    }
    EXPECT_EQ(caption, "Выбор режима");
    EXPECT_EQ(numbers, QStringList({"1", "3"}));
    EXPECT_EQ(titles, QStringList({"а", "в"}));
    EXPECT_EQ(result, 1 + 4);
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            caption = form->windowTitle();
            titles = column(form, 2);
        }));
        // With a class code after the braces, the lines and the caption both come from the class;
        // the items "а;б" and the caption "Выбор" are passed over.
        stateList(&ds, Variant("а;б"), Variant("{Выбор}TESTBITS"), 0, &srm);
    }
    EXPECT_EQ(caption, "Права кассира");
    EXPECT_EQ(titles, QStringList({"Продажа", "Возврат", "Отчёт"}));
}

TEST_F(States, DocStateSetsAndClearsTheStatesTheKindAllows) {
    object("DOCSTATE", "1", "Проверен");
    object("DOCSTATE", "2", "Оплачен");
    object("DOCSTATE", "3", "Закрыт");
    exec("update dbo.Object set Ord = -1 where ClassID = 'DOCSTATE' and Code = '3'");
    // The document kind 7 may already exist in the database, so it is looked up first and created
    // just when ObjectID finds nothing.
    const QString kind = value("select dbo.ObjectID('TYPEDOC', '7')").toString().isEmpty()
                             ? object("TYPEDOC", "7", "Приход")
                             : value("select dbo.ObjectID('TYPEDOC', '7')").toString();
    // The kind's mask allows all three states, so state 3 can be missing from the form just
    // because of its Ord. An existing kind may already have these rows, hence the conflict clause.
    for (const char* code : {"1", "2", "3"})
        exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('DOCSTATE', $1::uuid, $2) "
             "on conflict do nothing",
             {Variant(kind), Variant(code)});
    const QString vdc = object("VDC", "TSTSTATE", "Приход тест");
    const QString doc =
        value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up) "
              "values ($1::uuid, 7, 1, now(), date_trunc('month', now())::date) returning Rowguid",
              {Variant(vdc)})
            .toString();
    auto* docState = fn<exports::Doc_State>("Doc_State");
    QStringList titles, logins;
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            // Checks inside a hook should be EXPECT: a failing ASSERT would return from the lambda
            // alone, and the test would carry on.
            EXPECT_EQ(form->windowTitle(), "Состояние документа");
            titles = column(form, 3);
            // Three ticks set, clear and set the state again, so it ends up set and must leave one
            // row in DocStates, not two.
            tick(form, "Оплачен", 3);
            tick(form, "Оплачен", 3);
            tick(form, "Оплачен", 3);
            tick(form, "Проверен", 3);
            logins = column(form, 4);
        }));
        docState(&ds, Variant(doc), &srm);
    }
    EXPECT_EQ(titles, QStringList({"Проверен", "Оплачен"}));
    EXPECT_FALSE(logins[0].isEmpty());
    EXPECT_EQ(
        count("select count(*) from dbo.DocStates where DocID = $1::uuid and State = 2", {Variant(doc)}), 1);
    EXPECT_EQ(
        count("select count(*) from dbo.DocStates where DocID = $1::uuid and State = 1", {Variant(doc)}), 1);
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            // A second call for the same document has to open with the states saved by the first
            // one. Unticking "Проверен" then leaves just the row of state 2.
            EXPECT_EQ(ticked(form, 3), QStringList({"Проверен", "Оплачен"}));
            tick(form, "Проверен", 3);
        }));
        docState(&ds, Variant(doc), &srm);
    }
    EXPECT_EQ(count("select count(*) from dbo.DocStates where DocID = $1::uuid", {Variant(doc)}), 1);
}

TEST_F(FennickTest, EveryTextTheDialogsShowHasItsTurkmenEntry) {
    // The dialogs' own texts, as the forms and the import's messages pass them to translation.
    const char* texts[] = {"Справочник",
                           "Загрузить из буфера",
                           "Удалить строку",
                           "Записать базу",
                           "Загрузка",
                           "Состояние документа",
                           "Состояние",
                           "Логин",
                           "Дата",
                           "Код",
                           "Наименование",
                           "Коментарии",
                           "Сохранить",
                           "Выход",
                           "Принять",
                           "Отмена",
                           "Окно информации",
                           "Окно потверждение",
                           "Ошибка приема файла",
                           "Вы уверены что хотите удалить выбранные строки?",
                           "Строка %1: %2",
                           "Строки %1–%2: %3",
                           "… и ещё строк с ошибками: %1",
                           "Ни одна строка не может быть записана:",
                           "Записать остальные строки (%1)?",
                           "Запись в базу…",
                           "Запись прервана: ничего не записано",
                           "Ничего не записано.",
                           "Запись в базу завершена",
                           "«%1» — не число",
                           "тип карты «%1» — не целое число",
                           "«%1» — дата в неизвестной форме",
                           "текст длиннее %1 знаков",
                           "нет наименования",
                           "нет ни кода, ни наименования",
                           "нет товара с кодом «%1»",
                           "нет счёта",
                           "нет счёта с кодом «%1»",
                           "у счёта «%1» нет аналитики",
                           "вторая аналитика счёта «%1» — не товары",
                           "нет склада",
                           "нет склада с кодом «%1»",
                           "файл фото «%1» не найден",
                           "файл «%1» — не картинка (.ico, .jpg, .png, .bmp)",
                           "Проверка строк…",
                           "Проверка прервана: ничего не записано",
                           "Фото файл %1 для объекта %2 не найден.",
                           "Хотите указать располежение файла?",
                           "Фото",
                           "Картинки",
                           "Дисконтныe карты перенесены в базу. Остатки накопление записаны в документ "
                           "остатов под номером ",
                           "Не найден счёт бонусов покупателей (тема A_62_B): накопления некуда записать",
                           "Нет вида документов начальных остатков: накопления некуда записать"};
    for (const char* text : texts) {
        const QString russian = QString::fromUtf8(text);
        const QString turkmen =
            Translate(Q_Var, QStringLiteral("442"), QStringLiteral("Справочники"), russian);
        // Getting the Russian text back counts as having no entry, so a translation spelled the
        // same as the Russian would fail as well.
        EXPECT_NE(turkmen, russian) << text;
        // Placeholders such as %1 are filled in after translation, so a lost one would lose its
        // value: "Строки %1–%2: %3" needs three in Turkmen too.
        EXPECT_EQ(turkmen.count(u'%'), russian.count(u'%')) << text;
    }
}

TEST_F(Masks, MskLOffersTheAnalyticClassesForAccountAgent) {
    const QString cls = object("CLASS", "TESTAGENT", "Аналитика тест");
    // For ACCOUNTAGENT the lines are classes, and a class is offered if its own CLASSDLGFORM mask
    // holds 04. This row gives TESTAGENT that member; TESTMSK from SetUp has none.
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk) values ('CLASSDLGFORM', $1::uuid, '04')",
         {Variant(cls)});
    const QString account = object("ACCOUNT", "TM60", "Счёт тест");
    QStringList codes;
    {
        ScopedModalHook hook(closing([&](QWidget* form) {
            codes = column(form, 2);
            tick(form, "TESTAGENT");
        }));
        fn<exports::Msk>("Msk_L")(&ds, Variant("ACCOUNTAGENT"), Variant("CLASS"), Variant(account), &srm);
    }
    // Tests for presence, not for the whole list, since other classes in the database may hold 04
    // as well.
    EXPECT_TRUE(codes.contains("TESTAGENT"));
    EXPECT_FALSE(codes.contains("TESTMSK")); // a class whose dialog mask does not hold 04
    // The class id that was CodeID in the dialog mask is now the member, stored in MskID, with the
    // account as the owner.
    EXPECT_EQ(
        count("select count(*) from dbo.Object_Msk where MasterID = 'ACCOUNTAGENT' and CodeID = $1::uuid "
              "and MskID = $2::uuid",
              {Variant(account), Variant(cls)}),
        1);
}
