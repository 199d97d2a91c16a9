#pragma once

// The stocktaking runs of a stock and day: the sheet computed, its result written into postings, those
// postings deleted, or the sheet deleted. Each is one statement on the server, so it is done whole or not
// at all; a small window says what is running meanwhile.

#include "platform/Variant.h"

#include <cstdint>

class QWidget;

namespace zelm::db {
class Connection;
}

namespace zelm::orbisk {

enum class InwRun { Calculate = 0, Post = 1, Unpost = 2, DeleteSheet = 3 };

// Runs it; false after telling the user why not (no stock, a date that is none, the server's refusal).
bool runStocktaking(db::Connection* connection, const Variant& stock, std::int32_t date, InwRun run,
                    QWidget* parent = nullptr);

} // namespace zelm::orbisk
