// Each of these cards is reached as a user reaches it: from the tree picker's "Редактировать" on the focused
// object, and from the dictionary browser, which opens an object's card through the card opener.
#include "QivFixture.h"

#include "runtime/F_DataSetOpeners.h"

#include <QAbstractItemView>

using namespace zelm;
using namespace zelm::test;

namespace {

// Opens each card of this table in two ways: through the tree picker that DomainCode shows, and
// through OpenObjectCard with the object's id. One modal hook serves both and notes the name of
// each form that comes up. It knows the card by the form name in the table, reads its code there,
// and treats another form as the picker only when it came first. The card is therefore the second
// form on the first way and the first form on the second.
const struct {
    const char* cls;
    const char* code;
    const char* form;
} cards[] = {
    {"STOCK", "S5", "TForm_Stock"},    {"POLYDEVICE", "R5", "TForm_POLYDEVICE"},
    {"TMPPIVOT", "t5", "TForm_TABLE"}, {"RATEMONEY", "55", "TFormRateMoney"},
    {"JURNAL", "5", "TFormJurnal"},    {"MEMORD", "5", "TFormMemOrd"},
};

TEST_F(QivTest, EachCardOpensFromTheTreePickerAndFromTheBrowsersOpener) {
    Module domain(QStringLiteral("Domain.dll"));
    auto* domainCode = domain.function<exports::DomainCode>("DomainCode");
    ASSERT_TRUE(domainCode);
    for (const auto& c : cards) {
        SCOPED_TRACE(c.cls);
        const QString id = object(c.cls, c.code, "Объект");
        QStringList forms;
        QString code;
        ScopedModalHook hook([&](QWidget* form) {
            forms << form->objectName();
            if (form->objectName() == QLatin1String(c.form)) {
                code = text(form, "C_Code");
            } else if (forms.size() == 1) { // the picker
                auto* tree = form->findChild<QAbstractItemView*>("TreeDomain");
                QAbstractItemModel* m = tree->model();
                // The column showing the code is not presumed: each is searched for an exact match
                // among the top-level rows.
                for (int column = 0; column < m->columnCount(); ++column) {
                    const QModelIndexList found = m->match(m->index(0, column), Qt::DisplayRole,
                                                           QString::fromLatin1(c.code), 1, Qt::MatchExactly);
                    if (!found.isEmpty())
                        tree->setCurrentIndex(found.first());
                }
                click(form, "Btn_Object");
            }
            if (form->isVisible())
                form->close();
        });
        TextBuffer result;
        domainCode(&result, &ds, Variant(c.cls), Variant(), Variant(), Variant(), Variant(1), &srm);
        EXPECT_EQ(forms.value(1), c.form);
        EXPECT_EQ(code, c.code);

        // The hook counts forms from the start of the list, so both locals are emptied before the
        // second way.
        forms.clear();
        code.clear();
        OpenObjectCard(Q_Var, 0, Variant(id), &srm);
        EXPECT_EQ(forms.value(0), c.form);
        EXPECT_EQ(code, c.code);
    }
}

} // namespace
