// The counterparty list opened as the host opens it, driven with keys and clicks on the test database.
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::test;

namespace {

class LorvikTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
        srm.Ado = &conn;
        srm.Date_Cur = Variant::fromDate(QDate(2024, 2, 10)).toDouble();
    }
    void open(const std::function<void(QWidget*)>& act) {
        bool shown = false;
        ScopedModalHook hook([&](QWidget* form) {
            shown = true;
            act(form);
            if (form->isVisible())
                form->close();
        });
        auto* fn = module.function<exports::FormModule>("Doc_Prg");
        ASSERT_TRUE(fn);
        fn(nullptr, 3, 12, nullptr, 0, 0, 800, 600, &ds, &srm);
        EXPECT_TRUE(shown);
    }
    // The shown texts of a column over every data row, under their group rows.
    static QStringList column(QWidget* form, const QString& caption) {
        auto* view = form->findChild<QWidget*>(QStringLiteral("V_Hux"))->findChild<QTreeView*>();
        QAbstractItemModel* m = view->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                col = c;
        QStringList texts;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m->rowCount(parent); ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                if (m->hasChildren(i))
                    walk(i);
                else
                    texts << m->index(r, col, parent).data().toString();
            }
        };
        walk({});
        return texts;
    }

    Module module{QStringLiteral("Lorvik.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
};

TEST_F(LorvikTest, TheListShowsEachCounterpartyWithItsBalanceAndFiltersByGroup) {
    exec("delete from dbo.Object where ClassID = 'CONTRAGENT' and Code <> '0'");
    const QString a62 = object("ACCOUNT", "62.9", "Расчеты");
    const QString a90 = object("ACCOUNT", "90.9", "Продажи");
    exec("insert into dbo.Object_Msk (MasterID, CodeID, CodeMsk, Ord) values ('ACCOUNTAGENT', $1::uuid, "
         "'CONTRAGENT', 1)",
         {Variant(a62)});
    const QString buyer = object("CONTRAGENT", "701", "Покупатель");
    const QString other = object("CONTRAGENT", "702", "Другой");
    const QString group = object("CONTRAGENTGROUP", "G1", "Опт");
    exec("insert into dbo.VarRvl (MasterID, FieldName, RVL) values ($1::uuid, 'GROUP', $2::uuid)",
         {Variant(buyer), Variant(group)});
    exec("select dbo.Post_Entry(null, null, null, 10, 1, '2024-02-03', $1::uuid, $2::uuid, null, null, "
         "$3::uuid, "
         "null, null, null, 150)",
         {Variant(a62), Variant(buyer), Variant(a90)});
    open([&](QWidget* form) {
        const QStringList titles = column(form, "Контрагент");
        EXPECT_TRUE(titles.contains("Покупатель"));
        EXPECT_TRUE(titles.contains("Другой"));
        const QStringList owed = column(form, "Нам должны");
        EXPECT_TRUE(owed.contains("150.00")) << owed.join('|').toStdString();
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("C_Group"));
        ASSERT_TRUE(box);
        box->setText("G1");
        QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
        EXPECT_EQ(column(form, "Контрагент"), QStringList{"Покупатель"});
    });
}

} // namespace
