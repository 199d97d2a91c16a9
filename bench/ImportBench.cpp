// Importing 100,000 pasted dictionary rows (code, title, price of goods) the way the import dialog writes
// them, against COPY of the same rows into the same table. Each run is rolled back, so every run starts
// from the same table. Bound: 3 times COPY.

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"
#include "modules/masks/Fennick/ImportWriter.h"
#include "modules/masks/Fennick/TabText.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaInstaller.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace zelm;

namespace {

// Times one import of pasted text through ImportWriter and one COPY of the same rows, both into
// dbo.Object. makeData prepares the two inputs from the same values: tab-separated text with a
// heading for the import, COPY text for libpq. Both benchmarks connect to the database that main
// creates beforehand and undo their rows inside the timed loop, so the cost of the rollback falls
// on both sides.
constexpr const char* database = "bench_import";
constexpr int rowCount = 100000;
constexpr double allowedRatio = 3.0;

QString pasted;
std::string copyData;

void makeData() {
    pasted = QStringLiteral("КОД\tНАИМЕНОВАНИЕ\tЦЕНА\r\n");
    for (int i = 1; i <= rowCount; ++i) {
        const QString code = QStringLiteral("BI%1").arg(i);
        const QString title = QStringLiteral("Товар импорта %1").arg(i);
        // Row 1234 costs "234,34" and row 5 costs "5,05": the second part is padded to two digits.
        // The pasted text has a decimal comma, the COPY text below a point.
        const QString price = QStringLiteral("%1,%2").arg(i % 1000).arg(i % 100, 2, 10, QChar(u'0'));
        pasted += code + u'\t' + title + u'\t' + price + QStringLiteral("\r\n");
        // COPY gets the class as its first column, while the import takes it from its target. The
        // values hold no tab, backslash or line break, so they need no COPY escaping.
        copyData += "GOODS\t" + code.toStdString() + '\t' + title.toStdString() + '\t' +
                    QString(price).replace(u',', u'.').toStdString() + '\n';
    }
}

void BM_Import(benchmark::State& state) {
    db::Connection conn;
    if (!conn.open("dbname=" + QByteArray(database))) {
        state.SkipWithError("no connection");
        return;
    }
    const fennick::ImportTarget target{fennick::ImportMode::Class, QStringLiteral("GOODS"), Variant()};
    for (auto _ : state) {
        db::Transaction transaction(conn);
        // Parsing is inside the timed loop, so the import pays for reading its text while COPY
        // receives text already prepared.
        const QList<QStringList> table = fennick::readTabText(pasted);
        QList<fennick::ImportRow> rows;
        for (qsizetype i = 1; i < table.size(); ++i)
            rows.append(fennick::readRow(target, table[0], table[i], int(i + 1)));
        fennick::ImportWriter writer(conn, target, nullptr);
        const auto problems = writer.check(rows);
        if (!problems || !problems->isEmpty())
            state.SkipWithError("rows refused");
        writer.begin(QDate::currentDate());
        int written = 0;
        // 100,000 rows make 400 calls of 250.
        for (qsizetype i = 0; i < rows.size(); i += 250) // the runs the dialog writes
            written += writer.writeRows(rows.mid(i, 250));
        if (written != rowCount)
            state.SkipWithError("rows not written");
        transaction.rollback();
    }
}

void BM_Copy(benchmark::State& state) {
    bench::Conn conn = bench::mustConnect(database);
    for (auto _ : state) {
        bench::mustRun(conn.get(), "begin");
        bench::Result r(PQexec(conn.get(), "copy dbo.Object (ClassID, Code, Title, Price) from stdin"),
                        &PQclear);
        // PGRES_COPY_IN means the server is waiting for data. The text goes over in one call whose
        // length is an int; at some 5 MB it fits. A null message to PQputCopyEnd ends the copy
        // normally, where a text would make it fail.
        if (PQresultStatus(r.get()) != PGRES_COPY_IN ||
            PQputCopyData(conn.get(), copyData.data(), int(copyData.size())) != 1 ||
            PQputCopyEnd(conn.get(), nullptr) != 1) {
            state.SkipWithError("copy failed");
            return;
        }
        // The outcome of the copy arrives as a separate result after the data has ended.
        bench::Result done(PQgetResult(conn.get()), &PQclear);
        if (PQresultStatus(done.get()) != PGRES_COMMAND_OK)
            state.SkipWithError(PQresultErrorMessage(done.get()));
        // libpq accepts no new command until PQgetResult has returned null, so the rollback has to
        // wait for this loop.
        while (PGresult* rest = PQgetResult(conn.get()))
            PQclear(rest);
        bench::mustRun(conn.get(), "rollback");
    }
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    addBenchDefaults(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The schema is created after the arguments are checked, so a mistyped option ends the program
    // without touching the server. Exit code 2 means no database; 1 means bad arguments or a
    // broken bound.
    db::SchemaInstaller installer(db::SchemaInstaller::defaultScriptDir());
    QString error;
    if (!installer.create(QString::fromLatin1(database), &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", database, error.toUtf8().constData());
        return 2;
    }
    makeData();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return printRatios(reporter,
                       {{"import of 100,000 goods rows / COPY", "BM_Import", "BM_Copy", allowedRatio}})
               ? 0
               : 1;
}
