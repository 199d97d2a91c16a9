#pragma once

// A small company for the goods window's sheets: stock W with goods X received (10 at 30) and goods Y
// never received, a stocktaking document of W on 10 February 2024 counting 8 of X and 1 of Y at 10, and
// the sheet of the window lent what the window would lend it. After every test the consistency check of
// the ledger must be clean.

#include "../InwSheet.h"
#include "controls/mGrid.h"
#include "platform/Modal.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace zelm::test {

class InwTest : public FDataSetTest {
protected:
    void SetUp() override {
        FDataSetTest::SetUp();
        srm.Ado = &conn;
        srm.Date_Cur = Variant::fromDate(QDate(2024, 2, 10)).toDouble();
        stockW = object("STOCK", "W", "Склад W");
        supplier = object("CONTRAGENT", "S", "Поставщик");
        goodsX = object("GOODS", "X", "Товар X");
        goodsY = object("GOODS", "Y", "Товар Y");
        receipt = goodsDocument(310, "2024-01-10", supplier, {{goodsX, "X", 10, 300, 30}});
        exec("update dbo.DocHeader set Closed = true where Rowguid = $1::uuid", {Variant(receipt)});
        counted =
            goodsDocument(393, "2024-02-10", stockW, {{goodsX, "X", 8, 240, 30}, {goodsY, "Y", 1, 10, 10}});
        form = std::make_unique<QWidget>();
        form->resize(1200, 500);
        stock = Variant(stockW);
        kelvane::InwHost host;
        host.Q_Var = &Q_Var;
        host.Srm = &srm;
        host.form = form.get();
        host.currentStock = [this] { return stock; };
        host.detail = [this] { return detail; };
        host.goodsInBoxes = [] { return false; };
        host.noBarcodes = [] { return false; };
        host.notifyHost = [this](int code) { notices << code; };
        host.negativeRows = [this] { return negative; };
        host.cancelRequested = [this] { return cancel || (cancelAfter >= 0 && ++asked > cancelAfter); };
        host.resetCancel = [this] {
            cancel = false;
            asked = 0;
        };
        sheet = std::make_unique<kelvane::InwSheet>(host, form.get());
        sheet->setStocktakingDate(QDate(2024, 2, 10));
        (new QVBoxLayout(form.get()))->addWidget(sheet->grid());
        form->show();
    }
    void TearDown() override {
        db::Query q(conn, QStringLiteral("select concat_ws(': ', Problem, Detail) from dbo.Ledger_Check()"));
        EXPECT_TRUE(q.open()) << q.lastError().message.toStdString();
        for (q.first(); !q.eof(); q.next())
            ADD_FAILURE() << "consistency check: " << q.value(0).toString().toStdString();
        sheet.reset();
        form.reset();
        FDataSetTest::TearDown();
    }

    struct Line {
        QString goods, code;
        double count, sum, price;
    };
    // A goods document of the type into stock W from the agent (the stock itself for a stocktaking).
    QString goodsDocument(int type, const QString& date, const QString& agent,
                          const std::vector<Line>& lines) {
        const QString kind = value("select RowGuid from dbo.Object where ClassID = 'VDC' and Code = $1",
                                   {Variant(QStringLiteral("K%1").arg(type))})
                                 .toString();
        const QString k = kind.isEmpty() ? object("VDC", QStringLiteral("K%1").arg(type)) : kind;
        const QString doc =
            value(
                "insert into dbo.DocHeader (VDCID, TypeDoc, DocDate, Date_Up, AgentID, ContragentID) values "
                "($1::uuid, $2, $3::timestamp, $3::date, $4::uuid, $5::uuid) returning Rowguid",
                {Variant(k), Variant(type), Variant(date), Variant(type == 393 ? stockW : agent),
                 Variant(stockW)})
                .toString();
        int ord = 0;
        for (const Line& l : lines)
            exec("insert into dbo.DocAction (MasterID, Ord, Cor_2_ID, Cor_2, CountAction, SumAction, Price) "
                 "values ($1::uuid, $2, $3::uuid, $4, $5, $6, $7)",
                 {Variant(doc), Variant(++ord), Variant(l.goods), Variant(l.code), Variant(l.count),
                  Variant(l.sum), Variant(l.price)});
        return doc;
    }

    // The texts a column shows, row by row.
    QStringList column(const QString& field) {
        QStringList texts;
        TmGrid* g = sheet->grid();
        const TmGridColumn* c = g->columnByField(field);
        for (int row : g->shownRows())
            texts << g->displayText(row, c);
        return texts;
    }
    // Opens the calculation menu of the mode and clicks its item.
    void clickMenu(int mode, const QString& item) {
        QMenu* menu = sheet->calcMenu(mode);
        ASSERT_TRUE(menu);
        menu->popup(form->mapToGlobal(QPoint(10, 10)));
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == item)
                action = a;
        ASSERT_TRUE(action) << item.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    long postings(int type) {
        return count("select count(*) from dbo.UnAct where TypeDoc = $1", {Variant(type)});
    }

    ScriptedDialogs dialogs;
    VarSrm srm;
    QString stockW, supplier, goodsX, goodsY, receipt, counted;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<kelvane::InwSheet> sheet;
    Variant stock;
    bool detail = true;
    bool cancel = false;
    int cancelAfter = -1; // Esc pressed after that many rows
    int asked = 0;
    QVector<std::pair<Variant, Variant>> negative;
    QList<int> notices;
};

} // namespace zelm::test
