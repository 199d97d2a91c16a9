// Loading 100,000 rows of ten mixed columns into a Dataset, against the same statement read with bare libpq
// into plain typed vectors. The Dataset must stay within 1.5 times the bare load; the program says so and
// fails otherwise. Connects through libpq's environment (bench/run sets it up).

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a table once, then times two readers of the same select and turns the quotient of their
// times into the exit code. The bare side fetches the whole result as text and converts it cell by
// cell with the small parsers into parallel vectors, while the other side leaves all of that to a
// Dataset. Each benchmark connects before its timed loop and fills a fresh container in every
// iteration. The reporter collects the times by function name, and main looks them up once both
// benchmarks have run.
constexpr int rowCount = 100000;
constexpr double allowedRatio = 1.5;
constexpr const char* selectRows =
    "select id, name, qty, big, amount, ratio, day, stamp, flag, note from bench_load";

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Exits with 2 on failure, so a setup error can be told from the 1 that main returns for a ratio
// out of bounds.
Conn connect() {
    Conn conn(PQconnectdb(""), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(conn.get()));
        std::exit(2);
    }
    return conn;
}

void createTable() {
    Conn conn = connect();
    // PQexec runs the whole string and returns the result of the last statement, here analyze,
    // hence the check for PGRES_COMMAND_OK. The 100000 in generate_series must stay equal to
    // rowCount, or both benchmarks report an error.
    Result r(
        PQexec(conn.get(),
               "set client_min_messages = warning; drop table if exists bench_load;"
               "create table bench_load as select gen_random_uuid() as id, 'Товар №' || n as name, n as qty,"
               " n::bigint * 1000003 as big, (n * 1.2345)::numeric(19,4) as amount, n / 7.0::float8 as ratio,"
               " date '2000-01-01' + n % 9000 as day, timestamp '2020-01-01' + n * interval '1.5 second' as "
               "stamp,"
               " n % 3 = 0 as flag, md5(n::text) as note from generate_series(1, 100000) n;"
               "analyze bench_load"),
        &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "cannot create the table: %s", PQresultErrorMessage(r.get()));
        std::exit(2);
    }
}

// What a hand-written loader keeps: one typed vector per column and its null flags.
struct Columns {
    std::vector<std::array<unsigned char, 16>> id;
    std::vector<std::string> name, note;
    // Days are counted from 1970-01-01.
    std::vector<std::int32_t> qty, day;
    // Amounts are integers in units of 0.0001, and stamps are microseconds from 1970-01-01.
    std::vector<std::int64_t> big, amount, stamp;
    std::vector<double> ratio;
    std::vector<bool> flag;
    // Indexed by row, then by column in the order of selectRows.
    std::vector<std::array<bool, 10>> nulls;
};

// Setting bit 0x20 folds upper-case letters to lower case. The character is not validated, so the
// caller must pass a hex digit.
int hex(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

std::array<unsigned char, 16> parseUuid(const char* s) {
    std::array<unsigned char, 16> out{};
    int k = 0;
    for (const char* p = s; *p && k < 16; ++p) {
        if (*p == '-')
            continue;
        // Takes two digits per byte; the extra step below moves past the second one, and the
        // loop's own step past the first.
        out[size_t(k++)] = static_cast<unsigned char>(hex(p[0]) << 4 | hex(p[1]));
        ++p;
    }
    return out;
}

// The length bounds the parse, so a field can be cut from the middle of a longer text. With no
// leading digits the result stays zero.
template <typename T> T number(const char* s, int len) {
    T v{};
    std::from_chars(s, s + len, v);
    return v;
}

// Years are counted from March, which puts the leap day last, and grouped into eras of 400 years,
// each 146097 days long. For 2000-01-01 the year becomes 1999, era 4, yoe 399, doy 306 and doe
// 146037; 584388 + 146037 - 719468 gives 10957 days since 1970-01-01.
std::int64_t civilDays(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146097 + doe - 719468;
}

// Relies on fixed positions, yyyy-mm-dd, and ignores whatever follows, which lets parseStamp pass
// a whole timestamp.
std::int64_t parseDate(const char* s) {
    return civilDays(number<int>(s, 4), number<int>(s + 5, 2), number<int>(s + 8, 2));
}

std::int64_t parseStamp(const char* s, int len) {
    std::int64_t us = (parseDate(s) * 86400 + number<int>(s + 11, 2) * 3600 + number<int>(s + 14, 2) * 60 +
                       number<int>(s + 17, 2)) *
                      1000000;
    // Trailing zeros of the fraction are absent from the text, so it is padded to six digits:
    // "00:00:01.5" gives f = 5, then 500000 microseconds.
    if (len > 20) {
        std::int64_t f = number<std::int64_t>(s + 20, len - 20);
        for (int k = len - 20; k < 6; ++k)
            f *= 10;
        us += f;
    }
    return us;
}

// Avoids floating point by gathering the digits into one integer. In "-12.5" they make 125 with
// one decimal, three more tens make 125000, and the sign gives -125000. Decimals after the fourth
// are dropped.
std::int64_t parseScaled4(const char* s, int len) {
    std::int64_t v = 0;
    int fraction = -1;
    bool negative = false;
    for (int k = 0; k < len; ++k) {
        if (s[k] == '-')
            negative = true;
        else if (s[k] == '.')
            fraction = 0;
        else if (fraction < 4) {
            v = v * 10 + (s[k] - '0');
            if (fraction >= 0)
                ++fraction;
        }
    }
    // The value -1 means no point was seen, so a whole number gets all four zeros.
    for (fraction = fraction < 0 ? 0 : fraction; fraction < 4; ++fraction)
        v *= 10;
    return negative ? -v : v;
}

void loadBare(PGconn* conn, Columns& c) {
    // The final 0 asks for text format, which the parsers below depend on.
    Result r(PQexecParams(conn, selectRows, 0, nullptr, nullptr, nullptr, nullptr, 0), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "select failed: %s", PQresultErrorMessage(r.get()));
        std::exit(2);
    }
    PGresult* res = r.get();
    const int n = PQntuples(res);
    c.id.resize(size_t(n));
    c.name.resize(size_t(n));
    c.note.resize(size_t(n));
    c.qty.resize(size_t(n));
    c.day.resize(size_t(n));
    c.big.resize(size_t(n));
    c.amount.resize(size_t(n));
    c.stamp.resize(size_t(n));
    c.ratio.resize(size_t(n));
    c.flag.resize(size_t(n));
    c.nulls.resize(size_t(n));
    for (int row = 0; row < n; ++row) {
        const size_t i = size_t(row);
        for (int col = 0; col < 10; ++col)
            c.nulls[i][size_t(col)] = PQgetisnull(res, row, col);
        auto v = [&](int col) { return PQgetvalue(res, row, col); };
        auto len = [&](int col) { return PQgetlength(res, row, col); };
        // Column numbers follow the order of selectRows; changing that list means changing these
        // lines too.
        c.id[i] = parseUuid(v(0));
        c.name[i].assign(v(1), size_t(len(1)));
        c.qty[i] = number<std::int32_t>(v(2), len(2));
        c.big[i] = number<std::int64_t>(v(3), len(3));
        c.amount[i] = parseScaled4(v(4), len(4));
        c.ratio[i] = number<double>(v(5), len(5));
        c.day[i] = std::int32_t(parseDate(v(6)));
        c.stamp[i] = parseStamp(v(7), len(7));
        c.flag[i] = v(8)[0] == 't';
        c.note[i].assign(v(9), size_t(len(9)));
    }
}

void BM_BareLibpq(benchmark::State& state) {
    Conn conn = connect();
    for (auto _ : state) {
        // Declared inside the loop, so allocating and freeing the vectors is part of the measured
        // time.
        Columns columns;
        loadBare(conn.get(), columns);
        if (columns.qty.size() != size_t(rowCount))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(columns);
    }
}

void BM_Dataset(benchmark::State& state) {
    zelm::db::Connection conn;
    if (!conn.open()) {
        state.SkipWithError("cannot connect");
        return;
    }
    for (auto _ : state) {
        zelm::db::Dataset ds(&conn);
        ds.setSql(selectRows);
        if (!ds.open() || ds.recordCount() != rowCount)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(ds.recordCount());
    }
}

// Wall-clock time is used because waiting for the server costs this process no CPU time.
BENCHMARK(BM_BareLibpq)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Dataset)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Prints as usual and keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as means are left out. With repetitions, the last one overwrites
            // those before it.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    // Holds times in each benchmark's own unit, here milliseconds, which main prints unconverted.
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    createTable();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.seconds.find("BM_BareLibpq");
    const auto dataset = reporter.seconds.find("BM_Dataset");
    // A benchmark that was filtered out or ended in an error has no entry, and counts as a
    // failure.
    if (bare == reporter.seconds.end() || dataset == reporter.seconds.end()) {
        std::fprintf(stderr, "a benchmark did not run\n");
        return 1;
    }
    const double ratio = dataset->second / bare->second;
    std::printf("Dataset %.1f ms, bare libpq %.1f ms: ratio %.2f (allowed %.2f) %s\n", dataset->second,
                bare->second, ratio, allowedRatio, ratio <= allowedRatio ? "ok" : "TOO SLOW");
    return ratio <= allowedRatio ? 0 : 1;
}
