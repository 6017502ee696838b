#pragma once

#include <string>
#include <vector>

#include "sql_connection.h"

namespace kelvo::records {

// A numbered step of the schema. Each runs once and is recorded in the table
// schema_migrations, so that a database tells which steps it has.
struct Migration {
    int version;
    const char* description;
    const char* statements;  // the same SQL for SQLite and PostgreSQL
};

const std::vector<Migration>& Migrations();

// The schema version this program writes: the last migration's.
int SchemaVersion();

// Brings the database up to SchemaVersion(), up to `upto` when given (for tests of the
// migrations), the missing migrations in one transaction under an exclusive lock, so that
// stations that start at once never apply a step twice; a database already up to date is only
// read. A database of a newer schema is left as it is and,
// when the caller wants to write, refused with a StoreError (kNewerSchema). Returns the
// database's version.
int UpdateSchema(SqlConnection& connection, bool for_writing, int upto = 0);

}  // namespace kelvo::records
