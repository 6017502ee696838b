#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "sql_connection.h"

namespace kelvo::records {

// How long a writer waits for a SQLite file that another program holds, before it gives up.
inline constexpr std::chrono::milliseconds kSqliteBusyWait{5000};

// A SQLite file, made with its folders when missing, in WAL mode (readers never wait for a
// writer), with foreign keys checked and a bounded wait for a file that another process holds.
std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);

}  // namespace kelvo::records
