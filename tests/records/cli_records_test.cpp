// kelvo-cli selftest --serial and kelvo-cli records against the simulated board, the same
// cases on a SQLite file and on a real PostgreSQL server: what a run records, the report that
// stays as it was, attempts and yield, texts kept as given, arguments refused with exit status
// 2 and never a password shown, a locked file, a full disk, a newer schema, a server that goes
// away, and a line of eight stations writing at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "cli_runner.h"
#include "config_home.h"
#include "postgres_server.h"
#include "simulator_process.h"
#include "sql_connection.h"
#include "store.h"
#include "temp_folder.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::ConfigHome;
using testing::Finished;
using testing::Json;
using testing::RunToEnd;
using testing::SimulatorProcess;
using testing::TempFolder;

// A board whose firmware is not a KelvoM's: its self-test fails at once, so a test can record
// many runs quickly.
const std::vector<std::string> kForeignBoard = {"--identity", "XX other board"};

// The buffer starts zeroed and its last byte is withheld from gethostname, so the text is
// terminated even when a long name is cut.
std::string HostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// The first list is taken by value, so the caller's own list stays as it was.
std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The runs the records hold, as records --json lists them (all of them).
nlohmann::json Listed(const std::string& db, const std::vector<std::string>& filter = {}) {
    const Finished listed = Cli(With({"--json", "records", "--limit", "0", "--db", db}, filter));
    // This has to be EXPECT: GoogleTest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    return Json(listed)["runs"];
}

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
struct StoreCase {
    const char* name;
    bool postgres;
};

// Each TEST_P on this fixture runs once per store, with db as the only difference, so its
// expectations must hold for both.
class CliRecordsTest : public ::testing::TestWithParam<StoreCase> {
  protected:
    // The variables are set in the test's own process and inherited by the programs it starts.
    // Dropping KELVO_DB keeps a setting of the user's shell from deciding where the runs go.
    CliRecordsTest() {
        setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
        unsetenv("KELVO_DB");
        db = GetParam().postgres ? testing::SharedPostgresServer().NewDatabase()
                                 : "sqlite:" + (data.Path() / "line.sqlite").string();
    }

    ConfigHome home;
    TempFolder data{"kelvo-cli-records"};
    std::string db;
};

// Runs the same self-test without and with recording, compares the two reports, then reads the
// record back through the program itself.
TEST_P(CliRecordsTest, ARunIsRecordedWithItsStepsAndTheReportStaysAsItWas) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2);
    const Finished plain = Cli({"--port", "COM2", "selftest"});
    EXPECT_FALSE(fs::exists(data.Path() / "_KV-Tools"));  // without --serial nothing is kept
    const Finished recorded = Cli({"--port", "COM2", "selftest", "--serial", "SN-1", "--operator",
                                   "anna", "--note", "first board", "--db", db});
    EXPECT_EQ(recorded.exit_code, plain.exit_code);
    EXPECT_EQ(recorded.exit_code, 0) << recorded.out << recorded.err;
    EXPECT_EQ(recorded.err, "");
    // The same lines, each with the same verdict and step; only readings and the time differ.
    std::istringstream plain_lines(plain.out);
    // Both reports are walked in step. The ASSERT in the loop catches a recorded report that is
    // shorter, the getline after it one that is longer. The first 23 characters are compared,
    // which leaves out the readings.
    std::istringstream recorded_lines(recorded.out);
    std::string a;
    std::string b;
    while (std::getline(plain_lines, a)) {
        ASSERT_TRUE(std::getline(recorded_lines, b)) << recorded.out;
        EXPECT_EQ(a.substr(0, 23), b.substr(0, 23));
    }
    EXPECT_FALSE(std::getline(recorded_lines, b)) << recorded.out;

    const Finished shown = Cli({"--json", "records", "show", "SN-1", "--db", db});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    const nlohmann::json runs = Json(shown)["runs"];
    ASSERT_EQ(runs.size(), 1u);
    const nlohmann::json& run = runs[0];
    EXPECT_EQ(run["serial"], "SN-1");
    EXPECT_EQ(run["attempt"], 1);
    EXPECT_EQ(run["board_identity"], "KV-M simulated board 1.0");
    EXPECT_EQ(run["crystal"], "16.000 MHz");
    EXPECT_EQ(run["station"], HostName());
    EXPECT_EQ(run["operator"], "anna");
    EXPECT_EQ(run["note"], "first board");
    EXPECT_EQ(run["program_version"], KELVO_VERSION);
    EXPECT_EQ(run["verdict"], "passed");
    EXPECT_EQ(run["exit_status"], 0);
    EXPECT_EQ(run["id"].get<std::string>().size(), 36u);
    // The times are compared as text, and strictly, so the two must differ in the digits they are
    // stored with.
    EXPECT_LT(run["started_at"].get<std::string>(), run["ended_at"].get<std::string>());
    ASSERT_EQ(run["steps"].size(), 10u);
    // Steps are numbered from 0, so this is the seventh of ten. It is a measured step with a unit
    // and limits, and its value must lie within the upper limit of 4.
    const nlohmann::json& levels = run["steps"][6];
    EXPECT_EQ(levels["name"], "DAC levels");
    EXPECT_EQ(levels["verdict"], "passed");
    EXPECT_EQ(levels["unit"], "ADC steps");
    EXPECT_EQ(levels["low_limit"], 0.0);
    EXPECT_EQ(levels["high_limit"], 4.0);
    EXPECT_LE(levels["value"].get<double>(), 4.0);
    // A step that only sends something has the verdict "sent" and a null value, not a zero that
    // could pass for a reading.
    EXPECT_EQ(run["steps"][3]["verdict"], "sent");
    EXPECT_TRUE(run["steps"][3]["value"].is_null());
}

// Three runs of one serial number and one of another all fail at the identity step; the lists, the
// yield and both exports are then checked against these four runs.
TEST_P(CliRecordsTest, FailedRunsNumberTheirAttemptsAndCountInTheYield) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, kForeignBoard);
    for (int i = 0; i < 3; ++i) {
        // Exit status 1 is the verdict on the foreign board, so here it does not point to trouble
        // with the records.
        const Finished run = Cli({"--port", "COM2", "selftest", "--serial", "SN-2", "--db", db});
        EXPECT_EQ(run.exit_code, 1) << run.err;
    }
    // A barcode scanner types the serial number and a line end.
    const Finished scanned =
        RunToEnd({"/bin/sh", "-c", "printf 'SCAN-7\\r\\n' | \"$0\" \"$@\"", KELVO_CLI_PATH,
                  "--port", "COM2", "selftest", "--serial", "-", "--db", db});
    EXPECT_EQ(scanned.exit_code, 1) << scanned.err;

    const nlohmann::json attempts = Listed(db, {"--serial", "SN-2"});
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0]["attempt"], 3);  // latest first
    EXPECT_EQ(attempts[2]["attempt"], 1);
    // The lookup uses the bare serial number, so it finds the run only if the carriage return and
    // the line feed were taken off before it was stored.
    EXPECT_EQ(Listed(db, {"--serial", "SCAN-7"}).size(), 1u);
    EXPECT_EQ(Listed(db, {"--verdict", "passed"}).size(), 0u);

    // Boards are counted by serial number, SN-2 and SCAN-7, which gives 2. Failures are counted by
    // run, 3 + 1 = 4, and grouped under the one step that failed.
    const nlohmann::json yield = Json(Cli({"--json", "records", "yield", "--db", db}));
    EXPECT_EQ(yield["boards"], 2);
    EXPECT_EQ(yield["first_pass"], 0);
    ASSERT_EQ(yield["failures"].size(), 1u);
    EXPECT_EQ(yield["failures"][0]["step"], "identity");
    EXPECT_EQ(yield["failures"][0]["runs"], 4);

    const Finished csv = Cli({"records", "export", "--csv", "--serial", "SN-2", "--db", db});
    EXPECT_EQ(csv.exit_code, 0);
    // One header line and one line per step: 1 + 3 * 10 = 31. A run that fails at the first step
    // still records all ten.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 3 * 10) << csv.out;
    const Finished json = Cli({"--json", "records", "export", "--serial", "SN-2", "--db", db});
    EXPECT_EQ(json.exit_code, 0) << json.err;
    const nlohmann::json exported = Json(json)["runs"];
    ASSERT_EQ(exported.size(), 3u);
    EXPECT_EQ(exported[0]["steps"].size(), 10u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with this text.
    EXPECT_EQ(exported[0]["steps"][0]["message"].get<std::string>().rfind("the answer \"XX", 0),
              0u);
    const Finished text = Cli({"records", "yield", "--db", db});
    EXPECT_NE(text.out.find("first-pass yield 0 (0.0 %)"), std::string::npos) << text.out;
}

// Every text a user can give holds quotes, semicolons or letters beyond ASCII, and must come back
// byte for byte from both stores.
TEST_P(CliRecordsTest, TextsAreKeptAsGiven) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, kForeignBoard);
    // If this were pasted into an SQL statement, its single quote would end the string literal and
    // the rest would be read as SQL.
    const std::string serial = "SN'3\"; DROP TABLE runs; --";
    const std::string operator_name = "Анна Петровна; 'Q' \"A\" 🔧";
    // 10 * 1024 characters with quotes, a backslash and accented letters at the very end, where a
    // cut would lose them first.
    const std::string note = std::string(10 * 1024, 'n') + "'\";\\ ünïcödé";
    const Finished run =
        Cli({"--port", "COM2", "selftest", "--serial", serial, "--operator", operator_name,
             "--station", "станция №1", "--note", note, "--db", db});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // The same serial number is also the search key here, so reading has to cope with it as well
    // as writing. The station gets the same check through the filter below.
    const nlohmann::json runs =
        Json(Cli({"--json", "records", "show", serial, "--db", db}))["runs"];
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["serial"], serial);
    EXPECT_EQ(runs[0]["operator"], operator_name);
    EXPECT_EQ(runs[0]["station"], "станция №1");
    EXPECT_EQ(runs[0]["note"], note);
    EXPECT_EQ(runs[0]["board_identity"], "XX other board");
    EXPECT_EQ(Listed(db, {"--station", "станция №1"}).size(), 1u);
}

// The first run creates the schema, then a row with version 99 is added by hand to stand for a
// later program's migration.
TEST_P(CliRecordsTest, ANewerSchemaIsLeftAsItIs) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, kForeignBoard);
    Cli({"--port", "COM2", "selftest", "--serial", "SN-4", "--db", db});
    std::string error;
    const auto target = records::ParseDbTarget(db, error);
    ASSERT_TRUE(target) << error;
    // The store is a temporary that goes at the end of this statement, before kelvo-cli opens the
    // records again.
    records::OpenStore(*target, true)
        ->Query("INSERT INTO schema_migrations VALUES (99, 'from the future', 'later')");
    const Finished refused = Cli({"--port", "COM2", "selftest", "--serial", "SN-5", "--db", db});
    // The foreign board alone would give status 1 too, so it is the message below that proves the
    // refusal.
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("the run was not recorded: the records have schema version 99"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(Listed(db).size(), 1u);  // still readable, and unchanged
}

// The lambda turns each row into the end of a test name, as in
// Stores/CliRecordsTest.TextsAreKeptAsGiven/sqlite.
INSTANTIATE_TEST_SUITE_P(Stores, CliRecordsTest,
                         ::testing::Values(StoreCase{"sqlite", false}, StoreCase{"postgres", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// For tests that rely on the default place of the records: XDG_DATA_HOME points to a fresh folder,
// and no KELVO_DB overrides it.
class CliRecordsSqliteTest : public ::testing::Test {
  protected:
    CliRecordsSqliteTest() {
        setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
        unsetenv("KELVO_DB");
    }

    ConfigHome home;
    TempFolder data{"kelvo-cli-records"};
    // The file that kelvo-cli uses when no --db is given. Its initializer reads data, so it has to
    // be declared after it.
    std::string file = (data.Path() / "_KV-Tools" / "KelvoM" / "records.sqlite").string();
};

struct WrongCase {
    const char* name;
    std::vector<std::string> arguments;
    // A part of the expected message, enough to tell which check refused the arguments.
    const char* says;
};

// No simulator is started, so these refusals must come without an answer from a board. The word
// Geheim is planted wherever a password could stand, and neither output may repeat it, not even
// when quoting the text that could not be parsed.
TEST_F(CliRecordsSqliteTest, WrongArgumentsExitWith2AndNoPasswordIsEverShown) {
    const std::vector<WrongCase> cases = {
        {"unparsable conninfo",
         {"--port", "COM2", "selftest", "--serial", "A", "--db", "host=x password Geheim"},
         "--db: not a PostgreSQL connection string"},
        {"unparsable URI",
         {"records", "--db", "postgresql://u:Geheim@[::1/x"},
         "--db: not a PostgreSQL connection string"},
        {"unknown scheme", {"records", "--db", "mysql://u:Geheim@x/y"}, "--db: the database is"},
        {"empty sqlite path", {"records", "--db", "sqlite:"}, "sqlite: needs the path"},
        {"unknown option", {"records", "--bogus"}, "unknown option \"--bogus\""},
        {"unknown verb", {"records", "frobnicate"}, "\"frobnicate\" is none of"},
        {"show without a subject", {"records", "show"}, "records show wants"},
        {"export without a format", {"records", "export"}, "one of --csv and --json"},
        {"a time that is none", {"records", "--since", "yesterday"}, "is not a UTC time"},
        {"a verdict that is none", {"records", "--verdict", "maybe"}, "maybe"},
        {"recording options without a serial",
         {"--port", "COM2", "selftest", "--db", "sqlite:/tmp/x.sqlite"},
         "go with --serial"},
        {"records with a port", {"--port", "COM2", "records"}, "takes no --port"},
        {"sync to a file", {"records", "sync"}, "to a PostgreSQL server"},
    };
    // All rows share one test, so every check adds the row's name to its message, and a failing
    // row does not stop the others.
    for (const WrongCase& c : cases) {
        const Finished finished = Cli(c.arguments);
        EXPECT_EQ(finished.exit_code, 2) << c.name;
        EXPECT_NE(finished.err.find(c.says), std::string::npos) << c.name << ": " << finished.err;
        EXPECT_EQ((finished.out + finished.err).find("Geheim"), std::string::npos) << c.name;
    }
    // The same unparsable text, now from the environment: the message has to name KELVO_DB as its
    // source. The fixtures' constructors unset the variable again for later tests.
    setenv("KELVO_DB", "host=x password Geheim", 1);
    const Finished from_environment = Cli({"--port", "COM2", "selftest", "--serial", "A"});
    EXPECT_EQ(from_environment.exit_code, 2);
    EXPECT_NE(from_environment.err.find("KELVO_DB: "), std::string::npos) << from_environment.err;
    EXPECT_EQ(from_environment.err.find("Geheim"), std::string::npos);
}

TEST_F(CliRecordsSqliteTest, AServerThatCannotBeReachedNeverShowsItsPassword) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, kForeignBoard);
    // libpq takes a host that begins with a slash as the folder of a Unix socket. The test's own
    // folder holds none, so the connection fails at once and without any network.
    const std::string url = "postgresql://anna:Geheim@/records?host=" + data.Path().string();
    const Finished run = Cli({"--port", "COM2", "selftest", "--serial", "A", "--db", url});
    EXPECT_EQ(run.exit_code, 1);  // the test's own
    EXPECT_NE(run.err.find("cannot be reached"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the run waits in"), std::string::npos) << run.err;
    const Finished list = Cli({"records", "--db", url});
    EXPECT_EQ(list.exit_code, 1);
    // A run kept in the local file leaves the outbox to its server.
    EXPECT_EQ(Cli({"--port", "COM2", "selftest", "--serial", "B"}).err.find("outbox"),
              std::string::npos);
    // Run A is the one still waiting. Run B went to the local file and is not counted for this
    // server.
    const Finished sync = Cli({"records", "sync", "--db", url});
    EXPECT_EQ(sync.exit_code, 1);
    EXPECT_NE(sync.out.find("1 still waiting"), std::string::npos) << sync.out;
    // The message should still help to find the server, so the user name must appear while the
    // password must not, in all three commands.
    for (const Finished* finished : {&run, &list, &sync}) {
        EXPECT_EQ((finished->out + finished->err).find("Geheim"), std::string::npos)
            << finished->err;
        EXPECT_NE(finished->err.find("user=anna"), std::string::npos) << finished->err;
    }
}

// A is recorded before the lock, B during it and C after it; only B may be missing.
TEST_F(CliRecordsSqliteTest, ALockedFileIsWaitedForThenRefusedWithNothingWritten) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, kForeignBoard);
    // This run also creates the file, so that there is something to lock.
    ASSERT_EQ(Cli({"--port", "COM2", "selftest", "--serial", "A"}).exit_code, 1);
    {
        // Another program writes, and holds the file for longer than kelvo-cli waits.
        const auto holder = records::OpenStore({records::StoreKind::kSqlite, file, file}, true);
        // Lives until the end of the block, so the file is held during the whole run of B. It is
        // declared after holder and therefore ends before the store it uses.
        records::Transaction held(*holder, true);
        const Finished locked = Cli({"--port", "COM2", "selftest", "--serial", "B"});
        EXPECT_EQ(locked.exit_code, 1);
        EXPECT_NE(locked.err.find("the run was not recorded: the records file " + file +
                                  " is held by another program; gave up after 5 s"),
                  std::string::npos)
            << locked.err;
    }
    // Status 1 would say nothing here, as the foreign board fails in any case; what counts is that
    // no message about recording appears.
    const Finished after = Cli({"--port", "COM2", "selftest", "--serial", "C"});
    EXPECT_EQ(after.err.find("not recorded"), std::string::npos) << after.err;
    std::set<std::string> serials;
    for (const auto& run : Listed("sqlite:" + file)) serials.insert(run["serial"]);
    // Comparing the whole set shows both that B left nothing behind and that the lock did no harm
    // to A or C.
    EXPECT_EQ(serials, (std::set<std::string>{"A", "C"}));
}

TEST_F(CliRecordsSqliteTest, AFullDiskRollsTheRunBackAndSaysSo) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, kForeignBoard);
    // A small tmpfs in a mount namespace of its own (a user namespace lets an ordinary user
    // mount it), filled up between two runs.
    const fs::path disk = data.Path() / "disk";
    fs::create_directories(disk);
    // In the script $0 is kelvo-cli and $1 the folder to mount on. The run "before" creates the
    // records, dd then writes until no space is left, and the note of 10240 characters makes sure
    // that the run "full" needs more. Its redirections, in this order, send the errors to the
    // captured output and drop the report. Removing the filler lets "after" be recorded, and the
    // last command lists what remained.
    const std::string script = R"sh(
set -u
mount -t tmpfs -o size=512k none "$1" || exit 77
export XDG_DATA_HOME="$1"
"$0" --port COM2 selftest --serial before >/dev/null 2>&1
dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null
"$0" --port COM2 selftest --serial full --note "$(head -c 10240 /dev/zero | tr '\0' n)" 2>&1 >/dev/null
echo "status $?"
rm "$1/filler"
"$0" --port COM2 selftest --serial after >/dev/null 2>&1
"$0" --json records --limit 0
)sh";
    // With -r the user appears as root in a new user namespace, with -m the mounts are the
    // script's own and vanish with it.
    const Finished finished = RunToEnd(
        {"/usr/bin/unshare", "-rm", "/bin/sh", "-c", script, KELVO_CLI_PATH, disk.string()});
    // Status 77 comes from the script when the mount is refused; an error naming unshare means
    // that the namespace itself could not be made. Both skip the test, as neither says anything
    // about the records.
    if (finished.exit_code == 77 || finished.err.find("unshare") != std::string::npos) {
        GTEST_SKIP() << "no mount namespace here: " << finished.err;
    }
    EXPECT_NE(finished.out.find("status 1"), std::string::npos) << finished.out;
    EXPECT_NE(finished.out.find("is full: the change was rolled back"), std::string::npos)
        << finished.out;
    // The status line and the error text come first in the same output, so the JSON is taken from
    // its opening brace on.
    const auto json_start = finished.out.find("{\n");
    ASSERT_NE(json_start, std::string::npos) << finished.out;
    const nlohmann::json runs = nlohmann::json::parse(finished.out.substr(json_start))["runs"];
    std::set<std::string> serials;
    for (const auto& run : runs) serials.insert(run["serial"]);
    EXPECT_EQ(serials, (std::set<std::string>{"before", "after"})) << finished.out;
}

// Each test gets a database of its own on one shared server. A test that stops the server must
// start it again, or the tests after it find none. The server is declared first because the
// initializer of db uses it.
class CliRecordsPostgresTest : public CliRecordsSqliteTest {
  protected:
    testing::PostgresServer& server = testing::SharedPostgresServer();
    std::string db = server.NewDatabase();
};

// A reaches the server, B and C are run while it is down, and D is run once it is back. The run of
// D must take the two waiting ones along, so that a later sync has nothing left to send.
TEST_F(CliRecordsPostgresTest, RunsWaitWhileTheServerIsDownAndArriveOnce) {
    SimulatorProcess sound(KELVO_SIM_PATH, 2);
    SimulatorProcess foreign(KELVO_SIM_PATH, 3, kForeignBoard);
    // Status 1 is the foreign board's verdict; the run creates the records on the server while it
    // is up.
    ASSERT_EQ(Cli({"--port", "COM3", "selftest", "--serial", "A", "--db", db}).exit_code, 1);
    server.Stop();
    const Finished passed = Cli({"--port", "COM2", "selftest", "--serial", "B", "--db", db});
    EXPECT_EQ(passed.exit_code, 0);  // the test's own
    EXPECT_NE(passed.err.find("cannot be reached"), std::string::npos) << passed.err;
    EXPECT_NE(passed.err.find("the run waits in"), std::string::npos) << passed.err;
    // A failed board waits in the same way as a passed one, and its exit status stays that of the
    // test.
    const Finished failed = Cli({"--port", "COM3", "selftest", "--serial", "C", "--db", db});
    EXPECT_EQ(failed.exit_code, 1);
    // With the server still down nothing is sent, and the waiting runs have to survive the
    // attempt.
    const Finished refused = Cli({"records", "sync", "--db", db});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.out.find("0 sent"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("2 still waiting"), std::string::npos) << refused.out;
    server.Start();
    const Finished next = Cli({"--port", "COM3", "selftest", "--serial", "D", "--db", db});
    EXPECT_NE(next.err.find("2 runs that waited in the outbox went to"), std::string::npos)
        << next.err;
    const Finished nothing = Cli({"--json", "records", "sync", "--db", db});
    EXPECT_EQ(nothing.exit_code, 0);
    EXPECT_EQ(Json(nothing)["sent"], 0);
    // A multiset keeps duplicates, so a run that was delivered twice would make the comparison
    // fail.
    std::multiset<std::string> serials;
    for (const auto& run : Listed(db)) serials.insert(run["serial"]);
    EXPECT_EQ(serials, (std::multiset<std::string>{"A", "B", "C", "D"}));
}

// A station of a line: its own computer (config and data folders), with a sound board on
// COM1 and a board of foreign firmware on COM2.
class Station {
  public:
    // All of COM1 to COM8 first become links to a target that does not exist; then COM1 and COM2
    // are removed, which leaves these names free for the two simulators started below. COM3 to
    // COM8 stay dead links.
    Station(int number, const std::string& db) : number_(number), db_(db) {
        for (const char* folder : {"config", "data"}) fs::create_directories(root_.Path() / folder);
        const fs::path ports = root_.Path() / "config" / "_KV-Tools" / "KelvoM" / "ports";
        fs::create_directories(ports);
        for (int port = 1; port <= 8; ++port) {
            fs::create_symlink(root_.Path() / "nowhere", ports / ("COM" + std::to_string(port)));
        }
        for (int port = 1; port <= 2; ++port) fs::remove(ports / ("COM" + std::to_string(port)));
        sims_.push_back(Simulator("COM1", {}));
        sims_.push_back(Simulator("COM2", kForeignBoard));
    }

    // The folders are passed through env to this one program. Stations run on several threads of
    // one process, where setenv would change the folders of all of them at once.
    Finished Cli(const std::vector<std::string>& arguments) const {
        std::vector<std::string> command = {
            "/usr/bin/env", "XDG_CONFIG_HOME=" + (root_.Path() / "config").string(),
            "XDG_DATA_HOME=" + (root_.Path() / "data").string(), KELVO_CLI_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunToEnd(command);
    }

    // The run of a board: every tenth is a sound one.
    Finished Test(int run, const std::string& serial) const {
        // Of the runs 0 to 49 the five with numbers 0, 10, 20, 30 and 40 go to the sound board; of
        // the runs 1 to 10 only the last does.
        return Cli({"--port", run % 10 == 0 ? "COM1" : "COM2", "selftest", "--serial", serial,
                    "--station", "line-" + std::to_string(number_), "--db", db_});
    }

  private:
    // Returns only after the simulator has reported that the board is on, so that a station is
    // ready for its first test when its constructor ends.
    std::unique_ptr<testing::ChildProcess> Simulator(const std::string& port,
                                                     const std::vector<std::string>& options) {
        std::vector<std::string> command = {
            "/usr/bin/env", "XDG_CONFIG_HOME=" + (root_.Path() / "config").string(),
            KELVO_SIM_PATH, "--quiet",
            "--link",       port};
        command.insert(command.end(), options.begin(), options.end());
        auto sim = std::make_unique<testing::ChildProcess>(command);
        if (!sim->WaitForOutput("kelvo-sim: the board is on")) {
            // A constructor cannot use GoogleTest's ASSERT macros; the exception ends the test and
            // carries the simulator's own errors.
            throw std::runtime_error("kelvo-sim did not start: " + sim->Errors());
        }
        return sim;
    }

    int number_;
    std::string db_;
    // Declared before sims_, so the simulators are stopped before the folder that holds their
    // links goes.
    TempFolder root_{"kelvo-cli-records"};
    std::vector<std::unique_ptr<testing::ChildProcess>> sims_;
};

constexpr int kStations = 8;

// The stations start one after the other, numbered from 1. They are held by pointer, so their
// addresses stay the same while the list grows, and the tests' threads can keep them.
std::vector<std::unique_ptr<Station>> Line(const std::string& db) {
    std::vector<std::unique_ptr<Station>> line;
    for (int number = 1; number <= kStations; ++number) {
        line.push_back(std::make_unique<Station>(number, db));
    }
    return line;
}

// Eight stations with 50 runs each make 400 runs over 25 serial numbers. A station tests each
// serial number twice, LINE-3 for instance in the runs 3 and 28, so each one collects 2 * 8 = 16
// attempts, whose numbers the stations compete for.
TEST_F(CliRecordsPostgresTest, LineOfStationsEightWriteAtOnceAndEveryRunIsThereOnce) {
    constexpr int kRuns = 50;
    constexpr int kSerials = 25;  // each tested on every station, twice
    const auto line = Line(db);
    std::mutex mutex;
    std::vector<std::string> aside;  // runs that went elsewhere than the server
    std::vector<std::thread> threads;
    for (const auto& station : line) {
        // The station's pointer is copied into each thread, because the loop variable changes with
        // the next turn. The rest is captured by reference, which holds because the threads are
        // joined before those variables go.
        threads.emplace_back([&, station = station.get()] {
            for (int run = 0; run < kRuns; ++run) {
                const Finished finished =
                    station->Test(run, "LINE-" + std::to_string(run % kSerials));
                // Whether a sound board passes on a busy machine is not this test's question.
                if (finished.exit_code < 0 || finished.exit_code > 1 ||
                    finished.err.find("outbox") != std::string::npos ||
                    finished.err.find("not recorded") != std::string::npos) {
                    // Only the list is guarded, not the run itself; a wider lock would make the
                    // stations take turns.
                    const std::lock_guard lock(mutex);
                    aside.push_back(std::to_string(finished.exit_code) + ": " + finished.err);
                }
            }
        });
    }
    // After the joins no thread is left to write, so aside can be read without the lock.
    for (std::thread& thread : threads) thread.join();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(aside.empty()) << aside.front();

    const nlohmann::json runs = Listed(db);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(kStations * kRuns));
    std::set<std::string> ids;
    std::map<std::string, std::set<int>> attempts;
    for (const auto& run : runs) {
        ids.insert(run["id"]);
        // A set drops repeated numbers, so an attempt number given out twice shows as a size below
        // 16.
        attempts[run["serial"]].insert(run["attempt"].get<int>());
    }
    EXPECT_EQ(ids.size(), runs.size());
    ASSERT_EQ(attempts.size(), static_cast<std::size_t>(kSerials));
    for (const auto& [serial, numbers] : attempts) {
        // Every serial's attempts are 1, 2, ... 16 with none missing and none twice.
        EXPECT_EQ(numbers.size(), static_cast<std::size_t>(2 * kStations)) << serial;
        EXPECT_EQ(*numbers.begin(), 1) << serial;
        // Sixteen different whole numbers with 1 as the least and 16 as the greatest can only be 1
        // to 16.
        EXPECT_EQ(*numbers.rbegin(), 2 * kStations) << serial;
    }
    for (int number = 1; number <= kStations; ++number) {
        // Each station must also have its full 50 runs, so that one station's loss cannot be
        // hidden by another's surplus.
        EXPECT_EQ(Listed(db, {"--station", "line-" + std::to_string(number)}).size(),
                  static_cast<std::size_t>(kRuns));
    }
    const nlohmann::json yield = Json(Cli({"--json", "records", "yield", "--db", db}));
    EXPECT_EQ(yield["boards"], kSerials);
}

// Every station does five runs, waits while the server is stopped, and does five more that go to
// its outbox. All 80 must reach the server in the end, each once.
TEST_F(CliRecordsPostgresTest, LineOfStationsServerStoppedInTheMiddleEveryRunArrivesOnce) {
    constexpr int kRuns = 10;
    const auto line = Line(db);
    std::mutex mutex;
    std::condition_variable changed;
    // This counter and the flag below are read and written only under the mutex.
    int halfway = 0;
    bool stopped = false;
    std::vector<std::thread> threads;
    for (const auto& station : line) {
        threads.emplace_back([&, station = station.get()] {
            for (int run = 1; run <= kRuns; ++run) {
                // The result is not looked at, as sound and foreign boards differ in it; the
                // counts on the server and in the outboxes show what became of the runs.
                station->Test(run, "HALF-" + std::to_string(run));
                if (run == kRuns / 2) {
                    std::unique_lock lock(mutex);
                    ++halfway;
                    changed.notify_all();
                    // Waiting gives the mutex up, so the other stations can report too. The
                    // condition is checked before sleeping, so a notice sent early is not missed.
                    changed.wait(lock, [&] { return stopped; });
                }
            }
        });
    }
    {
        std::unique_lock lock(mutex);
        // Once all eight have reported, none is in the middle of a run, so the stop cannot cut one
        // in two: the first five runs went to the server, the last five cannot.
        changed.wait(lock, [&] { return halfway == kStations; });
        server.Stop();
        stopped = true;
        changed.notify_all();
    }
    for (std::thread& thread : threads) thread.join();
    server.Start();
    // Only the first halves are there yet, 8 * 10 / 2 = 40. Starting the server does not by itself
    // bring in what waits at the stations.
    EXPECT_EQ(Listed(db).size(), static_cast<std::size_t>(kStations * kRuns / 2));
    for (const auto& station : line) {
        // Each outbox lies in its station's own data folder, so every station has to send its own
        // five runs. The second sync must find nothing, or runs would be sent again.
        const Finished synced = station->Cli({"--json", "records", "sync", "--db", db});
        EXPECT_EQ(synced.exit_code, 0) << synced.err;
        EXPECT_EQ(Json(synced)["sent"], kRuns / 2);
        EXPECT_EQ(Json(station->Cli({"--json", "records", "sync", "--db", db}))["sent"], 0);
    }
    const nlohmann::json runs = Listed(db);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(kStations * kRuns));
    std::set<std::string> ids;
    for (const auto& run : runs) ids.insert(run["id"]);
    // The stations use the same serial numbers, HALF-1 to HALF-10, so only the ids can show that
    // no run is there twice.
    EXPECT_EQ(ids.size(), runs.size());
}

}  // namespace
}  // namespace kelvo
