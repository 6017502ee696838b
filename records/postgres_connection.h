#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sql_connection.h"

namespace kelvo::records {

// A PostgreSQL connection string (key=value words or a postgresql:// URI, with service files
// and the password file as libpq reads them) as messages may show it: its host, port,
// database, user and service, never its password. None, with why in error, when libpq does not
// read it (or this build has no PostgreSQL client).
std::optional<std::string> PostgresShown(const std::string& conninfo, std::string& error);

// Connects, in UTF-8; a server that does not answer within 10 s (unless the string says
// otherwise) counts as unreachable. Throws StoreError, kUnreachable when there is no usable
// connection.
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo);

}  // namespace kelvo::records
