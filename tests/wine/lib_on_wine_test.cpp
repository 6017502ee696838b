// kelvo.dll under Wine: the cross-built kelvo_probe.exe, the same C program as on Linux, runs
// the same calls against the simulated board on COM3 and must put the same commands on the
// board's journal. COM1 leads to a board that never answers; COM7 is not mapped at all.

#include <gtest/gtest.h>

#include "config_home.h"
#include "probe_cases.h"
#include "scripted_peer.h"
#include "simulator_process.h"
#include "wine_session.h"

namespace kelvo {
namespace {

using testing::ConfigHome;
using testing::JournalLines;
using testing::ProbeLine;
using testing::ScriptedPeer;
using testing::SimulatorProcess;
using testing::WineSession;

const std::string kProbeExe = KELVO_WINDOWS_BIN "/kelvo_probe.exe";

class LibOnWine : public ::testing::Test {
  protected:
    void SetUp() override {
        WineSession::PointPort(1, silent.DevicePath());
        WineSession::PointPort(3, home.PortsFolder() / "COM3");
    }
    void TearDown() override {
        WineSession::PointPort(1, "/nowhere");
        WineSession::PointPort(3, "/nowhere");
    }

    // Runs the steps; with open:COM3 first and an identity request last, waits until the board
    // has journaled that request, so that everything before it is in the journal too.
    std::vector<ProbeLine> Probe(const std::vector<std::string>& steps, bool on_board = true) {
        std::vector<std::string> arguments;
        if (on_board) arguments.push_back("open:COM3");
        arguments.insert(arguments.end(), steps.begin(), steps.end());
        if (on_board) arguments.push_back("present");
        const testing::Finished run = WineSession::Run(kProbeExe, arguments);
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        std::vector<ProbeLine> lines = testing::ProbeLines(run.out);
        EXPECT_EQ(lines.size(), arguments.size()) << run.out << run.err;
        lines.resize(arguments.size());
        if (!on_board) return lines;
        EXPECT_EQ(lines.front().status, "ok") << lines.front().error;
        EXPECT_EQ(lines.back().status, "ok") << lines.back().error;
        int requests = 2;
        for (const std::string& step : steps) {
            requests += step == "id" || step == "present" || step.starts_with("id-buffer:");
        }
        EXPECT_TRUE(sim.WaitForOutput("?  identity", requests));
        return {lines.begin() + 1, lines.end() - 1};
    }

    // The journal between the opening's identity request and the closing one.
    std::vector<std::string> Journal() {
        std::vector<std::string> lines = JournalLines(sim.Process().Output());
        if (lines.size() < 2) return {};
        return {lines.begin() + 1, lines.end() - 1};
    }

    ConfigHome home;
    ScriptedPeer silent;
    SimulatorProcess sim{KELVO_SIM_PATH, 3};
};

// All calls of the table in one run of the probe: each case's journal lines follow the last's.
TEST_F(LibOnWine, EveryCallTellsTheBoardWhatItDoesOnLinux) {
    std::vector<std::string> steps;
    std::vector<std::string> journal;
    for (const testing::WireCase& c : testing::WireCases()) {
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        journal.insert(journal.end(), c.journal.begin(), c.journal.end());
    }
    const std::vector<ProbeLine> lines = Probe(steps);
    EXPECT_EQ(Journal(), journal);
    std::size_t line = 0;
    for (const testing::WireCase& c : testing::WireCases()) {
        for (std::size_t i = 0; i < c.steps.size(); ++i, ++line) {
            EXPECT_EQ(lines[line].status, "ok") << c.name << ": " << lines[line].error;
            if (c.results[i] != "*") {
                EXPECT_EQ(lines[line].result, c.results[i]) << c.name;
            }
        }
    }
}

TEST_F(LibOnWine, RefusedCallsSendNothing) {
    std::vector<std::string> steps;
    for (const testing::RefusalCase& c : testing::RefusalCases()) steps.push_back(c.step);
    steps.push_back("nulls");
    const std::vector<ProbeLine> lines = Probe(steps);
    for (std::size_t i = 0; i < testing::RefusalCases().size(); ++i) {
        const testing::RefusalCase& c = testing::RefusalCases()[i];
        EXPECT_EQ(lines[i].status, c.status) << c.name;
        EXPECT_EQ(lines[i].error, c.error) << c.name;
    }
    std::istringstream statuses(lines.back().result);
    int count = 0;
    for (int status = 0; statuses >> status; ++count) EXPECT_EQ(status, -8) << "call " << count;
    EXPECT_EQ(count, testing::kNullPointerCalls);
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// (Wine lets a port be opened twice, which Windows refuses, so a busy port is not tried here.)
TEST_F(LibOnWine, ABufferTooSmallGetsTheWordsWhy) {
    const std::vector<ProbeLine> lines = Probe({"id-buffer:24"});
    EXPECT_EQ(lines[0].status, "buffer too small");
    EXPECT_EQ(lines[0].error,
              "a buffer of 24 bytes cannot hold the identity (25 bytes with its NUL)");
    EXPECT_EQ(Journal(), std::vector<std::string>{"?  identity"});
}

TEST_F(LibOnWine, PortsThatGiveNoBoard) {
    const std::vector<ProbeLine> lines =
        Probe({"version", "open:COM1", "open:COM7", "search", "survey:COM3"}, false);
    EXPECT_EQ(lines[0].result, "1.1.0");
    EXPECT_EQ(lines[1].status, "no answer");
    EXPECT_EQ(lines[1].error, "COM1: no board answers");
    EXPECT_EQ(lines[2].status, "port missing");
    EXPECT_EQ(lines[2].error, "COM7: missing: Windows has no such port");
    EXPECT_EQ(lines[3].status, "ok") << lines[3].error;
    EXPECT_EQ(lines[3].result, "COM3");
    EXPECT_EQ(lines[4].result, "COM3|ok|1|free, board answers: KV-M simulated board 1.0|" +
                                   testing::Hex("KV-M simulated board 1.0"));
    EXPECT_EQ(silent.Received(), testing::ToBytes("??"));
}

}  // namespace
}  // namespace kelvo
