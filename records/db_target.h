#pragma once

#include <optional>
#include <string>

namespace kelvo::records {

enum class StoreKind { kSqlite, kPostgres };

// Where runs are kept.
struct DbTarget {
    StoreKind kind = StoreKind::kSqlite;
    std::string location;  // the SQLite file, or the PostgreSQL connection string
    std::string shown;     // for messages: never a password
};

// "sqlite:PATH", or a PostgreSQL connection string: "postgresql://..." or "postgres://..."
// URIs, or key=value words ("host=line-db dbname=records"). None, with why in error, for
// anything else; the error never repeats a password.
std::optional<DbTarget> ParseDbTarget(const std::string& text, std::string& error);

// The option's target when given, else KELVO_DB's, else the user's own SQLite file
// (RecordsFile()).
std::optional<DbTarget> ChooseDbTarget(const std::optional<std::string>& option,
                                       std::string& error);

// The folder of the user's records: $XDG_DATA_HOME/_KV-Tools/KelvoM (~/.local/share/... by
// default), on Windows %LOCALAPPDATA%\_KV-Tools\KelvoM. UTF-8.
std::string DataFolder();

// records.sqlite in it: the store of a single station.
std::string RecordsFile();

// outbox.sqlite in it: runs that wait for an unreachable server.
std::string OutboxFile();

// The computer's name: a station's name unless one is given.
std::string HostName();

}  // namespace kelvo::records
