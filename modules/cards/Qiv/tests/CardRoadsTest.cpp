// The picture, appendix, colour-scheme, hall and responsible-person cards reached as a user reaches
// them: "Редактировать" in the tree picker of the class, and the card opener the dictionary browser uses.
#include "PickSteps.h"
#include "QivFixture.h"

#include "platform/TextBuffer.h"
#include "runtime/F_DataSetOpeners.h"

#include <QAbstractItemView>

using namespace zelm;
using namespace zelm::test;

namespace {

// One card to reach: the class, the code of the object to pick, and the window that must open. The
// test takes two ways to every entry of the table, first through the picker that DomainCode opens
// and then straight through OpenObjectCard, with one hook noting the windows of both.
struct Road {
    const char* cls;
    const char* code;
    const char* form;
};
const Road roads[] = {
    {"ICON", "UP", "TForm_Icon"},   {"APPENDIX", "AP1", "TForm_Appendix"},
    {"COLOR", "C1", "TForm_Color"}, {"HALL", "H1", "TForm_Hall"},
    {"MOL", "M1", "TForm_MOL"},
};

TEST_F(QivTest, EachCardOpensFromTheTreePickerAndFromTheCardOpener) {
    Module domain(QStringLiteral("Domain.dll"));
    auto* domainCode = domain.function<exports::DomainCode>("DomainCode");
    ASSERT_TRUE(domainCode);
    for (const Road& r : roads) {
        // The object may already exist, so it is added only when absent.
        if (count("select count(*) from dbo.Object where ClassID = $1 and Code = $2",
                  {Variant(r.cls), Variant(r.code)}) == 0)
            object(r.cls, r.code, "Объект");
        QStringList forms;
        QString code;
        ScopedModalHook hook([&](QWidget* form) {
            forms << form->objectName();
            // False means that the window is not the picker; it is then taken for the card and its
            // code is read.
            if (!pickInTree(form, QString::fromLatin1(r.code), "Btn_Object"))
                code = text(form, "C_Code");
            if (form->isVisible())
                form->close();
        });
        TextBuffer result;
        domainCode(&result, &ds, Variant(r.cls), Variant(), Variant(), Variant(), Variant(1), &srm);
        // Index 0 is the picker and 1 the card; value() gives an empty string if no second window
        // opened, so the check fails without a crash.
        EXPECT_EQ(forms.value(1), r.form) << r.cls;
        EXPECT_EQ(code, r.code) << r.cls;

        forms.clear();
        code.clear();
        const Variant id = value("select RowGuid::text from dbo.Object where ClassID = $1 and Code = $2",
                                 {Variant(r.cls), Variant(r.code)});
        OpenObjectCard(Q_Var, 0, id, &srm);
        // No picker this time, so the card is the first window.
        EXPECT_EQ(forms.value(0), r.form) << r.cls;
        EXPECT_EQ(code, r.code) << r.cls;
    }
}

} // namespace
