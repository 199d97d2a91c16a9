// The table dump: the exchange shape, first lines of multi-line values, only the listed tables, and the
// sales agent's dump written from the stock-goods tab's menu into the file the user names.
#include "../TableDump.h"
#include "../U_StockGoodsTab.h"
#include "TradeTabFixture.h"
#include "platform/Modal.h"
#include "runtime/ExchangeFile.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zelm;
using namespace zelm::test;

namespace {

using TableDumpTest = TradeTabTest;

TEST_F(TableDumpTest, RowsBecomeElementsWithUpperCaseAttributesCutAtTheFirstCarriageReturn) {
    exec("delete from dbo.StockGoods");
    // A-1 holds a CR LF inside its title and A-2 none, so the dump must give "Первая строка" for
    // the first and leave "Одна строка" whole. The null San sits in A-2, and the check for an
    // empty attribute below relies on it.
    exec("insert into dbo.StockGoods (StockTitle, GoodsCode, GoodsTitle, San) values "
         "('Склад', 'A-1', E'Первая строка\\r\\nвторая', 2.5), ('Склад', 'A-2', 'Одна строка', null)");
    const QString xml = brunex::TableToXML(Q_Var, "StockGoods", {});
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.toStdString();
    QString error;
    // Reading the text back through exchange::fromXml shows that the reader accepts the dump, and
    // lets the attributes be compared by name.
    const auto file = exchange::fromXml(xml.toUtf8(), &error);
    ASSERT_TRUE(file) << error.toStdString();
    EXPECT_EQ(file->headerValue("FILETYPE"), "StockGoods");
    EXPECT_TRUE(file->headerValue("FILEID").startsWith('{'));
    // Stops the test before rows[0] and rows[1] are indexed on a shorter list.
    ASSERT_EQ(file->rows.size(), 2);
    EXPECT_EQ(file->rows[0].element, "StockGoods");
    EXPECT_EQ(file->rows[0].value("GOODSTITLE"), std::optional<QString>("Первая строка"));
    EXPECT_EQ(file->rows[0].value("SAN"), std::optional<QString>("2.5"));
    EXPECT_EQ(file->rows[1].value("GOODSTITLE"), std::optional<QString>("Одна строка"));
    EXPECT_TRUE(xml.contains("SAN=\"\"")) << "a null field gives an empty value";

    // An emptied table still has to give a readable document, with no rows in it rather than an
    // error.
    exec("delete from dbo.ReserveGoods");
    const QString none = brunex::TableToXML(Q_Var, "ReserveGoods", {});
    const auto empty = exchange::fromXml(none.toUtf8(), &error);
    ASSERT_TRUE(empty) << error.toStdString();
    EXPECT_TRUE(empty->rows.isEmpty()) << none.toStdString();
}

TEST_F(TableDumpTest, OnlyTheListedTablesAreDumped) {
    // "stockgoods" differs from a listed name in letter case alone, so the match has to be exact;
    // a null name is refused as well.
    for (const QString& name :
         {QStringLiteral("Object"), QStringLiteral("stockgoods"), awkwardTexts[1], QString()})
        EXPECT_THROW(brunex::TableToXML(Q_Var, name, {}), std::runtime_error) << name.toStdString();
    EXPECT_EQ(brunex::DumpTables(), QStringList({"QivList", "StockGoods", "ReserveGoods"}));
}

TEST_F(TableDumpTest, TheAgentsDictionariesGoIntoTheFileTheUserNames) {
    object("STOCK", "S-1", "Склад агента");
    object("GOODS", "G-1", "Товар агента");
    brunex::TStockGoodsTab tab(conn);
    tab.prepare(cx);
    tab.show();
    EXPECT_FALSE(tab.P_SendBalance->isEnabled());
    const QString path = dir.path() + "/agent.xml";
    ScriptedDialogs dialogs;
    // The hook answers the file dialog while trigger() below is still running, so it must be in
    // place before the action fires.
    ScopedModalHook hook([&](QWidget* form) {
        auto* dialog = qobject_cast<QFileDialog*>(form);
        ASSERT_TRUE(dialog);
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast.
        static_cast<QDialog*>(dialog)->accept();
    });
    tab.P_RefreshBase->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(path));
    QString error;
    const auto file = exchange::loadFile(path, &error);
    ASSERT_TRUE(file) << error.toStdString();
    EXPECT_EQ(file->headerValue("FILETYPE"), "QivList");
    // The table isn't emptied first, so other objects may be in the dump; the loop looks for the
    // two made above wherever they stand.
    bool stock = false, goods = false;
    for (const auto& row : file->rows) {
        stock = stock || (row.value("CLASSID") == std::optional<QString>("STOCK") &&
                          row.value("CODE") == std::optional<QString>("S-1"));
        goods = goods || (row.value("CLASSID") == std::optional<QString>("GOODS") &&
                          row.value("TITLE") == std::optional<QString>("Товар агента"));
    }
    EXPECT_TRUE(stock);
    EXPECT_TRUE(goods);
}

} // namespace
