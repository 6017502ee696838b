/*
 * Implements SqlConnection on one SQLite handle, which the object owns from construction to
 * destruction. The constructor makes the folder, opens the file and sets up the connection before
 * any caller can use it. Query prepares a statement, binds its values and collects the rows as
 * text, while Script hands a whole batch to SQLite. Result codes other than success go through
 * Fail, which turns them into a StoreError whose fault tells a busy file and a full disk from the
 * rest.
 */
#include "sqlite_connection.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <type_traits>

#include "store_error.h"

namespace kelvo::records {
namespace {

// Whole seconds, the remainder dropped: 5000 ms gives "5 s".
std::string Seconds(std::chrono::milliseconds wait) {
    return std::to_string(wait.count() / 1000) + " s";
}

class SqliteConnection : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& path) : path_(path) {
        std::error_code ignored;  // a folder that cannot be made fails the opening below
        // Goes through u8string so that the path is read as UTF-8, as sqlite3_open_v2 reads it,
        // and not in the platform's narrow encoding.
        const std::filesystem::path parent =
            std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path();
        // A bare file name has an empty parent, and then there is no folder to make.
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
        try {
            const int opened = sqlite3_open_v2(path.c_str(), &db_,
                                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            // SQLite usually hands back a handle even when opening fails; Fail takes the message
            // from it before the catch below closes it.
            if (opened != SQLITE_OK) Fail(opened);
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, static_cast<int>(kSqliteBusyWait.count()));
            // Each kelvo-cli is a short process: a checkpoint at every close would cost each
            // run the main file's writes and syncs. The log, synced at each commit, keeps
            // every run; SQLite moves it into the file once it has grown (1000 pages).
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // Foreign key checking belongs to the connection, not to the file, so every opening
            // has to turn it on; the ON DELETE CASCADE of the steps table depends on it.
            Script("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON");
        } catch (...) {
            // The destructor does not run for an object whose constructor threw, so the handle is
            // released here. Closing a null handle does nothing.
            sqlite3_close_v2(db_);
            throw;
        }
    }
    ~SqliteConnection() override { sqlite3_close_v2(db_); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<SqlRow> Query(const std::string& statement,
                              const std::vector<SqlParam>& params) override {
        sqlite3_stmt* prepared = nullptr;
        const int made = sqlite3_prepare_v2(db_, statement.c_str(),
                                            static_cast<int>(statement.size()), &prepared, nullptr);
        if (made != SQLITE_OK) Fail(made);
        // Finalizes the statement on every way out, also when Fail throws in the middle of the
        // rows.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(prepared,
                                                                          sqlite3_finalize);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite treats $1 as a name and numbers parameters by first appearance: in "b = $2
            // AND a = $1", $2 has index 1. Looking the name up keeps each value with its own
            // number.
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(prepared, name.c_str());
            // Index 0 means that the statement does not use this parameter, and its value is
            // passed over.
            if (index > 0) Bind(prepared, index, params[i]);
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int stepped = sqlite3_step(prepared);
            if (stepped == SQLITE_DONE) return rows;
            if (stepped != SQLITE_ROW) Fail(stepped);
            SqlRow& row = rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
                const auto* text = sqlite3_column_text(prepared, column);
                // A null pointer stands for SQL NULL here; an empty text comes back as a pointer
                // with length 0.
                if (text == nullptr) {
                    row.emplace_back();
                } else {
                    // The length is asked for after the text, since fetching the text may convert
                    // the value; passing it keeps any zero bytes inside.
                    row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                                 sqlite3_column_bytes(prepared, column)));
                }
            }
        }
    }

    void Script(const std::string& statements) override {
        // Stops at the first statement that fails. Those before it stay in effect unless a
        // transaction surrounds the batch.
        const int done = sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, nullptr);
        if (done != SQLITE_OK) Fail(done);
    }

    // IMMEDIATE takes the write lock at once, under the busy wait: a deferred transaction
    // that only later wants to write can meet another writer with no wait at all.
    void Begin(bool) override { Script("BEGIN IMMEDIATE"); }

  private:
    static void Bind(sqlite3_stmt* prepared, int index, const SqlParam& value) {
        std::visit(
            [&](const auto& held) {
                using T = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not
                    // depend on how long the string lives.
                    sqlite3_bind_text(prepared, index, held.data(), static_cast<int>(held.size()),
                                      SQLITE_TRANSIENT);
                } else if constexpr (std::is_same_v<T, long long>) {
                    sqlite3_bind_int64(prepared, index, held);
                } else if constexpr (std::is_same_v<T, double>) {
                    sqlite3_bind_double(prepared, index, held);
                } else {
                    // The remaining alternative is std::monostate, which stands for NULL.
                    sqlite3_bind_null(prepared, index);
                }
            },
            value);
    }

    [[noreturn]] void Fail(int code) const {
        // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives
        // 5, SQLITE_BUSY.
        const int primary = code & 0xFF;
        const int system = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            throw StoreError(StoreFault::kBusy, "the records file " + path_ +
                                                    " is held by another program; gave up after " +
                                                    Seconds(kSqliteBusyWait) +
                                                    ": nothing was written");
        }
        // A full disk can also surface as a general I/O error, so the system's own error number
        // decides in that case.
        if (primary == SQLITE_FULL ||
            (primary == SQLITE_IOERR && (system == ENOSPC || system == EFBIG))) {
            throw StoreError(StoreFault::kFull,
                             "the disk of the records file " + path_ +
                                 " is full: the change was rolled back, the file "
                                 "holds what it held before");
        }
        // Without a handle there is no connection to ask, and the text comes from the code alone.
        const char* message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        throw StoreError(StoreFault::kOther, "the records file " + path_ + ": " + message);
    }

    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace kelvo::records
