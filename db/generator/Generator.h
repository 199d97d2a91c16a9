#pragma once

#include <cstdint>
#include <libpq-fe.h>
#include <string>

namespace zelm::generator {

// A company for a demo or a measurement: goods, stocks, suppliers and buyers, opening balances, and per
// month receipts, sales and their payments, all active, with their postings and monthly balances. The
// same options give the same company (fixed seed, no clock). Documents go in through COPY; postings are
// computed here by the posting rules of these document types and written a month per statement, so the
// server's balance upkeep runs once per month.
struct Options {
    int64_t postings = 20000; // about this many UnAct rows
    int months = 12;
    int firstYear = 2024;
    int firstMonth = 1;
    uint64_t seed = 20240101;
    // For the demo only, so that measured companies stay as they are: no document after this day (zero
    // for no such bound), names a person would give, cash documents that name their counterparty.
    int lastYear = 0, lastMonth = 0, lastDay = 0;
    bool demo = false;
};

// The demo's options: the given number of months up to and including the day given.
Options recentOptions(int64_t postings, int months, int year, int month, int day);

struct Result {
    int64_t documents = 0;
    int64_t postings = 0;
    int64_t balances = 0;
};

// Fills the database of the connection in one transaction; false with error set on failure (nothing is
// left behind then). Refuses a database that already holds postings.
bool generate(PGconn* conn, const Options& options, Result* result, std::string* error);

} // namespace zelm::generator
