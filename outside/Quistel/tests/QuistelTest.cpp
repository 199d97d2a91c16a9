// Quistel loaded as the counterparty card loads it for a posting whose kind names no module: the document
// named by the request is shown modally with its title and postings.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

class QuistelTest : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
    }
    // Shows the document; act runs on the view as it shows.
    void show(const Variant& docId, const std::function<void(QWidget*)>& act) {
        ScopedModalHook hook([&](QWidget* form) {
            act(form);
            form->close();
        });
        RECDOC rec;
        rec.DocID = docId;
        auto* fn = module.function<exports::DocumentForm>("Doc_Prg");
        ASSERT_TRUE(fn);
        fn(&ds, 0, &rec, &srm);
    }
    Module module{QStringLiteral("Quistel.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
};

TEST_F(QuistelTest, ShowsTheDocumentWithItsPostings) {
    const QString kind = object("VDC", "Q1", "Бухгалтерская справка");
    const Variant doc =
        value("insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up) values ($1::uuid, "
              "10, 7, '2024-02-03', '2024-02-01') returning Rowguid",
              {Variant(kind)});
    const QString a = object("ACCOUNT", "76.9", "Прочие");
    const QString b = object("ACCOUNT", "91.9", "Прочие доходы");
    exec("select dbo.Post_Entry($1::uuid, null, $2::uuid, 10, 7, '2024-02-03', $3::uuid, null, null, null, "
         "$4::uuid, null, null, null, 150)",
         {doc, Variant(kind), Variant(a), Variant(b)});
    bool shown = false;
    show(doc, [&](QWidget* form) {
        shown = true;
        EXPECT_EQ(form->objectName(), "TForm_Quistel");
        auto* title = form->findChild<QLabel*>(QStringLiteral("L_Title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "Бухгалтерская справка № 7 от 03.02.2024");
        auto* rows = form->findChild<QTableWidget*>(QStringLiteral("Grid"));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(rows->item(0, 0)->text(), "76.9");
        EXPECT_EQ(rows->item(0, 1)->text(), "91.9");
        EXPECT_EQ(rows->item(0, 3)->text(), "150.00");
    });
    EXPECT_TRUE(shown);
}

// An id that names nothing, or no id at all, shows an empty document, not an error.
TEST_F(QuistelTest, ADocumentThatIsNotThereShowsEmpty) {
    for (const Variant& id : {Variant(QStringLiteral("7e1c2c1e-0000-4000-8000-0000000000aa")), Variant()}) {
        show(id, [&](QWidget* form) {
            EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("L_Title"))->text(), "");
            EXPECT_EQ(form->findChild<QTableWidget*>(QStringLiteral("Grid"))->rowCount(), 0);
        });
    }
}

} // namespace
