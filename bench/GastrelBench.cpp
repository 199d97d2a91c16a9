// The ledger window's statements of a month against the bare statements that yield their figures from the
// same stored data, in one run, on generated companies of about 200 000 and 2 000 000 postings over a year:
//  - the trial balance routine dbo.TrialBalance within 1.2 times of one GROUP BY of the month's balance
//    rows per account with every sum the trial balance shows or compares (opening, turnover, closing, the
//    goods-card value);
//  - the window's own trial balance statement (titles and currency codes included) within 1.2 times of the
//    routine; in a chosen currency, whose turnovers are the month's documents converted at their own rates,
//    within 1.2 times of the balances grouped as above and the month's postings converted and grouped per
//    account;
//  - the window's correspondence of all accounts within 1.2 times of a GROUP BY of the month's postings per
//    account and corresponding account, and in a chosen currency of the same with the conversion;
//  - the posting journal of the month (its postings, the names of the objects they name, and every row's
//    titles made from them, as the window does) within 1.5 times of the month's postings as stored in its
//    order with every stored column the journal shows, the
//    chess sheet of the year within 1.5 times of the year's turnovers grouped per account and corresponding
//    account, and the journal-order of the year by day of the busiest account without analytics within 1.5
//    times of its turnovers grouped per day and corresponding account with its opening balance.
// The last month of each company is measured; a second currency with a rate is added to each company.
// --keep reuses companies left by an earlier run; --postings N,N names the sizes. Each benchmark runs
// nine times, interleaved at random with the others, unless --benchmark_repetitions or
// --benchmark_enable_random_interleaving say otherwise. Medians, the spread of the repetitions and the
// ratios are printed; the program fails when a ratio is out of bounds. Connects through libpq's
// environment (bench/run sets it up).

#include "bench/BenchCompany.h"
#include "bench/RatioReporter.h"
#include "modules/ledger/Gastrel/GlkJournalSql.h"
#include "modules/ledger/Gastrel/GlkPostingNames.h"
#include "modules/ledger/Gastrel/GlkSql.h"

#include <QCoreApplication>
#include <QSet>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using zelm::bench::Conn;
using zelm::bench::Result;

const char* const lastMonth = "2024-12-01";
const char* const chosenCurrency = "840";

struct Company {
    std::string database;
    long long postings;
    std::string label;   // "200k", "2M"
    std::string account; // the journal-order's account, found once (the search reads every posting)
};
std::vector<Company> companies;

std::string label(long long postings) {
    if (postings % 1000000 == 0)
        return std::to_string(postings / 1000000) + "M";
    if (postings % 1000 == 0)
        return std::to_string(postings / 1000) + "k";
    return std::to_string(postings);
}

long long postingCount(PGconn* c) {
    Result r(PQexec(c, "select count(*) from dbo.UnAct"), &PQclear);
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get())
               ? std::atoll(PQgetvalue(r.get(), 0, 0))
               : -1;
}

void prepareCompany(const Company& company, bool keep) {
    bool made = false;
    if (keep) {
        Conn existing = zelm::bench::connect(company.database.c_str());
        if (PQstatus(existing.get()) == CONNECTION_OK && postingCount(existing.get()) > 0) {
            std::printf("%s: kept, %lld postings\n", company.database.c_str(), postingCount(existing.get()));
            made = true;
        }
    }
    if (!made)
        zelm::bench::createCompany(company.database.c_str(), 12, company.postings);
    // A second currency with a rate for the chosen-currency statement.
    Conn conn = zelm::bench::mustConnect(company.database.c_str());
    zelm::bench::mustRun(
        conn.get(),
        "insert into dbo.Object (ClassID, Code, Title) select 'RATEMONEY', $1, 'Доллар' "
        "where not exists (select 1 from dbo.Object where ClassID = 'RATEMONEY' and Code = $1)",
        {chosenCurrency});
    zelm::bench::mustRun(
        conn.get(),
        "insert into dbo.VarQiv (MasterID, DateStart, Price) select RowGuid, '2023-01-01', 3.5 "
        "from dbo.Object o where ClassID = 'RATEMONEY' and Code = $1 and not exists "
        "(select 1 from dbo.VarQiv q where q.MasterID = o.RowGuid)",
        {chosenCurrency});
    zelm::bench::mustRun(conn.get(), "vacuum analyze");
}

// Every sum the trial balance shows or compares, per account, from the month's balance rows.
const char* const fairBalances =
    "select UnitID, sum(Pul_D_S), sum(Pul_C_S), sum(Pul_D_A), sum(Pul_C_A), sum(Pul_D_E), sum(Pul_C_E), "
    "sum(round(San_D_E * Price, 2)) from dbo.UnSaldo where Date_Up = $1::date group by UnitID";
// The chosen currency's turnovers: the month's postings, each converted at its own rate or its day's,
// summed per the keys.
std::string chosenTurnovers(const std::string& keys) {
    const std::string rates =
        "(select array_agg(dbo.GetRate($2::int, d)::numeric order by d) from generate_series($1::date, "
        "$1::date + interval '1 month' - interval '1 day', interval '1 day') d)";
    auto converted = [&](const std::string& amount) {
        return "sum(case when coalesce(u.Valute, 0) = $2::int then u." + amount + " when u." + amount +
               " = 0 then 0 else round(u." + amount +
               " * case when u.Curs > 0 then u.Curs::numeric when coalesce(u.Valute, 0) = 0 then 1 else "
               "dbo.GetRate(u.Valute, u.DocDate)::numeric end / " +
               rates + "[extract(day from u.DocDate)::int], 4) end)";
    };
    return "select " + keys + ", " + converted("Pul_D_A") + ", " + converted("Pul_C_A") +
           " from dbo.UnAct u where u.Date_Up = $1::date group by " + keys;
}

// The month's correspondence: the turnovers per account and corresponding account as stored (the generated
// company posts in the base currency only), and converted to the chosen currency as above.
const char* const fairCorrespondence =
    "select UnitID, CorID, Unit::text, Cor::text, sum(Pul_D_A), sum(Pul_C_A) from dbo.UnAct "
    "where Date_Up = $1::date group by UnitID, CorID, Unit, Cor";

// The posting journal of a month as stored, in the journal's order: the same rows with every stored column
// the journal shows and the identifiers of the objects it titles, without the titles.
const char* const fairJournal =
    "select u.Ord, u.SourceID, u.VdcID, u.DocDate, u.DocNum, u.Unit::text, u.Cor::text, u.Pul_D_A, "
    "u.Pul_C_A, "
    "u.Price, u.Price_1, u.Prc, u.BarCode, u.Un_1::text, u.Cor_1::text, u.Un_1_ID, u.Cor_1_ID, u.Un_2_ID, "
    "u.Un_2::text, u.Cor_2_ID, u.Cor_2::text, u.Un_3::text, u.Cor_3::text, u.San_D_A + u.San_C_A, u.TypeDoc, "
    "u.TypePay, u.TypeMoney, u.BaseName, u.Valute, u.Curs, u.QivID, u.ChzID "
    "from dbo.UnAct u where u.DocDate >= $1::date and u.DocDate < $2::date + 1 "
    "order by u.DocDate, u.DocNum, u.Ord";
// The same with only the figures and the identifiers of the main titles (the narrower statement of earlier
// runs, printed for comparison).
const char* const fairJournalFigures =
    "select u.Ord, u.SourceID, u.VdcID, u.DocDate, u.DocNum, u.Unit::text, "
    "u.Cor::text, u.Pul_D_A, u.Pul_C_A, "
    "u.Price, u.Un_1_ID, u.Un_2_ID, u.Cor_1_ID, u.Cor_2_ID, u.San_D_A + "
    "u.San_C_A, u.TypeDoc, u.Valute, u.Curs "
    "from dbo.UnAct u where u.DocDate >= $1::date and u.DocDate < $2::date + 1 "
    "order by u.DocDate, u.DocNum, u.Ord";
// The chess sheet's figures: the year's turnovers per account and corresponding account.
const char* const fairChess = "select UnitID, CorID, sum(Pul_D_A) from dbo.UnAct "
                              "where DocDate >= $1::date and DocDate < $2::date + 1 group by UnitID, CorID";
// The journal-order's figures: one account's turnovers of the year per day and corresponding account, and
// its balance at the start.
const char* const fairOrder =
    "select u.DocDate::date, u.CorID, sum(u.Pul_D_A), sum(u.Pul_C_A) from dbo.UnAct u "
    "where u.UnitID = $3::uuid and u.DocDate >= $1::date + 1 and u.DocDate < $2::date + 1 group by 1, 2";
const char* const fairOrderOpening =
    "select sum(Pul_D_S - Pul_C_S) from dbo.UnSaldo where UnitID = $3::uuid "
    "and Date_Up = date_trunc('month', $1::date + 1)::date and $2::date is not null";

enum class Side {
    Fair,
    Routine,
    Window,
    FairChosen,
    WindowChosen,
    FairCor,
    WindowCor,
    FairCorChosen,
    WindowCorChosen,
    FairJournal,
    FairJournalFigures,
    WindowJournal,
    FairChess,
    WindowChess,
    FairOrder,
    WindowOrder
};

// The year of the last month, and the account with the most postings in it (the cash desk).
const char* const yearStart = "2024-01-01";
const char* const yearEnd = "2024-12-31";
const char* const monthEnd = "2024-12-31";

std::string busiestAccount(PGconn* c) {
    Result r(PQexec(c,
                    "select UnitID::text from dbo.UnAct u where dbo.MskCount('ACCOUNTAGENT', u.UnitID) = 0 "
                    "group by UnitID order by count(*) desc limit 1"),
             &PQclear);
    return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) ? PQgetvalue(r.get(), 0, 0) : "";
}
// A statement that must work, with parameters as text or Null (nullptr).
Result runWithNulls(PGconn* c, const std::string& sql, const std::vector<const char*>& params) {
    Result r(PQexecParams(c, sql.c_str(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0),
             &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s", sql.c_str(), PQresultErrorMessage(r.get()));
        std::exit(2);
    }
    return r;
}

// As the window: the month's postings, the names of what they name, every row's titles made from them.
int64_t journalRun(PGconn* c) {
    using namespace zelm::gastrel;
    Result rows =
        zelm::bench::mustRun(c, postingJournalSql(false, false, false).toStdString(), {lastMonth, monthEnd});
    PGresult* r = rows.get();
    const int n = PQntuples(r);
    int columns[std::size(PostingKeys::namedFields)];
    for (size_t k = 0; k < std::size(columns); ++k)
        columns[k] = PQfnumber(r, QByteArray(PostingKeys::namedFields[k]).toLower().constData());
    const int typeDoc = PQfnumber(r, "typedoc"), valute = PQfnumber(r, "valute_num");
    std::vector<PostingKeys> keys(static_cast<size_t>(n));
    QSet<QUuid> ids;
    for (int i = 0; i < n; ++i) {
        PostingKeys& key = keys[size_t(i)];
        for (size_t k = 0; k < std::size(columns); ++k) {
            if (PQgetisnull(r, i, columns[k]))
                continue;
            const char* text = PQgetvalue(r, i, columns[k]);
            // Postings of one document repeat their kind and analytics: parse a value once per run of it.
            if (i > 0 && !PQgetisnull(r, i - 1, columns[k]) &&
                std::strcmp(text, PQgetvalue(r, i - 1, columns[k])) == 0) {
                key.*PostingKeys::named[k] = keys[size_t(i - 1)].*PostingKeys::named[k];
                continue;
            }
            key.*PostingKeys::named[k] =
                QUuid::fromString(QLatin1StringView(text, PQgetlength(r, i, columns[k])));
            ids.insert(key.*PostingKeys::named[k]);
        }
        key.typeDoc = std::atoi(PQgetvalue(r, i, typeDoc));
        if (!PQgetisnull(r, i, valute))
            key.valute = std::atoi(PQgetvalue(r, i, valute));
    }
    QStringList list;
    for (const QUuid& id : ids)
        list << id.toString(QUuid::WithoutBraces);
    Result read =
        zelm::bench::mustRun(c, PostingNames::sql().toStdString(), {arrayLiteral(list).toStdString()});
    PostingNames names;
    auto text = [&](int row, int field) {
        return PQgetisnull(read.get(), row, field) ? QString()
                                                   : QString::fromUtf8(PQgetvalue(read.get(), row, field));
    };
    for (int i = 0; i < PQntuples(read.get()); ++i) {
        if (PQgetisnull(read.get(), i, 0))
            names.addCurrency(text(i, 6), text(i, 1));
        else
            names.addObject(QUuid::fromString(text(i, 0)), text(i, 1), text(i, 2) == QStringLiteral("t"),
                            text(i, 3), text(i, 4), text(i, 5));
    }
    for (const PostingKeys& key : keys) {
        PostingTitles titles = names.titles(key, true);
        benchmark::DoNotOptimize(titles);
    }
    return n;
}

// The window's statements of the chess sheet and journal-order, in the order the window runs them.
int64_t windowRun(PGconn* c, Side side, const std::string& account) {
    using namespace zelm::gastrel;
    if (side == Side::WindowChess) {
        Result pairs = zelm::bench::mustRun(c, chessPairsSql(true).toStdString(), {yearStart, yearEnd});
        QStringList units, cors, codes, sums, ids;
        auto text = [&](int row, int field) {
            return PQgetisnull(pairs.get(), row, field)
                       ? QString()
                       : QString::fromUtf8(PQgetvalue(pairs.get(), row, field));
        };
        for (int i = 0; i < PQntuples(pairs.get()); ++i) {
            units << text(i, 0);
            cors << text(i, 1);
            codes << text(i, 2);
            sums << text(i, 3);
            if (ids.isEmpty() || ids.last() != units.last())
                ids << units.last();
        }
        return PQntuples(
            zelm::bench::mustRun(c, chessSheetSql(int(ids.size())).toStdString(),
                                 {arrayLiteral(units).toStdString(), arrayLiteral(cors).toStdString(),
                                  arrayLiteral(codes).toStdString(), arrayLiteral(ids).toStdString(),
                                  arrayLiteral(sums).toStdString()})
                .get());
    }
    // As the window: one pass over the account's postings gives the turnovers and the correspondents, and
    // the journal-order's rows are made from them. No analytics chosen (Null parameters).
    const std::string before = "2023-12-31";
    Result read = runWithNulls(c, orderTurnoversSql(false).toStdString(),
                               {before.c_str(), yearEnd, account.c_str(), nullptr, nullptr, yearStart});
    QStringList debits, credits, dd, cors, pd, pc, moved;
    auto text = [&](int row, int field) {
        return PQgetisnull(read.get(), row, field) ? QString()
                                                   : QString::fromUtf8(PQgetvalue(read.get(), row, field));
    };
    std::map<int, QString> creditsByRank;
    for (int i = 0; i < PQntuples(read.get()); ++i) {
        const QString cor = text(i, 1);
        if (!text(i, 2).isNull() || !text(i, 3).isNull() || !text(i, 4).isNull()) {
            dd << text(i, 0);
            cors << cor;
            pd << text(i, 2);
            pc << text(i, 3);
            moved << text(i, 4);
        }
        if (text(i, 5) == QStringLiteral("t") && (debits.isEmpty() || debits.last() != cor))
            debits << cor;
        if (text(i, 7) == QStringLiteral("t"))
            creditsByRank.emplace(text(i, 9).toInt(), cor);
    }
    for (const auto& [rank, cor] : creditsByRank)
        credits << cor;
    std::vector<std::string> arrays;
    for (const QStringList* list : {&debits, &credits, &dd, &cors, &pd, &pc, &moved})
        arrays.push_back(arrayLiteral(*list).toStdString());
    std::vector<const char*> params{before.c_str(), yearEnd, account.c_str(), nullptr, nullptr};
    for (const std::string& a : arrays)
        params.push_back(a.c_str());
    return PQntuples(
        runWithNulls(c, journalOrderSql(false, int(debits.size()), int(credits.size())).toStdString(), params)
            .get());
}

void trial(benchmark::State& state, Side side) {
    const Company& company = companies.at(size_t(state.range(0)));
    Conn conn = zelm::bench::mustConnect(company.database.c_str());
    using namespace zelm::gastrel;
    std::vector<std::string> statements;
    std::vector<std::string> params{lastMonth};
    switch (side) {
    case Side::Fair:
        statements = {fairBalances};
        break;
    case Side::Routine:
        statements = {"select * from dbo.TrialBalance($1::date)"};
        break;
    case Side::Window:
        statements = {trialBalanceSql(TrialVariant::Own).toStdString()};
        break;
    case Side::FairChosen:
        statements = {fairBalances, chosenTurnovers("u.UnitID")};
        params.push_back(chosenCurrency);
        break;
    case Side::WindowChosen:
        statements = {trialBalanceSql(TrialVariant::Chosen).toStdString()};
        params.push_back(chosenCurrency);
        break;
    case Side::FairCor:
        statements = {fairCorrespondence};
        break;
    case Side::WindowCor:
        statements = {correspondenceSql(true).toStdString()};
        params.push_back("0");
        break;
    case Side::FairCorChosen:
        statements = {chosenTurnovers("u.UnitID, u.CorID, u.Unit, u.Cor")};
        params.push_back(chosenCurrency);
        break;
    case Side::WindowCorChosen:
        statements = {correspondenceSql(true).toStdString()};
        params.push_back(chosenCurrency);
        break;
    case Side::FairJournal:
        statements = {fairJournal};
        params.push_back(monthEnd);
        break;
    case Side::FairJournalFigures:
        statements = {fairJournalFigures};
        params.push_back(monthEnd);
        break;
    case Side::WindowJournal:
        break;
    case Side::FairChess:
        statements = {fairChess};
        params = {yearStart, yearEnd};
        break;
    case Side::FairOrder:
        statements = {fairOrder, fairOrderOpening};
        params = {"2023-12-31", yearEnd, company.account};
        break;
    case Side::WindowChess:
    case Side::WindowOrder:
        break;
    }
    int64_t rows = 0;
    if (side == Side::WindowJournal) {
        for (auto _ : state)
            rows = journalRun(conn.get());
        state.counters["rows"] = double(rows);
        state.SetLabel(company.label);
        return;
    }
    if (side == Side::WindowChess || side == Side::WindowOrder) {
        const std::string& account = company.account;
        for (auto _ : state)
            rows = windowRun(conn.get(), side, account);
        state.counters["rows"] = double(rows);
        state.SetLabel(company.label);
        return;
    }
    for (auto _ : state)
        for (const std::string& s : statements) {
            // Both parameters go to every statement; those that use one ignore the other, typed anyway.
            std::vector<std::string> p = params;
            if (p.size() > 1 && s.find("$2") == std::string::npos)
                p.resize(1);
            if (p.size() > 2 && s.find("$3") == std::string::npos)
                p.resize(2);
            rows = PQntuples(zelm::bench::mustRun(conn.get(), s, p).get());
        }
    state.counters["rows"] = double(rows);
    state.SetLabel(company.label);
}

void BM_TrialFair(benchmark::State& s) {
    trial(s, Side::Fair);
}
void BM_TrialRoutine(benchmark::State& s) {
    trial(s, Side::Routine);
}
void BM_TrialWindow(benchmark::State& s) {
    trial(s, Side::Window);
}
void BM_TrialFairChosen(benchmark::State& s) {
    trial(s, Side::FairChosen);
}
void BM_TrialWindowChosen(benchmark::State& s) {
    trial(s, Side::WindowChosen);
}

void BM_CorFair(benchmark::State& s) {
    trial(s, Side::FairCor);
}
void BM_CorWindow(benchmark::State& s) {
    trial(s, Side::WindowCor);
}
void BM_CorFairChosen(benchmark::State& s) {
    trial(s, Side::FairCorChosen);
}
void BM_CorWindowChosen(benchmark::State& s) {
    trial(s, Side::WindowCorChosen);
}

void BM_JournalFair(benchmark::State& s) {
    trial(s, Side::FairJournal);
}
void BM_JournalFairFigures(benchmark::State& s) {
    trial(s, Side::FairJournalFigures);
}
void BM_JournalWindow(benchmark::State& s) {
    trial(s, Side::WindowJournal);
}
void BM_ChessFair(benchmark::State& s) {
    trial(s, Side::FairChess);
}
void BM_ChessWindow(benchmark::State& s) {
    trial(s, Side::WindowChess);
}
void BM_OrderFair(benchmark::State& s) {
    trial(s, Side::FairOrder);
}
void BM_OrderWindow(benchmark::State& s) {
    trial(s, Side::WindowOrder);
}

void registerAll() {
    const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
        {"BM_TrialFair", &BM_TrialFair},
        {"BM_TrialRoutine", &BM_TrialRoutine},
        {"BM_TrialWindow", &BM_TrialWindow},
        {"BM_TrialFairChosen", &BM_TrialFairChosen},
        {"BM_TrialWindowChosen", &BM_TrialWindowChosen},
        {"BM_CorFair", &BM_CorFair},
        {"BM_CorWindow", &BM_CorWindow},
        {"BM_CorFairChosen", &BM_CorFairChosen},
        {"BM_CorWindowChosen", &BM_CorWindowChosen},
        {"BM_JournalFair", &BM_JournalFair},
        {"BM_JournalFairFigures", &BM_JournalFairFigures},
        {"BM_JournalWindow", &BM_JournalWindow},
        {"BM_ChessFair", &BM_ChessFair},
        {"BM_ChessWindow", &BM_ChessWindow},
        {"BM_OrderFair", &BM_OrderFair},
        {"BM_OrderWindow", &BM_OrderWindow}};
    for (const auto& [name, fn] : all) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (size_t i = 0; i < companies.size(); ++i)
            b->Arg(int64_t(i));
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool keep = false;
    std::vector<long long> sizes{200000, 2000000};
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) {
            keep = true;
        } else if (std::strcmp(argv[i], "--postings") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const char* p = argv[++i]; *p;) {
                char* end = nullptr;
                sizes.push_back(std::strtoll(p, &end, 10));
                p = *end == ',' ? end + 1 : end;
            }
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Nine repetitions: a call at 200k takes 2-3 ms, and its median moves with the machine's load.
    std::string repetitions = "--benchmark_repetitions=9";
    bool given = false;
    for (char* a : rest)
        given = given || std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    if (!given)
        rest.push_back(repetitions.data());
    int restc = int(rest.size());
    char** restv = rest.data();
    addBenchDefaults(restc, restv);
    benchmark::Initialize(&restc, restv);
    if (benchmark::ReportUnrecognizedArguments(restc, restv))
        return 1;
    for (long long n : sizes)
        companies.push_back({"zelm_bench_glk_" + label(n), n, label(n)});
    for (Company& c : companies) {
        prepareCompany(c, keep);
        c.account = busiestAccount(zelm::bench::mustConnect(c.database.c_str()).get());
    }
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::vector<BenchRatio> ratios;
    for (size_t i = 0; i < companies.size(); ++i) {
        const std::string arg = "/" + std::to_string(i), size = " (" + companies[i].label + ")";
        ratios.push_back({"routine / bare GROUP BY of the balances" + size, "BM_TrialRoutine" + arg,
                          "BM_TrialFair" + arg, 1.2});
        ratios.push_back(
            {"window's statement / routine" + size, "BM_TrialWindow" + arg, "BM_TrialRoutine" + arg, 1.2});
        ratios.push_back(
            {"window's statement / bare GROUP BY" + size, "BM_TrialWindow" + arg, "BM_TrialFair" + arg, 0});
        ratios.push_back({"window, chosen currency / its bare statements" + size,
                          "BM_TrialWindowChosen" + arg, "BM_TrialFairChosen" + arg, 1.2});
        ratios.push_back({"correspondence of all accounts / bare GROUP BY" + size, "BM_CorWindow" + arg,
                          "BM_CorFair" + arg, 1.2});
        ratios.push_back({"correspondence, chosen currency / its bare GROUP BY" + size,
                          "BM_CorWindowChosen" + arg, "BM_CorFairChosen" + arg, 1.2});
        ratios.push_back({"posting journal of a month / its bare rows" + size, "BM_JournalWindow" + arg,
                          "BM_JournalFair" + arg, 1.5});
        ratios.push_back({"posting journal of a month / its bare figures only" + size,
                          "BM_JournalWindow" + arg, "BM_JournalFairFigures" + arg, 0});
        ratios.push_back({"chess sheet of a year / bare GROUP BY" + size, "BM_ChessWindow" + arg,
                          "BM_ChessFair" + arg, 1.5});
        ratios.push_back({"journal-order of a year by day / bare GROUP BY" + size, "BM_OrderWindow" + arg,
                          "BM_OrderFair" + arg, 1.5});
    }
    return printRatios(reporter, ratios) ? 0 : 1;
}
