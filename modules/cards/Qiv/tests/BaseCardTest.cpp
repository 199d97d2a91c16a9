// The branch database card: a new database, its transfer lists ticked, its folder, agent and password.

#include "outside/common/TypeText.h"
#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "runtime/ExportTypes.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <gtest/gtest.h>

using namespace zelm;

namespace {

// A widget of another class under the same name counts as missing. The failure is recorded and
// null still returned, as EXPECT does not stop the test.
template <class W = QWidget> W* child(QWidget* form, const char* name) {
    auto* w = form->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Sets one check box as a keyboard user would. The row is found by its exact title, at any depth,
// in the last column, and the title must be unique in the tree.
void setBox(QTreeWidget* tree, const QString& title, int column, bool on) {
    const auto found = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive, tree->columnCount() - 1);
    ASSERT_EQ(found.size(), 1) << title.toStdString();
    tree->setFocus();
    tree->setCurrentItem(found[0], column);
    // Space toggles, so it is pressed only when the box is not yet as wanted; the check below
    // proves that the tree took the key.
    if ((found[0]->checkState(column) == Qt::Checked) != on)
        QTest::keyClick(tree, Qt::Key_Space);
    ASSERT_EQ(found[0]->checkState(column) == Qt::Checked, on);
}

// Loads the card function from its module and takes a new database through it in one long
// scenario. The hook acts on the windows while card() is running, and the stored result is read
// with SQL after card() has returned. srm carries the fixture's connection to the card.
class BaseCard : public test::FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so a module that did
        // not load does not lead to a call through a null card.
        ASSERT_TRUE(qiv.isLoaded()) << qiv.errorText().toStdString();
        card = qiv.function<exports::ObjectForm>("Qiv_DATABASES");
        ASSERT_TRUE(card);
        srm.Ado = &conn;
    }
    // Counts the links of one list between database zz77 and a member: the list's name is matched
    // with MasterID and the member's id with MskID. The database is found by its code.
    long masks(const QString& mask, const QString& member) {
        return count(
            "select count(*) from dbo.Object_Msk m join dbo.Object b on b.RowGuid = m.CodeID "
            "where b.ClassID = 'DATABASES' and b.Code = 'zz77' and m.MasterID = $1 and m.MskID = $2::uuid",
            {Variant(mask), Variant(member)});
    }

    // Declared first and so destroyed last, after the other members; card points into this module.
    Module qiv{QStringLiteral("Qiv.dll")};
    exports::ObjectForm* card = nullptr;
    VarSrm srm;
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(BaseCard, ANewDatabaseWithItsListsFolderAgentAndPassword) {
    const QString kind = object("VDC", "zz_sent", "Передаваемый вид");
    exec("insert into dbo.VarLvl (MasterID, FieldName, LVL) values ($1::uuid, 'ACTIVEDOC', true)",
         {Variant(kind)});
    const QString stock = object("STOCK", "zz_stock", "Склад филиала");
    object("MOL", "zz_agent", "Агент Иванов");

    RecDll rec;
    rec.RowGuid = Variant(QUuid::createUuid().toString().toUpper());
    rec.New = true;
    rec.Code = Variant("zz77");
    rec.MessageID = 903;
    bool acted = false;
    // The picker and the folder dialog open from inside the card, so the hook is entered again
    // while its call for the card is still waiting in trigger().
    ScopedModalHook hook([&](QWidget* form) {
        if (form->objectName() == "MainForm") { // the agent picker
            auto* search = child<QLineEdit>(form, "C_Search");
            test::typeText(search, "zz_agent");
            QTest::keyClick(search, Qt::Key_Return);
            QTest::mouseClick(child<QToolButton>(form, "Btn_Ok"), Qt::LeftButton);
            return;
        }
        if (!form->inherits("zelm::qiv::TForm_DATABASES")) {
            form->close(); // the folder dialog closed without a choice
            return;
        }
        acted = true;
        auto* tree = child<QTreeWidget>(form, "TreeList");
        auto* docs = child<QToolButton>(form, "Btn_Doc");
        auto* stocks = child<QToolButton>(form, "Btn_Stock");
        auto* psw = child<QLineEdit>(form, "C_Psw");
        EXPECT_TRUE(child(form, "Btn_Prev")->isEnabled()) << "stepping is always on";
        EXPECT_EQ(child<QLineEdit>(form, "C_Code")->text(), "zz77");
        EXPECT_TRUE(docs->isChecked());
        auto* title = child<QLineEdit>(form, "C_Title");
        title->setFocus();
        test::typeText(title, QStringLiteral("Филиал"));
        // Ticked before the save: the database is stored first.
        setBox(tree, "Передаваемый вид", 2, true);
        // The card works on the caller's own record, so the cleared flag can be seen while the
        // window is still open: the first tick has stored the database.
        EXPECT_FALSE(rec.New);
        setBox(tree, "Передаваемый вид", 3, true);
        QTest::mouseClick(stocks, Qt::LeftButton);
        EXPECT_TRUE(stocks->isChecked());
        EXPECT_FALSE(docs->isChecked());
        setBox(tree, "Склад филиала", 1, true);

        child<QAction>(form, "C_Dir_Btn")->trigger();
        EXPECT_EQ(child<QLineEdit>(form, "C_Dir")->text(), QCoreApplication::applicationDirPath());
        child<QAction>(form, "C_Agent_Btn")->trigger();
        EXPECT_EQ(child<QLineEdit>(form, "C_Agent")->text(), "Агент Иванов");
        psw->setFocus();
        test::typeText(psw, QStringLiteral("секрет"));
        QTest::keyClick(psw, Qt::Key_Return);
        EXPECT_TRUE(psw->text().isEmpty());
        EXPECT_FALSE(psw->placeholderText().isEmpty());
        form->close();
    });
    card(nullptr, 0, &rec, &srm);
    ASSERT_TRUE(acted);

    EXPECT_EQ(value("select Title from dbo.Object where ClassID = 'DATABASES' and Code = 'zz77'").toString(),
              "Филиал");
    // The two boxes ticked for the kind give VDC_SALDO and VDC_DISCOUNT a row; the plain VDC list
    // was not ticked and has none.
    EXPECT_EQ(masks("VDC", kind), 0);
    EXPECT_EQ(masks("VDC_SALDO", kind), 1);
    EXPECT_EQ(masks("VDC_DISCOUNT", kind), 1);
    EXPECT_EQ(masks("STOCK", stock), 1);
    EXPECT_EQ(value("select dbo.GetMvl(dbo.ObjectID('DATABASES', 'zz77'), 'DIRDATABASE')").toString(),
              QCoreApplication::applicationDirPath());
    EXPECT_EQ(
        value("select dbo.ObjectTitle(1, dbo.GetRvl(dbo.ObjectID('DATABASES', 'zz77'), 'TORGAGENTCLIENT'))")
            .toString(),
        "Агент Иванов");
    EXPECT_EQ(value("select dbo.Base_Psw(dbo.ObjectID('DATABASES', 'zz77'))").toString(), "секрет");
    // The password is read through Base_Psw and must not lie among the plain text values.
    EXPECT_TRUE(value("select dbo.GetMvl(dbo.ObjectID('DATABASES', 'zz77'), 'PSW')").isNull());
}
