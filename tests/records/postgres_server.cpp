/*
 * Builds a throwaway cluster by running initdb and pg_ctl as child processes, and hands out
 * connection strings to it. The constructor makes the folder, settles the user and runs initdb
 * before it calls Start; the destructor calls Stop before it deletes the folder. Run starts each
 * of these programs, so the change of user for root happens there. folder_ holds the data and the
 * log, and is also the socket directory that Conninfo names as the host.
 */
#include "postgres_server.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "child_process.h"
#include "postgres_connection.h"
#include "sql_connection.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBin = "/usr/lib/postgresql/15/bin/";
constexpr uid_t kNobody = 65534;

std::string Log(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PostgresServer::PostgresServer() {
    std::string pattern = (fs::temp_directory_path() / "kelvo-pg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    // The server refuses to run as root: then it runs as nobody, in a folder of its own.
    if (geteuid() == 0) {
        user_ = "nobody";
        // mkdtemp makes the folder accessible to its owner alone, so initdb, run as nobody, could
        // create nothing in it without this.
        if (chown(folder_.c_str(), kNobody, kNobody) != 0) {
            throw std::runtime_error("cannot give " + folder_.string() + " to nobody");
        }
    } else {
        const passwd* entry = getpwuid(geteuid());
        user_ = entry != nullptr ? entry->pw_name : "postgres";
    }
    if (!Run({kBin + "initdb", "--no-sync", "-A", "trust", "-U", user_, "-D",
              (folder_ / "data").string()})) {
        throw std::runtime_error("initdb failed in " + folder_.string());
    }
    Start();
}

PostgresServer::~PostgresServer() {
    Stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool PostgresServer::Run(const std::vector<std::string>& command) const {
    std::vector<std::string> full;
    // setpriv replaces itself with the command, so the exit code checked below is the command's
    // own.
    if (geteuid() == 0) {
        full = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    full.insert(full.end(), command.begin(), command.end());
    return RunToEnd(full, std::chrono::milliseconds(120000)).exit_code == 0;
}

void PostgresServer::Start() {
    // The tests need no durability against power loss; fsync off spares the busy disk.
    if (!Run({kBin + "pg_ctl", "-D", (folder_ / "data").string(), "-l", (folder_ / "log").string(),
              "-o", "-k " + folder_.string() + " -c listen_addresses='' -c fsync=off", "-w",
              "start"})) {
        throw std::runtime_error("the PostgreSQL server did not start:\n" + Log(folder_ / "log"));
    }
}

void PostgresServer::Stop() {
    // The result is dropped: stopping a server that is already stopped makes pg_ctl fail, and the
    // destructor may follow an explicit Stop.
    Run({kBin + "pg_ctl", "-D", (folder_ / "data").string(), "-m", "fast", "-w", "stop"});
}

std::string PostgresServer::Conninfo(const std::string& database) const {
    return "host=" + folder_.string() + " dbname=" + database + " user=" + user_;
}

PostgresServer& SharedPostgresServer() {
    static PostgresServer server;
    return server;
}

std::string PostgresServer::NewDatabase() {
    // The counter rises first, so the names begin at kelvo_test_1. CREATE DATABASE needs a session
    // in an existing database, hence "postgres", which initdb makes.
    const std::string name = "kelvo_test_" + std::to_string(++databases_);
    records::OpenPostgres(Conninfo("postgres"))->Script("CREATE DATABASE " + name);
    return Conninfo(name);
}

}  // namespace kelvo::testing
