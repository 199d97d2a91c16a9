// Sorting, grouping and filtering 100,000 rows in the grid, against std::stable_sort, a hash grouping and
// a plain scan of the same values held in plain vectors. Each grid step must stay within 2 times its plain
// counterpart; the program says so and fails otherwise. The rows live in an in-memory dataset: what is
// measured is the grid (its model and its view's reset), not the server. The same steps with the grid shown
// are reported too.

#include "bench/RatioReporter.h"
#include "controls/mGrid.h"
#include "platform/db/Dataset.h"

#include <QApplication>
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// Times sorting, grouping and filtering in one shared grid beside the same work on plain vectors.
// makeData fills a dataset and the vectors with identical rows and gives the dataset to the grid;
// the benchmarks then reach everything through the global data pointer. Because they share one
// grid, the grid benchmarks call reset before their timed loop, so a sort, group or filter left by
// an earlier one does not change what is measured. main pairs the results by benchmark name, so
// renaming a function here means changing its name in the ratio list too.
constexpr int rowCount = 100000;
constexpr double allowedRatio = 2.0;

// Index i in the three vectors is the same row as the record with id i in the dataset. The grid is
// declared after the dataset it is given, so plain member destruction also takes the grid first.
struct Data {
    std::vector<double> amount;
    std::vector<QString> title;
    std::vector<QString> group;
    zelm::db::Dataset dataset;
    std::unique_ptr<zelm::TmGrid> grid;
};

Data* data = nullptr;

void makeData() {
    data = new Data;
    // The fixed seed repeats the same draws from run to run. A row takes three draws in the order
    // amount, title number, group; changing that order changes the data.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> cents(0, 10000000);
    std::uniform_int_distribution<int> word(0, 99999);
    std::uniform_int_distribution<int> groups(0, 299);
    zelm::db::Dataset& ds = data->dataset;
    ds.addField("id", zelm::db::FieldType::Int32);
    ds.addField("title", zelm::db::FieldType::Text);
    ds.addField("grp", zelm::db::FieldType::Text);
    ds.addField("amount", zelm::db::FieldType::Double);
    ds.open();
    static const char* const stems[] = {"Гвозди", "Шурупы", "Краска", "Клей",
                                        "Ведро",  "Доска",  "Кирпич", "Цемент"};
    for (int i = 0; i < rowCount; ++i) {
        // A draw of 1234567 becomes 12345.67; amounts run from 0 to 100000.
        const double amount = cents(random) / 100.0;
        // Row 9 takes stem 9 % 8 = 1, followed by a space and its drawn number. The stems hold no
        // digits, so the filter benchmarks' digit conditions can match in the number alone.
        const QString title = QString::fromUtf8(stems[i % 8]) + u' ' + QString::number(word(random));
        // 300 possible groups over 100,000 rows give about 333 rows to a group.
        const QString group = QStringLiteral("Группа %1").arg(groups(random));
        data->amount.push_back(amount);
        data->title.push_back(title);
        data->group.push_back(group);
        ds.append();
        ds.field(0).setValue(zelm::Variant(i));
        ds.field(1).setValue(zelm::Variant(title));
        ds.field(2).setValue(zelm::Variant(group));
        ds.field(3).setValue(zelm::Variant(amount));
        ds.post();
    }
    // The grid is made after the last post, so it is not attached while the rows are being
    // appended.
    data->grid = std::make_unique<zelm::TmGrid>();
    data->grid->resize(800, 600);
    data->grid->setDataset(&ds);
    data->grid->addColumn("id", "Код", 60);
    data->grid->addColumn("title", "Наименование", 200);
    data->grid->addColumn("grp", "Группа", 120);
    data->grid->addColumn("amount", "Сумма", 100);
}

// Shown, the view also lays out every row it holds (QTreeView does so in one pass) and keeps the current
// row in sight; those figures are reported beside the ratios, not held to them.
struct Shown {
    Shown() {
        data->grid->show();
        // Handles the events that showing raises before the timed loop starts, so the first layout
        // is not charged to the first iteration.
        QApplication::processEvents();
    }
    // Hides the grid again at the end of the benchmark, so that those meant to run hidden find it
    // hidden.
    ~Shown() { data->grid->hide(); }
};

// The timed loops call this on each pass, so the lookup counts towards the grid's time.
zelm::TmGridColumn* column(const char* field) {
    return data->grid->columnByField(field);
}

// Takes sort, grouping and filter off each column, with -1 standing for no sort and no group
// level. The library may call a benchmark function several times while it looks for an iteration
// count, so this also runs between those trials.
void reset() {
    data->grid->beginUpdate();
    for (int i = 0; i < data->grid->columnCount(); ++i) {
        zelm::TmGridColumn* c = data->grid->column(i);
        c->setSort(-1);
        c->setGroupIndex(-1);
        c->setFilter({}, {});
    }
    data->grid->endUpdate();
}

// Ignores case and compares runs of digits as numbers, so "Клей 9" comes before "Клей 10". The
// text ratio means something only while this order matches the grid's own.
QCollator russian() {
    QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
}

// Each iteration turns the order round, so every one sorts in full.
void BM_GridSortNumber(benchmark::State& state) {
    reset();
    for (auto _ : state)
        data->grid->sortBy(column("amount"), false);
}

void BM_PlainSortNumber(benchmark::State& state) {
    bool down = false;
    for (auto _ : state) {
        // The copy is timed on purpose of the loop: sorting must start from the unsorted values
        // again.
        std::vector<double> v = data->amount;
        down = !down;
        // Descending swaps the operands instead of negating the result. The comparison stays
        // strict, as std::stable_sort requires, and equal amounts keep their row order in both
        // directions.
        std::stable_sort(v.begin(), v.end(), [down](double a, double b) { return down ? b < a : a < b; });
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_GridSortNumberShown(benchmark::State& state) {
    reset();
    Shown shown;
    for (auto _ : state)
        data->grid->sortBy(column("amount"), false);
}

void BM_GridSortText(benchmark::State& state) {
    reset();
    for (auto _ : state)
        data->grid->sortBy(column("title"), false);
}

void BM_PlainSortText(benchmark::State& state) {
    // Built once outside the loop, so setting up the collator is not part of the measured sort.
    const QCollator collator = russian();
    bool down = false;
    for (auto _ : state) {
        std::vector<QString> v = data->title;
        down = !down;
        std::stable_sort(v.begin(), v.end(), [&](const QString& a, const QString& b) {
            return down ? collator.compare(b, a) < 0 : collator.compare(a, b) < 0;
        });
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_GridGroup(benchmark::State& state) {
    reset();
    for (auto _ : state) {
        data->grid->groupBy(column("grp"));
        // Ungrouping is needed so that the next pass groups from scratch, but it has no
        // counterpart in BM_PlainGroup and is therefore kept off the clock.
        state.PauseTiming();
        data->grid->ungroup(column("grp"));
        state.ResumeTiming();
    }
}

void BM_GridGroupShown(benchmark::State& state) {
    reset();
    Shown shown;
    for (auto _ : state) {
        data->grid->groupBy(column("grp"));
        state.PauseTiming();
        data->grid->ungroup(column("grp"));
        state.ResumeTiming();
    }
}

void BM_PlainGroup(benchmark::State& state) {
    for (auto _ : state) {
        // A new hash on each pass, so growing it and freeing it are both timed. Row numbers are
        // added in ascending order, so a group lists its rows in row order.
        QHash<QString, std::vector<int>> groups;
        for (int i = 0; i < rowCount; ++i)
            groups[data->group[size_t(i)]].push_back(i);
        benchmark::DoNotOptimize(groups.size());
    }
}

// Each iteration changes the condition, so every one filters in full.
void BM_GridFilter(benchmark::State& state) {
    reset();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        // The first pass filters by "12", the second by "34", and so on in turn, the same sequence
        // as in BM_PlainFilter.
        column("title")->setFilter({}, other ? QStringLiteral("12") : QStringLiteral("34"));
    }
}

void BM_PlainFilter(benchmark::State& state) {
    bool other = false;
    for (auto _ : state) {
        other = !other;
        const QString text = other ? QStringLiteral("12") : QStringLiteral("34");
        std::vector<int> rows;
        for (int i = 0; i < rowCount; ++i)
            if (data->title[size_t(i)].contains(text, Qt::CaseInsensitive))
                rows.push_back(i);
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(BM_GridSortNumber)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_PlainSortNumber)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_GridSortText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_PlainSortText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_GridGroup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_PlainGroup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_GridFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_PlainFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_GridSortNumberShown)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_GridGroupShown)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    addBenchDefaults(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Needs the QApplication above, because it creates a widget.
    makeData();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The last two pairs have a bound of 0: they are reported without being held to a limit.
    const std::vector<BenchRatio> ratios = {
        {"sort by a number column / std::stable_sort", "BM_GridSortNumber", "BM_PlainSortNumber",
         allowedRatio},
        {"sort by a text column / std::stable_sort", "BM_GridSortText", "BM_PlainSortText", allowedRatio},
        {"group by a text column / hash grouping", "BM_GridGroup", "BM_PlainGroup", allowedRatio},
        {"filter by a text condition / plain scan", "BM_GridFilter", "BM_PlainFilter", allowedRatio},
        {"sort, grid shown / std::stable_sort", "BM_GridSortNumberShown", "BM_PlainSortNumber", 0},
        {"group, grid shown / hash grouping", "BM_GridGroupShown", "BM_PlainGroup", 0},
    };
    const bool ok = printRatios(reporter, ratios);
    // Destroys the widget while the application object still exists and before the dataset it was
    // given.
    data->grid.reset();
    delete data;
    return ok ? 0 : 1;
}
