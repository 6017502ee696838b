// A build without PostgreSQL's client library (the Windows one): SQLite only.

#include "postgres_connection.h"
#include "store_error.h"

namespace kelvo::records {
namespace {

const char* const kAbsent =
    "this kelvo-cli was built without PostgreSQL's client library: give --db sqlite:PATH";

}  // namespace

std::optional<std::string> PostgresShown(const std::string&, std::string& error) {
    error = kAbsent;
    return std::nullopt;
}

std::unique_ptr<SqlConnection> OpenPostgres(const std::string&) {
    throw StoreError(StoreFault::kOther, kAbsent);
}

}  // namespace kelvo::records
