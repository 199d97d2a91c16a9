// Gesmark loaded as the form translators load it, translating objects through the Lang table.
#include "platform/ModuleLoader.h"
#include "platform/TextBuffer.h"
#include "platform/db/Dataset.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QAction>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

using SetTxtFn = void(db::Dataset*, QObject*, TextBuffer*, TextBuffer*);

// Loads the module by name and calls SetTxt through the pointer it exports, so the tests cover the
// entry point together with the lookup and the property walk behind it.
class GesmarkTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        // Fatal checks, because the tests would otherwise call through a null function pointer.
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        setTxt = module.function<SetTxtFn>("SetTxt");
        ASSERT_NE(setTxt, nullptr);
    }
    void lang(int langId, const QString& section, const QString& code, const Variant& txt) {
        exec(QStringLiteral("insert into dbo.Lang (LangID, ClassID, Code, Txt) values ($1, $2, $3, $4)"),
             {Variant(langId), Variant(section), Variant(code), txt});
    }
    void translate(QObject* object, const QString& langId, const QString& section) {
        TextBuffer langBuffer, sectionBuffer;
        writeText(&langBuffer, langId);
        writeText(&sectionBuffer, section);
        setTxt(&ds, object, &langBuffer, &sectionBuffer);
    }

    Module module{QStringLiteral("Gesmark")};
    SetTxtFn* setTxt = nullptr;
    db::Dataset ds{&conn};
};

} // namespace

TEST_F(GesmarkTest, HeadersAndActionTextsComeFromTheirSection) {
    // Quotes, a semicolon and an apostrophe in one key: it is found only if the text reaches the
    // statement as a bound value, unaltered.
    const QString awkward = QStringLiteral("Цена «опт»; O'Brien");
    lang(7, "Товары", "Наименование", Variant("Ady"));
    lang(7, "Товары", awkward, Variant("Bahasy «lomaý»; O'Brien ňžşýäöüç"));
    lang(7, "Товары", "Количество", Variant(""));     // an empty translation keeps the text
    lang(7, "Документы", "Код", Variant("Kody"));     // another section is not used
    lang(419, "Товары", "Код", Variant("Код (рус)")); // nor another language

    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({"Наименование", awkward, "Количество", "Код"});
    QAction action(QStringLiteral("Наименование"));
    action.setToolTip(QStringLiteral("Код"));

    // The spaces around the number are deliberate: languageNumber trims them, so this call uses
    // language 7 like the next one.
    translate(&model, " 7 ", "Товары");
    translate(&action, "7", "Товары");

    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Ady");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Bahasy «lomaý»; O'Brien ňžşýäöüç");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Количество");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Код");
    EXPECT_EQ(action.text(), "Ady");
    // "Код" has a row for language 7 in another section and one for this section in language 419.
    // Neither matches on both, so the tip stays.
    EXPECT_EQ(action.toolTip(), "Код");
    // The five rows are the ones inserted above.
    EXPECT_EQ(count("select count(*) from dbo.Lang where LangID in (7, 419)"), 5) << "lookups add no rows";
}

TEST_F(GesmarkTest, LanguageNumberFallsBackTo419) {
    lang(419, "Общее", "Закрыть", Variant("Ýap"));
    // Empty, blank, four characters long, and not a number: each must end up at the 419 row
    // inserted above.
    for (const QString& langId :
         {QString(), QStringLiteral("  "), QStringLiteral("4190"), QStringLiteral("x1")}) {
        // A new action for each case, since a text already translated would no longer match the
        // Code.
        QAction action(QStringLiteral("Закрыть"));
        translate(&action, langId, "Общее");
        EXPECT_EQ(action.text(), "Ýap") << langId.toStdString();
    }
}

TEST_F(GesmarkTest, NoConnectionOrNoObjectChangesNothing) {
    QAction action(QStringLiteral("Закрыть"));
    db::Dataset offline; // an in-memory dataset has no connection to ask
    TextBuffer langBuffer, sectionBuffer;
    writeText(&langBuffer, "419");
    writeText(&sectionBuffer, "Общее");
    // The offline dataset gets as far as translate, which returns the text for want of a
    // connection. The next two calls stop at the null checks in SetTxt.
    setTxt(&offline, &action, &langBuffer, &sectionBuffer);
    setTxt(nullptr, &action, &langBuffer, &sectionBuffer);
    setTxt(&ds, nullptr, &langBuffer, &sectionBuffer);
    // Here the connection and the object are good and only the language and section buffers are
    // null; the text must still stay as it was.
    setTxt(&ds, &action, nullptr, nullptr);
    EXPECT_EQ(action.text(), "Закрыть");
}
