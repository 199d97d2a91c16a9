// The ledger window's accounts tab against the small company: the trial balance in its three currency
// variants, footers, correspondence, the analytics tree and views, copying, reloading and refusals.
#include "GastrelFixture.h"

#include "controls/mGrid.h"
#include "controls/mMonth.h"
#include "platform/ModuleLoader.h"
#include "platform/Window.h"
#include "runtime/ExportTypes.h"
#include "runtime/TModuleForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace zelm::test {

namespace {

// Fields that rows() prints for each trial balance row, in this order: the account code, then
// debit and credit pairs for the opening balance (S), the turnovers (A) and the closing balance
// (E). The expected texts below and the checks that pick one row depend on this order.
const QStringList amounts{QStringLiteral("Unit"),    QStringLiteral("Pul_D_S"), QStringLiteral("Pul_C_S"),
                          QStringLiteral("Pul_D_A"), QStringLiteral("Pul_C_A"), QStringLiteral("Pul_D_E"),
                          QStringLiteral("Pul_C_E")};

// January opens with zero balances, so each closing figure comes from the turnovers alone: account
// 41 has 0 + 300 - 120 = 180 on the debit side. Both turnover columns add up to 1620 and both
// closing columns to 1500. Row positions matter as well: later tests take account 50 as row 1 and
// account 62 as row 3, counting from zero.
const QString january = QStringLiteral("41 0 0 300 120 180 0\n"
                                       "50 0 0 1000 0 1000 0\n"
                                       "60 0 0 0 300 0 300\n"
                                       "62 0 0 200 0 200 0\n"
                                       "80 0 0 0 1000 0 1000\n"
                                       "90.1 0 0 0 200 0 200\n"
                                       "90.2 0 0 120 0 120 0");
// The opening pair of each row repeats the closing pair of January, and the month moves just three
// accounts: 50 goes 1000 + 150 - 300 = 850, 60 is paid off by 300, and 62 goes 200 - 150 = 50.
// Account 60 keeps its row although it closes at zero on both sides. A change to the January
// figures has to be carried over here.
const QString february = QStringLiteral("41 180 0 0 0 180 0\n"
                                        "50 1000 0 150 300 850 0\n"
                                        "60 0 300 300 0 0 0\n"
                                        "62 200 0 0 150 50 0\n"
                                        "80 0 1000 0 0 0 1000\n"
                                        "90.1 0 200 0 0 0 200\n"
                                        "90.2 120 0 0 0 120 0");

// Searches the whole widget tree below the form by object name and by type, so a widget of another
// class under the same name counts as missing. The check is a non-fatal EXPECT because the fatal
// ASSERT macros can't be used in a function that returns a value; the name is streamed to tell
// which lookup failed.
template <class T> T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Sends a press and a release to the button itself, so the test goes through the form's own click
// handling instead of calling a load method directly. A disabled button would ignore the click.
void click(QWidget* form, const char* button) {
    QTest::mouseClick(child<QToolButton>(form, button), Qt::LeftButton);
}

// Returns the footer as the text on screen, already formatted for the locale. Tests therefore
// either build the expected text with the separators of QLocale or compare two footers with each
// other.
QString footer(QWidget* form, const char* grid, const char* field) {
    TmGrid* g = child<TmGrid>(form, grid);
    return g->footerText(g->columnByField(QString::fromLatin1(field)));
}

} // namespace

// Walks one form through January, February by the month button, and February again by a date
// inside the month. Btn_Load is pressed after each change of month, before the rows are read.
TEST_F(GastrelTest, TrialBalanceOfTheMonthAndItsFootersAndAMonthChangeReloads) {
    auto form = openForm();
    ASSERT_TRUE(form);
    click(form.get(), "Btn_Load");
    EXPECT_EQ(rows(form->swod(), amounts), january);
    // Only the first row, account 41, is compared here: the default load shows the currency as
    // TMT, and rows() prints a boolean field as the word False.
    EXPECT_EQ(rows(form->swod(), {QStringLiteral("Title"), QStringLiteral("Valute"), QStringLiteral("Flg")})
                  .section(u'\n', 0, 0),
              QStringLiteral("Товары TMT False"));
    // The sum of the January debit turnovers: 300 + 1000 + 200 + 120 = 1620.
    EXPECT_EQ(footer(form.get(), "Grid", "Pul_D_A"), QStringLiteral("1,620.00")
                                                         .replace(u',', QLocale().groupSeparator())
                                                         .replace(u'.', QLocale().decimalPoint()));
    // Each posting has a debit and a credit side, so the paired footers have to agree. Comparing
    // the two texts directly keeps the check independent of the locale.
    EXPECT_EQ(footer(form.get(), "Grid", "Pul_D_A"), footer(form.get(), "Grid", "Pul_C_A"));
    EXPECT_EQ(footer(form.get(), "Grid", "Pul_D_E"), footer(form.get(), "Grid", "Pul_C_E"));
    TmGrid* grid = child<TmGrid>(form.get(), "Grid");
    // An invalid colour means that no special footer colour is set, which is the state expected
    // while the debit and credit turnovers are equal.
    EXPECT_FALSE(grid->columnByField(QStringLiteral("Pul_D_A"))->footerColor().isValid());

    QTest::mouseClick(
        child<TmMonth>(form.get(), "Date_Saldo")->findChild<QToolButton*>(QStringLiteral("BtnUp")),
        Qt::LeftButton);
    click(form.get(), "Btn_Load");
    EXPECT_EQ(rows(form->swod(), amounts), february);

    // A day inside the month stands for the month.
    form->setMonth(QDate(2024, 2, 17));
    click(form.get(), "Btn_Load");
    EXPECT_EQ(rows(form->swod(), amounts), february);
}

// Covers two settings with two forms. The first form offers the currency choice and converts the
// amounts; the second opens after VALUTESINGLE has been stored and must ignore the choice.
TEST_F(GastrelTest, CurrencyVariants) {
    const QString dollar =
        object(QStringLiteral("RATEMONEY"), QStringLiteral("840"), QStringLiteral("Доллар"));
    exec(QStringLiteral(
             "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'VALUTECODE', 'USD')"),
         {Variant(dollar)});
    // The rate of 2 starts a year before the tested month and is the only one, so opening,
    // turnovers and closing are all divided by 2: account 41 turns from 300, 120 and 180 into 150,
    // 60 and 90.
    exec(QStringLiteral(
             "insert into dbo.VarQiv (MasterID, DateStart, Price) values ($1::uuid, '2023-01-01', 2)"),
         {Variant(dollar)});
    // The copy is needed because operator<< appends to the list it is called on, and amounts is a
    // constant shared by the other tests.
    const QStringList shown = QStringList(amounts) << QStringLiteral("Valute") << QStringLiteral("Flg");
    {
        // The inner block destroys this form before the setting below is inserted, so the two
        // variants never have a form open at the same time.
        auto form = openForm();
        ASSERT_TRUE(form);
        auto* currency = child<QComboBox>(form.get(), "C_Valute");
        EXPECT_TRUE(currency->isVisible());
        currency->setCurrentIndex(currency->findText(QStringLiteral("Доллар")));
        click(form.get(), "Btn_Load");
        EXPECT_EQ(rows(form->swod(), shown).section(u'\n', 0, 1),
                  QStringLiteral("41 0 0 150 60 90 0 USD False\n50 0 0 500 0 500 0 USD False"));
        // The dataset carries the numeric code of the chosen currency beside the USD text shown in
        // the Valute column.
        EXPECT_EQ(form->swod().field(QStringLiteral("VLT")).asInt(), 840);
    }
    exec(QStringLiteral("insert into dbo.VarLvl (MasterID, FieldName) values ($1::uuid, 'VALUTESINGLE')"),
         {srm.VarID});
    auto form = openForm();
    ASSERT_TRUE(form);
    auto* currency = child<QComboBox>(form.get(), "C_Valute");
    EXPECT_FALSE(currency->isVisible());
    EXPECT_FALSE(child<TmGrid>(form.get(), "Grid")->columnByField(QStringLiteral("Valute"))->visible());
    // The hidden box still accepts a selection from code. Choosing the dollar here proves that the
    // load disregards it: the amounts stay equal to January in the base currency instead of being
    // halved.
    currency->setCurrentIndex(currency->findText(QStringLiteral("Доллар")));
    click(form.get(), "Btn_Load");
    EXPECT_EQ(rows(form->swod(), amounts), january);
}

// Changes the database behind an open form to separate three things: the rows already loaded, the
// rows after a reload notice, and the footer colours that depend on the new totals.
TEST_F(GastrelTest, AnEditedPostingShowsAfterReloadAndUnequalTurnoversColourTheFooters) {
    auto form = openForm();
    ASSERT_TRUE(form);
    click(form.get(), "Btn_Load");
    // Raises only the debit side of document D1 on account 50, from 1000 to 1200, and leaves the
    // credit side alone. The turnovers then total 1820 against 1620, which is the inequality the
    // colour check below needs.
    exec(
        QStringLiteral("update dbo.UnAct set Pul_D_A = 1200 where SourceID = $1::uuid and UnitID = $2::uuid"),
        {Variant(ids[QStringLiteral("D1")]), Variant(ids[QStringLiteral("50")])});
    EXPECT_EQ(rows(form->swod(), amounts), january); // shown as loaded until reloaded
    sendNotice(form.get(), notice::Reload, 2);
    EXPECT_EQ(rows(form->swod(), amounts).section(u'\n', 1, 1), QStringLiteral("50 0 0 1200 0 1200 0"));
    TmGrid* grid = child<TmGrid>(form.get(), "Grid");
    // Both footers of the unequal pair are coloured, not just the side that was changed.
    for (const char* field : {"Pul_D_A", "Pul_C_A"})
        EXPECT_EQ(grid->columnByField(QString::fromLatin1(field))->footerColor(), QColor(128, 0, 0)) << field;
    // The chart has an off-balance account: the balance pairs are not compared.
    EXPECT_FALSE(grid->columnByField(QStringLiteral("Pul_D_E"))->footerColor().isValid());
}

TEST_F(GastrelTest, CorrespondenceOfTheAccountAndOfAllAccounts) {
    auto form = openForm();
    ASSERT_TRUE(form);
    // Correspondence works from the current trial balance row, so a click before the first load
    // has to leave its dataset closed.
    click(form.get(), "Btn_Load_Cor");
    EXPECT_FALSE(form->cor().isActive()); // nothing loaded yet
    click(form.get(), "Btn_Load");
    click(form.get(), "Btn_Load_Cor");
    const QStringList cor{QStringLiteral("Unit"), QStringLiteral("Cor"), QStringLiteral("Pul_D_A"),
                          QStringLiteral("Pul_C_A")};
    // After the load the current row is the first one, account 41: it received 300 against 60 and
    // gave up 120 against 90.2, the same turnovers as in its January row.
    EXPECT_EQ(rows(form->cor(), cor), QStringLiteral("41 60 300 0\n41 90.2 0 120"));
    // Ticking the box is enough to refill the list, without another press of Btn_Load_Cor. The
    // month has four corresponding pairs, 41 with 60, 41 with 90.2, 50 with 80 and 62 with 90.1;
    // each is listed from both accounts, which gives 8 rows.
    QTest::mouseClick(child<QCheckBox>(form.get(), "Ch_Cor_All"), Qt::LeftButton);
    EXPECT_EQ(form->cor().recordCount(), 8);
    // Every pair appears once as debit and once as credit, so the two totals match.
    EXPECT_EQ(footer(form.get(), "Grid_Cor", "Pul_D_A"), footer(form.get(), "Grid_Cor", "Pul_C_A"));
    // Moving in the trial balance closes it.
    form->swod().next();
    EXPECT_FALSE(form->cor().isActive());
}

// Follows the chain from the trial balance row to the tree and from the tree node to the analytics
// grid. Moving the row refills the tree, and choosing a node opens the view, with no button
// pressed in between.
TEST_F(GastrelTest, AnalyticsTreeAndSettlementViewsOfTheBuyersAccount) {
    auto form = openForm();
    ASSERT_TRUE(form);
    click(form.get(), "Btn_Load");
    auto* tree = child<QTreeWidget>(form.get(), "Tree");
    // The goods account lists its stocks; its own view comes with the trade analytics.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Склад W"));
    EXPECT_EQ(gastrel::moduleState().AccountAnalyticCount, 3);

    // The position relies on the row order of January; the assertion on the code that follows
    // stops the test if another account stands there.
    form->swod().moveTo(3); // 62
    ASSERT_EQ(form->swod().field(QStringLiteral("Unit")).asString(), QStringLiteral("62"));
    EXPECT_FALSE(form->unSaldo().isActive()); // until a node is chosen
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // The root is read only after the move to account 62, because the tree held the stocks of
    // account 41 until then.
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Покупатель B"));

    // The root gives one row per counterparty: B owes the 200 of the sale and has no credit
    // balance.
    tree->setCurrentItem(root);
    EXPECT_EQ(form->currentView(), gastrel::AnalyticView::Settlement);
    const QStringList grouped{QStringLiteral("Un_1"), QStringLiteral("Title_Un_1"), QStringLiteral("Pul_D_A"),
                              QStringLiteral("Pul_C_E")};
    EXPECT_EQ(rows(form->unSaldo(), grouped), QStringLiteral("B Покупатель B 200 0"));
    TmGrid* grid = child<TmGrid>(form.get(), "Grid_An");
    EXPECT_EQ(grid->columnByField(QStringLiteral("Title_Un_1"))->caption(), QStringLiteral("Покупатель"));

    tree->setCurrentItem(root->child(0));
    // The title is taken from the same database function instead of being spelled out, so the test
    // doesn't depend on how documents are named. Under a counterparty the rows are its documents,
    // and D3 alone accounts for the 200.
    const QString document =
        value(QStringLiteral("select dbo.DocTitle($1::uuid)"), {Variant(ids[QStringLiteral("D3")])})
            .toString();
    EXPECT_EQ(rows(form->unSaldo(), {QStringLiteral("Title_Un_2"), QStringLiteral("Pul_D_E")}),
              document + QStringLiteral(" 200"));
    EXPECT_EQ(grid->columnByField(QStringLiteral("Title_Un_2"))->caption(), QStringLiteral("Документ"));

    // Copy of the selected analytics row: titles and the row as shown.
    grid->view()->setFocus();
    // The keys go to the inner view of the grid, which holds the focus and the selection, and not
    // to the grid widget around it.
    grid->view()->selectAll();
    QTest::keyClick(grid->view(), Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(u'\n');
    // Has to be fatal, since the lines below index the titles and the first data row.
    ASSERT_GE(copied.size(), 2);
    EXPECT_EQ(copied[0],
              QStringLiteral("Код\tДокумент\tНач.остаток Д-т\tНач.остаток К-т\tОбороты Д-т\tОбороты "
                             "К-т\tКон.остаток Д-т\tКон.остаток К-т"));
    EXPECT_TRUE(copied[1].startsWith(QStringLiteral("\t") + document) || copied[1].contains(document))
        << copied[1].toStdString();
    // The row ends with the closing pair; either decimal separator is accepted, whatever the
    // locale.
    EXPECT_TRUE(copied[1].endsWith(QStringLiteral("200.00\t0.00")) ||
                copied[1].endsWith(QStringLiteral("200,00\t0,00")))
        << copied[1].toStdString();
}

// Nothing is selected by hand here, so the copy consists of the titles and the current row,
// account 41, each ended by a line break. Its amounts are below 1000 and need no group separator.
TEST_F(GastrelTest, CtrlCCopiesTheSelectedTrialBalanceRows) {
    auto form = openForm();
    ASSERT_TRUE(form);
    click(form.get(), "Btn_Load");
    TmGrid* grid = child<TmGrid>(form.get(), "Grid");
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_C, Qt::ControlModifier);
    const QString dp = QLocale().decimalPoint();
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QStringLiteral("Cчет\tНаименование\tВалюта\tНач.остаток Д-т\tНач.остаток К-т\tОбороты Д-т\tОбороты "
                       "К-т\tКон.остаток Д-т\tКон.остаток "
                       "К-т\n41\tТовары\tTMT\t0.00\t0.00\t300.00\t120.00\t180.00\t0.00\n")
            .replace(QStringLiteral("."), dp));
}

TEST_F(GastrelTest, NoMonthIsToldAndLoadsNothing) {
    auto form = openForm();
    ASSERT_TRUE(form);
    // A null date stands for no month chosen. The load must stop before the dataset is opened and
    // report through the dialogs, which the fixture collects in a list.
    form->setMonth(QDate());
    click(form.get(), "Btn_Load");
    EXPECT_FALSE(form->swod().isActive());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Не указан месяц оборотной ведомости"));
}

// Drives the built module the way a host program does: it is loaded by file name and reached only
// through its exported functions, with the form placed inside a parent widget.
TEST_F(GastrelTest, ModuleOpensEmbeddedFromAnyRoleEntry) {
    Module module(QStringLiteral("Gastrel.dll"));
    ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
    auto* docPrg = module.function<exports::FormModule>("Doc_Prg");
    auto* delW = module.function<exports::DelW>("DelW");
    ASSERT_TRUE(docPrg && delW);
    QWidget host;
    host.resize(1000, 700);
    host.show();
    // A role entry the user's role list does not hold (another module's entry that opens the ledger)
    // opens it too: the ledger asks no role of its own.
    srm.Login = Variant(QStringLiteral("nobody"));
    for (int role : {13, 99}) {
        QWidget* form = docPrg(nullptr, 2, role, &host, 0, 0, 900, 600, &ds, &srm);
        ASSERT_TRUE(form) << role;
        EXPECT_EQ(form->parentWidget(), &host);
        EXPECT_EQ(form->findChild<QTabWidget*>(QStringLiteral("PC"))->tabText(0), QStringLiteral("Счета"));
        QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("Btn_Load")), Qt::LeftButton);
        // The module carries its own copy of the grid: it is reached through Qt's own classes.
        auto* grid = form->findChild<QWidget*>(QStringLiteral("Grid"));
        ASSERT_TRUE(grid);
        // One row for each of the seven accounts of January, so the embedded form really loaded
        // its data under the unknown login.
        EXPECT_EQ(grid->findChild<QTreeView*>()->model()->rowCount(), 7);
        delW(form);
        // No event loop runs in the test, so deletions that were posted for later have to be
        // delivered by hand. Otherwise a form waiting for deletion could still be a child of the
        // host when the next role is tried.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Without a data source the entry point returns null instead of a form.
    EXPECT_EQ(docPrg(nullptr, 2, 13, &host, 0, 0, 900, 600, nullptr, &srm), nullptr);
}

// The rate changes on the closing day itself, which shows the date each figure is converted at.
// The closing balance is converted on its own and not derived from the converted turnovers:
// account 41 gives 150 - 60 = 90 by its turnovers but 180 / 4 = 45 at the month's end.
TEST_F(GastrelTest, ChosenCurrencyConvertsClosingBalancesAtTheMonthsEndAsVPulDoes) {
    const QString dollar =
        object(QStringLiteral("RATEMONEY"), QStringLiteral("840"), QStringLiteral("Доллар"));
    exec(QStringLiteral(
             "insert into dbo.VarMvl (MasterID, FieldName, MVL) values ($1::uuid, 'VALUTECODE', 'USD')"),
         {Variant(dollar)});
    // 2 manat the dollar until the last day of January, then 4.
    exec(QStringLiteral("insert into dbo.VarQiv (MasterID, DateStart, Price) values ($1::uuid, '2023-01-01', "
                        "2), ($1::uuid, '2024-01-31', 4)"),
         {Variant(dollar)});
    auto form = openForm();
    ASSERT_TRUE(form);
    auto* currency = child<QComboBox>(form.get(), "C_Valute");
    currency->setCurrentIndex(currency->findText(QStringLiteral("Доллар")));
    click(form.get(), "Btn_Load");
    // Opening at the 1st, turnovers at their days, closing at the 31st.
    EXPECT_EQ(rows(form->swod(), amounts).section(u'\n', 0, 1),
              QStringLiteral("41 0 0 150 60 45 0\n50 0 0 500 0 250 0"));
    // Checks the closing pair of every account against the database function V_Pul, where mode 5
    // answers for the debit side and mode 6 for the credit side. The form and the function must
    // keep giving the same figures.
    for (int r = 0; r < form->swod().recordCount(); ++r) {
        form->swod().moveTo(r);
        const Variant unit = form->swod().field(QStringLiteral("UnitID")).asVariant();
        for (const auto& [field, mode] : {std::pair{"Pul_D_E", 5}, std::pair{"Pul_C_E", 6}})
            EXPECT_EQ(form->swod().field(QString::fromLatin1(field)).asVariant().toDouble(),
                      value(QStringLiteral("select dbo.V_Pul(840, $1::uuid, null, null, null, null, "
                                           "'2024-01-01', $2)::float8"),
                            {unit, Variant(mode)})
                          .toDouble())
                << form->swod().field(QStringLiteral("Unit")).asString().toStdString() << ' ' << field;
    }
    // February opens where January closed.
    QTest::mouseClick(
        child<TmMonth>(form.get(), "Date_Saldo")->findChild<QToolButton*>(QStringLiteral("BtnUp")),
        Qt::LeftButton);
    click(form.get(), "Btn_Load");
    // The 180 left on account 41 opens at 45, the January closing, and closes at 45 too, since the
    // account has no movement in February and the rate stays at 4.
    EXPECT_EQ(rows(form->swod(), amounts).section(u'\n', 0, 0), QStringLiteral("41 45 0 0 0 45 0"));
}

// Runs each generated statement on the real database to catch broken SQL and columns missing from
// the result; the amounts aren't checked. Three sets of account facts, seven views and two node
// states make 42 statements.
TEST_F(GastrelTest, EveryViewStatementRunsForTheRootAndAChild) {
    using namespace gastrel;
    AccountFacts plain;
    AccountFacts cost;
    cost.themeA44 = true;
    AccountFacts product;
    product.themeA40 = true;
    const AnalyticView views[] = {AnalyticView::Settlement, AnalyticView::DiscountCard,
                                  AnalyticView::CostObject, AnalyticView::FixedAsset,
                                  AnalyticView::Terminal,   AnalyticView::OneAnalytic,
                                  AnalyticView::TwoAnalytic};
    for (const AccountFacts& facts : {plain, cost, product})
        for (AnalyticView view : views)
            for (bool node : {false, true}) {
                const ViewSpec spec = viewSpec(view, node, facts);
                ASSERT_FALSE(spec.sql.isEmpty());
                db::Query q(conn, spec.sql);
                // Parameters are positional: the month, the currency if the view takes one, the
                // account, and last the chosen node if the statement is limited to it. The two
                // flags of the spec decide which are present, so this order must follow the
                // generated SQL.
                std::vector<Variant> params{Variant("2024-01-01")};
                if (spec.currency)
                    params.push_back(Variant(0));
                params.push_back(Variant(ids[QStringLiteral("62")]));
                if (spec.limited)
                    params.push_back(Variant(ids[QStringLiteral("B")]));
                q.setParams(std::move(params));
                // A non-fatal check, so one failing statement is reported with its view and node
                // state and the others still run.
                EXPECT_TRUE(q.open())
                    << int(view) << ' ' << node << ": " << q.lastError().message.toStdString();
                for (const ViewColumn& c : spec.columns)
                    EXPECT_GE(q.columnIndex(c.field), 0) << int(view) << ' ' << c.field.toStdString();
            }
    // A terminal's days: every day of the month, the last one included.
    db::Query days(conn, terminalDaysSql());
    days.setParams({Variant("2024-02-01"), Variant(ids[QStringLiteral("50")]), Variant::null()});
    ASSERT_TRUE(days.open());
    // February 2024 is in a leap year, hence 29 rows.
    EXPECT_EQ(days.rowCount(), 29);
}

TEST_F(GastrelTest, EscIsRememberedAndCtrlQClosesTheWindow) {
    auto form = openForm();
    ASSERT_TRUE(form);
    // The flag belongs to the module and not to the form, so an earlier test could have left it
    // set.
    gastrel::moduleState().EscapePressed = false;
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(gastrel::moduleState().EscapePressed);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

} // namespace zelm::test
