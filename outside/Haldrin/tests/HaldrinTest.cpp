// Haldrin's Doc_Prg as the stock tree calls it: the modal card of the person the record names.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

class HaldrinTest : public test::FDataSetTest {};

TEST_F(HaldrinTest, TheCardShowsThePersonOfTheRecord) {
    Module module{QStringLiteral("Haldrin")};
    ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
    auto* docPrg = module.function<exports::ObjectForm>("Doc_Prg");
    ASSERT_TRUE(docPrg);
    const QString person = object("PERSON", "P-7", "Бердыева Огулджан");
    RecDll rec;
    rec.RowGuid = Variant(person);
    rec.Pst = true;
    QStringList shown;
    ScopedModalHook hook([&](QWidget* form) {
        shown << form->objectName() << form->findChild<QLabel*>("L_Code")->text()
              << form->findChild<QLabel*>("L_Title")->text();
        form->close();
    });
    db::Dataset ds(&conn);
    VarSrm srm;
    docPrg(&ds, 0, &rec, &srm);
    EXPECT_EQ(shown, (QStringList{"TForm_Person", "P-7", "Бердыева Огулджан"}));
}

} // namespace
