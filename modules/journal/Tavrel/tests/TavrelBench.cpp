// The journal of a kind with 100,000 documents in the period: opening it (rights, columns, the statement's
// first page with titles and marks, the grid) against the bare SELECT of the rows it shows first, with their
// titles, and against the bare table rows without them; the footer's sum over the whole period; and what
// scrolling through every row costs. Prints the figures.
#include "TavrelFixture.h"

#include "../JournalSql.h"
#include "../U_Form_Doc.h"
#include "controls/mGrid.h"
#include "platform/db/DatasetPaging.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace zelm;
using namespace zelm::test;

namespace {

constexpr int documents = 100000;

// Resident memory of the process in bytes.
long residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class TavrelBench : public TavrelTest {
protected:
    void SetUp() override {
        TavrelTest::SetUp();
        kind = kindOf(10);
        // Accounting operations over 100 counterparties, every tenth with a comment and a mark.
        exec(QStringLiteral("insert into dbo.Object (ClassID, Code, Title) select 'CONTRAGENT', 'B' || g, "
                            "'Контрагент ' || g from generate_series(1, 100) g"));
        // The numbers are given; the per-row numbering of the insert trigger is not what is measured.
        exec(QStringLiteral("alter table dbo.Doc01 disable trigger doc01_a_insert"));
        exec(
            QStringLiteral(
                "insert into dbo.Doc01 (VDCID, TYPEDOC, DocNum, DocDate, Date_Up, Unit, UnitID, Un_1_ID, "
                "Cor, "
                "CorID, Cor_1_ID, ReasonID, TypePay, DocSum) "
                "select $1::uuid, 10, g, timestamp '2025-06-01' + (g % 30) * interval '1 day', '2025-06-01', "
                "'60', dbo.ObjectID('ACCOUNT', '60'), c.RowGuid, '51', dbo.ObjectID('ACCOUNT', '51'), "
                "c.RowGuid, "
                "null, 0, g % 1000 + 0.5 from generate_series(1, $2::integer) g "
                "join dbo.Object c on c.ClassID = 'CONTRAGENT' and c.Code = 'B' || (1 + g % 100)"),
            {Variant(kind), Variant(documents)});
        exec(QStringLiteral("alter table dbo.Doc01 enable trigger doc01_a_insert"));
        exec(QStringLiteral(
                 "insert into dbo.VarMvl (MasterID, FieldName, MVL) select Rowguid, 'COMMENT', "
                 "'Примечание ' || DocNum from dbo.Doc01 where VDCID = $1::uuid and DocNum % 10 = 0"),
             {Variant(kind)});
        exec(QStringLiteral(
                 "insert into dbo.VarIvl (MasterID, FieldName, IVL) select Rowguid, 'COLOR', 1 from "
                 "dbo.Doc01 where VDCID = $1::uuid and DocNum % 10 = 0"),
             {Variant(kind)});
        exec(QStringLiteral("analyze dbo.Doc01"));
        exec(QStringLiteral("analyze dbo.VarMvl"));
        exec(QStringLiteral("analyze dbo.VarIvl"));
    }

    QString kind;
};

TEST_F(TavrelBench, OpeningAJournalOf100000DocumentsAgainstTheBareSelectOfItsFirstRows) {
    constexpr int page = tavrel::TForm_Doc::JournalPageRows;
    QWidget* form = open();
    ASSERT_TRUE(form);
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    auto* view = form->findChild<QTreeView*>(QStringLiteral("V_Doc"));
    // The module's copy of the controls has the same layout as ours.
    auto* grid = static_cast<TmGrid*>(form->findChild<QWidget*>(QStringLiteral("Grid")));
    form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->setDate(QDate(2025, 6, 1));
    form->findChild<QDateEdit*>(QStringLiteral("Date_2"))->setDate(QDate(2025, 6, 30));
    // Focusing the kind runs its first load (the kind asks for no period of its own).
    tree->setCurrentItem(tree->findItems(kind, Qt::MatchExactly | Qt::MatchRecursive, 0).value(0));
    ASSERT_EQ(view->model()->rowCount(), page);

    tavrel::LoadContext cx;
    cx.kindId = kind;
    cx.d1 = QDate(2025, 6, 1);
    cx.d2 = QDate(2025, 6, 30);
    cx.type = 10;
    const tavrel::JournalStatement bareStatement = tavrel::BareDoc01Query(cx, page);
    // The rows the journal shows first: its own statement's first page, as the dataset asks for it.
    const tavrel::JournalStatement journalStatement = tavrel::JournalQuery(tavrel::JournalTable::Doc01, cx);
    std::vector<QByteArray> keys;
    for (const QString& k : journalStatement.orderKeys)
        keys.push_back('"' + k.toLower().toUtf8() + '"');
    const tavrel::JournalStatement shownStatement{
        QString::fromUtf8(db::detail::pageStatement(journalStatement.sql.toUtf8(), keys, nullptr, 0, page)),
        journalStatement.params,
        {}};
    auto* load = form->findChild<QToolButton*>(QStringLiteral("Btn_Load"));

    // A bare statement read to its last row, in milliseconds; -1 when it fails or returns other rows.
    const auto timeBare = [&](const tavrel::JournalStatement& statement, int rows) {
        QElapsedTimer t;
        t.start();
        db::Query q(conn, statement.sql);
        q.setParams(statement.params);
        return q.open() && q.rowCount() == rows ? t.nsecsElapsed() / 1e6 : -1.0;
    };

    // The same rows held as the journal holds them: typed fields in a dataset.
    const auto timeBareDataset = [&] {
        QElapsedTimer t;
        t.start();
        db::Dataset rows(&conn);
        rows.setSql(bareStatement.sql);
        rows.setParams(bareStatement.params);
        return rows.open() && rows.recordCount() == page ? t.nsecsElapsed() / 1e6 : -1.0;
    };

    std::vector<double> journal, shown, bare, bareDataset, footers;
    for (int run = 0; run < 7; ++run) {
        shown.push_back(timeBare(shownStatement, page));
        ASSERT_GE(shown.back(), 0);
        bare.push_back(timeBare(bareStatement, page));
        ASSERT_GE(bare.back(), 0);
        bareDataset.push_back(timeBareDataset());
        ASSERT_GE(bareDataset.back(), 0);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(load, Qt::LeftButton);
        journal.push_back(t.nsecsElapsed() / 1e6);
        ASSERT_EQ(view->model()->rowCount(), page);
        // The footer sums every document of the period, read or not. (A load makes the columns anew.)
        const TmGridColumn* sum = grid->columnByField(QStringLiteral("DocSum"));
        ASSERT_TRUE(sum);
        t.restart();
        const QString total = grid->footerText(sum);
        footers.push_back(t.nsecsElapsed() / 1e6);
        ASSERT_FALSE(total.isEmpty());
    }

    // For comparison: what reading every row of the period bare would cost.
    const double periodMs = timeBare(tavrel::BareDoc01Query(cx, documents), documents);
    ASSERT_GE(periodMs, 0);

    // The memory the journal keeps does not grow with the documents of the period: what it holds after
    // scrolling through all of them against what it holds open.
    const long before = residentBytes();
    QElapsedTimer t;
    t.start();
    while (view->model()->canFetchMore({}))
        view->model()->fetchMore({});
    const double allMs = t.nsecsElapsed() / 1e6;
    ASSERT_EQ(view->model()->rowCount(), documents);
    const long allBytes = residentBytes() - before;

    const double j = median(journal), s = median(shown), b = median(bare), bd = median(bareDataset),
                 f = median(footers);
    std::printf(
        "100,000 documents: the journal shows its first %d rows in %.2f ms; the bare SELECT of those rows "
        "with their titles takes %.2f ms, ratio %.2f; the bare SELECT of the table rows without titles takes "
        "%.2f ms, ratio %.2f (%.2f ms held as a dataset, ratio %.2f); the footer's sum over the period "
        "follows in %.2f ms; the bare "
        "SELECT of every row of the period takes %.0f ms; reading every row by scrolling takes %.0f ms "
        "and %.1f MB\n",
        page, j, s, j / s, b, j / b, bd, j / bd, f, periodMs, allMs, allBytes / 1048576.0);
    delW(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The ratio is printed, not bound: this program runs in the checked build too, where the timings say
    // little. The Release figures are in bench/run's output.
}

} // namespace
