#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::records {

// A value bound to a statement's parameter: NULL, text, an integer or a real number.
using SqlParam = std::variant<std::monostate, std::string, long long, double>;
// A row of a result, every value as text, none for NULL.
using SqlRow = std::vector<std::optional<std::string>>;

// The few calls the records need of a database, the same on SQLite and PostgreSQL. Every
// failure throws StoreError.
class SqlConnection {
  public:
    virtual ~SqlConnection() = default;

    // One statement, its parameters written $1, $2 ... and always bound, never put into the
    // statement's text: what a user types stays data. The rows it returns.
    virtual std::vector<SqlRow> Query(const std::string& statement,
                                      const std::vector<SqlParam>& params = {}) = 0;

    // Statements without parameters, separated by semicolons.
    virtual void Script(const std::string& statements) = 0;

    // Begins a transaction in which this connection writes. An exclusive one also keeps every
    // other connection that asks for one waiting until it ends: for changing the schema.
    virtual void Begin(bool exclusive) = 0;
};

// A transaction that rolls back unless committed, also when an exception leaves it.
class Transaction {
  public:
    Transaction(SqlConnection& connection, bool exclusive) : connection_(connection) {
        connection_.Begin(exclusive);
    }
    ~Transaction() {
        if (open_) {
            try {
                connection_.Script("ROLLBACK");
            } catch (...) {  // the store rolled back by itself, or the connection is gone
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() {
        connection_.Script("COMMIT");
        open_ = false;
    }

  private:
    SqlConnection& connection_;
    bool open_ = true;
};

}  // namespace kelvo::records
