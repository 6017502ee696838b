/*
 * Talks to a PostgreSQL server through libpq and turns its results into rows and its failures into
 * StoreErrors. The connection string is parsed before connecting, which yields the text that
 * messages may show and the password to strike out of them. Every statement's result goes through
 * Check, which either returns and leaves the result for the caller to clear, or clears it and
 * throws.
 */
#include "postgres_connection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <type_traits>

#include "store_error.h"

namespace kelvo::records {
namespace {

// libpq quotes what it could not read, which can be a password: messages about a string that
// does not parse keep the words, not the quoted parts.
std::string WithoutQuoted(const std::string& message) {
    std::string kept;
    bool quoted = false;
    for (const char c : message) {
        if (c == '"') {
            // The opening quote brings the ellipsis along and the closing one stands alone, so
            // port "ab" is bad becomes port "…" is bad. After a quote that is never closed, the
            // rest is dropped.
            kept += quoted ? "\"" : "\"…";
            quoted = !quoted;
        } else if (!quoted && c != '\n') {
            kept += c;
        }
    }
    return kept;
}

// What one parse yields: the words for messages, and the password that Redacted looks for.
struct Parsed {
    std::string shown;
    std::string password;
};

std::optional<Parsed> Parse(const std::string& conninfo, std::string& error) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &message);
    if (options == nullptr) {
        // libpq leaves message null when it ran out of memory, and PQfreemem accepts null.
        error = message != nullptr ? WithoutQuoted(message) : "out of memory";
        PQfreemem(message);
        return std::nullopt;
    }
    Parsed parsed;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        // libpq lists all the options it knows; those the string does not set have a null value.
        if (option->val == nullptr || *option->val == '\0') continue;
        const std::string keyword = option->keyword;
        if (keyword == "password") {
            parsed.password = option->val;
        } else if (keyword == "host" || keyword == "hostaddr" || keyword == "port" ||
                   keyword == "dbname" || keyword == "user" || keyword == "service") {
            // The words follow the order of libpq's list, not of the string. host=db port=5433
            // password=x ends up as PostgreSQL (host=db port=5433).
            parsed.shown += (parsed.shown.empty() ? "" : " ") + keyword + "=" + option->val;
        }
    }
    PQconninfoFree(options);
    parsed.shown =
        "PostgreSQL (" + (parsed.shown.empty() ? "libpq's defaults" : parsed.shown) + ")";
    return parsed;
}

// Any text that reaches a message: the password taken out, should a message quote it.
std::string Redacted(std::string text, const std::string& password) {
    // An empty password would be found at every position.
    if (password.empty()) return text;
    // The search goes on behind the three stars just put in, so a password that itself consists of
    // stars cannot keep the loop going for ever.
    for (auto at = text.find(password); at != std::string::npos; at = text.find(password, at + 3)) {
        text.replace(at, password.size(), "***");
    }
    return text;
}

// libpq's message on one line: its lines joined, its tabs and the line end gone.
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\n' || c == '\t') {
            // A run of line ends and tabs becomes a single space, and none is put at the start.
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Owns one libpq connection: the constructor either leaves a usable one or throws, and the
// destructor finishes it, which is why copying is off.
class PostgresConnection : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& conninfo) {
        std::string error;
        const std::optional<Parsed> parsed = Parse(conninfo, error);
        if (!parsed)
            throw StoreError(StoreFault::kOther, "not a PostgreSQL connection string: " + error);
        shown_ = parsed->shown;
        password_ = parsed->password;
        // Later words win: the string may set its own time-out, never another encoding.
        const char* const keywords[] = {"connect_timeout", "dbname", "client_encoding", nullptr};
        const char* const values[] = {"10", conninfo.c_str(), "UTF8", nullptr};
        // The 1 makes libpq read the dbname value as a whole connection string instead of a
        // database's name. Its words take effect at that place in the list, after the 10 s and
        // before UTF8.
        connection_ = PQconnectdbParams(keywords, values, 1);
        if (PQstatus(connection_) != CONNECTION_OK) {
            // The message belongs to the connection and has to be copied before PQfinish. The
            // connection is finished here because no destructor runs for a constructor that
            // throws.
            const std::string why = Message(PQerrorMessage(connection_));
            PQfinish(connection_);
            throw StoreError(StoreFault::kUnreachable, shown_ + " cannot be reached: " + why);
        }
        // The server's notices ("relation already exists, skipping") are not for the user.
        PQsetNoticeProcessor(
            connection_, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(connection_); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::vector<SqlRow> Query(const std::string& statement,
                              const std::vector<SqlParam>& params) override {
        std::vector<std::optional<std::string>> texts;
        for (const SqlParam& param : params) texts.push_back(Text(param));
        // Filled only once texts is complete: a vector that grows moves its strings, and pointers
        // taken earlier could dangle. A missing text becomes a null pointer, which libpq sends as
        // NULL.
        std::vector<const char*> values;
        for (const auto& text : texts) values.push_back(text ? text->c_str() : nullptr);
        // The null after the count leaves the parameters' types for the server to infer, and the
        // last 0 asks for the results as text.
        PGresult* result =
            PQexecParams(connection_, statement.c_str(), static_cast<int>(values.size()), nullptr,
                         values.data(), nullptr, nullptr, 0);
        Check(result);
        std::vector<SqlRow> rows;
        for (int row = 0; row < PQntuples(result); ++row) {
            SqlRow& values_of_row = rows.emplace_back();
            for (int column = 0; column < PQnfields(result); ++column) {
                // PQgetvalue gives an empty string for NULL as well, so only this call tells the
                // two apart.
                if (PQgetisnull(result, row, column)) {
                    values_of_row.emplace_back();
                } else {
                    values_of_row.emplace_back(std::string(PQgetvalue(result, row, column),
                                                           PQgetlength(result, row, column)));
                }
            }
        }
        PQclear(result);
        return rows;
    }

    void Script(const std::string& statements) override {
        // PQexec takes several statements in one string, which PQexecParams refuses; in return it
        // has no parameters.
        PGresult* result = PQexec(connection_, statements.c_str());
        Check(result);
        PQclear(result);
    }

    // The advisory lock belongs to the transaction and is released when that ends, so a second
    // exclusive Begin waits in its SELECT until then.
    void Begin(bool exclusive) override {
        Script("BEGIN");
        // One lock number for the records' schema: migrations never run twice at once.
        if (exclusive) Query("SELECT pg_advisory_xact_lock(7351)", {});
    }

  private:
    static std::optional<std::string> Text(const SqlParam& param) {
        return std::visit(
            [](const auto& held) -> std::optional<std::string> {
                using T = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    return held;
                } else if constexpr (std::is_same_v<T, long long>) {
                    return std::to_string(held);
                } else if constexpr (std::is_same_v<T, double>) {
                    char text[32];
                    // 17 significant digits are enough to read the same double back: 0.1 goes out
                    // as 0.10000000000000001.
                    std::snprintf(text, sizeof text, "%.17g", held);
                    return std::string(text);
                } else {
                    // A parameter that holds neither text nor a number goes out as NULL.
                    return std::nullopt;
                }
            },
            param);
    }

    std::string Message(const char* text) const { return Redacted(OneLine(text), password_); }

    // Throws for a failed statement: unreachable when the connection broke (class 08) or the
    // server is shutting down (57P), so that the caller can keep the run for later.
    void Check(PGresult* result) const {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        // An error that libpq raised itself may carry no SQLSTATE; the code is then empty, and the
        // connection's status decides.
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const std::string code = state != nullptr ? state : "";
        const std::string why = Message(PQerrorMessage(connection_));
        // state points into the result, so code was copied from it before this.
        PQclear(result);
        // 08006 and 57P01 count as gone, while 23505 on a live connection is an ordinary failure.
        const bool gone = PQstatus(connection_) == CONNECTION_BAD || code.rfind("08", 0) == 0 ||
                          code.rfind("57P", 0) == 0;
        if (gone) throw StoreError(StoreFault::kUnreachable, shown_ + " went away: " + why);
        throw StoreError(StoreFault::kOther, shown_ + ": " + why);
    }

    PGconn* connection_ = nullptr;
    std::string shown_;
    std::string password_;
};

}  // namespace

std::optional<std::string> PostgresShown(const std::string& conninfo, std::string& error) {
    // Only parses: no server is contacted to find the text for messages.
    const std::optional<Parsed> parsed = Parse(conninfo, error);
    if (!parsed) return std::nullopt;
    return parsed->shown;
}

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo) {
    return std::make_unique<PostgresConnection>(conninfo);
}

}  // namespace kelvo::records
