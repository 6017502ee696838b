#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::testing {

// A PostgreSQL cluster of Debian's server binaries for one test program: made with initdb in a
// temporary folder, listening on a Unix socket in that folder only, run as an ordinary user
// (nobody when the tests run as root), and stopped and removed when this goes away, a failed
// test included.
class PostgresServer {
  public:
    PostgresServer();  // throws std::runtime_error, with the server's log, when it does not start
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // A new, empty database of its own for one test: its connection string.
    std::string NewDatabase();

    // The connection string of a database.
    std::string Conninfo(const std::string& database) const;

    void Stop();
    void Start();

  private:
    bool Run(const std::vector<std::string>& command) const;

    std::filesystem::path folder_;
    std::string user_;
    int databases_ = 0;
};

// One server for the whole test program, started when a test first needs it.
PostgresServer& SharedPostgresServer();

}  // namespace kelvo::testing
