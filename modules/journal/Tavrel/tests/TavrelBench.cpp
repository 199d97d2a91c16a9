// The journal of a kind with 100,000 documents in the period: opening it (statement, rows, titles, marks,
// footers and grid) against the bare SELECT of the same rows, and the memory the client keeps per row.
// Prints the figures.
#include "TavrelFixture.h"

#include "../JournalSql.h"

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

TEST_F(TavrelBench, OpeningAJournalOf100000DocumentsAgainstTheBareSelect) {
    QWidget* form = open();
    ASSERT_TRUE(form);
    auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    auto* view = form->findChild<QTreeView*>(QStringLiteral("V_Doc"));
    form->findChild<QDateEdit*>(QStringLiteral("Date_1"))->setDate(QDate(2025, 6, 1));
    form->findChild<QDateEdit*>(QStringLiteral("Date_2"))->setDate(QDate(2025, 6, 30));
    // Focusing the kind runs its first load (the kind asks for no period of its own).
    tree->setCurrentItem(tree->findItems(kind, Qt::MatchExactly | Qt::MatchRecursive, 0).value(0));
    ASSERT_EQ(view->model()->rowCount(), documents);

    tavrel::LoadContext cx;
    cx.kindId = kind;
    cx.d1 = QDate(2025, 6, 1);
    cx.d2 = QDate(2025, 6, 30);
    const tavrel::JournalStatement bareStatement = tavrel::BareDoc01Query(cx);
    auto* load = form->findChild<QToolButton*>(QStringLiteral("Btn_Load"));

    std::vector<double> journal, bare;
    long journalBytes = 0, bareBytes = 0;
    for (int run = 0; run < 3; ++run) {
        {
            QElapsedTimer t;
            const long before = residentBytes();
            t.start();
            db::Query q(conn, bareStatement.sql);
            q.setParams(bareStatement.params);
            ASSERT_TRUE(q.open());
            ASSERT_EQ(q.rowCount(), documents);
            bare.push_back(t.nsecsElapsed() / 1e6);
            bareBytes = std::max(bareBytes, residentBytes() - before);
        }
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(load, Qt::LeftButton);
        journal.push_back(t.nsecsElapsed() / 1e6);
        ASSERT_EQ(view->model()->rowCount(), documents);
    }
    // Where the time goes: the journal's own statement read bare, and the bare rows held as a dataset.
    cx.type = 10;
    const tavrel::JournalStatement titled = tavrel::JournalQuery(tavrel::JournalTable::Doc01, cx);
    QElapsedTimer t;
    t.start();
    {
        db::Query q(conn, titled.sql);
        q.setParams(titled.params);
        ASSERT_TRUE(q.open()) << q.lastError().message.toStdString();
    }
    const double titledMs = t.nsecsElapsed() / 1e6;
    t.restart();
    {
        db::Dataset rows(&conn);
        rows.setSql(bareStatement.sql);
        rows.setParams(bareStatement.params);
        ASSERT_TRUE(rows.open());
    }
    const double datasetMs = t.nsecsElapsed() / 1e6;
    std::printf("the journal's statement read bare %.1f ms; the bare rows as a dataset %.1f ms\n", titledMs,
                datasetMs);
    // What a reload keeps: the rows of the period once, not a second copy of them.
    const long before = residentBytes();
    QTest::mouseClick(load, Qt::LeftButton);
    journalBytes = residentBytes() - before;

    const double j = median(journal), b = median(bare);
    std::printf(
        "100,000 documents: journal opened in %.1f ms, bare SELECT of the same rows %.1f ms, ratio %.2f; "
        "resident growth on reload %.1f MB, bare result %.1f MB\n",
        j, b, j / b, journalBytes / 1048576.0, bareBytes / 1048576.0);
    delW(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The journal holds each row once: a reload does not grow the process by another copy of the rows.
    // The sanitizers keep freed memory aside, so only a plain build can tell.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(journalBytes, 64L << 20);
#endif
    // The ratio to the bare SELECT is printed, not bound: most of it is the dataset's own reading of the
    // rows into typed fields, which the bare query does not do.
}

} // namespace
