// kelvo_ports, kelvo_port_survey and kelvo_search: what each port holds in kelvo-cli list's
// words, and the first port whose board answers.

#include <gtest/gtest.h>

#include "config_home.h"
#include "kelvo.h"
#include "scripted_peer.h"
#include "simulator_process.h"

namespace kelvo {
namespace {

using testing::ConfigHome;
using testing::ScriptedPeer;
using testing::SimulatorProcess;

// Each test gets its own set of eight COM links and points some of them at a silent pty, a
// simulated board or a path that leads nowhere, then checks what the library reports for them.
// Links left alone read as missing. The tests follow one rule throughout: a text that does not fit
// is given as "" with an error, while the other fields are still filled.
class LibPortsTest : public ::testing::Test {
  protected:
    // A member, so it is set up before the peers and simulators that a test body creates and
    // outlives them.
    ConfigHome home;
};

TEST_F(LibPortsTest, PortsTellWhatEachHolds) {
    ScriptedPeer silent;
    home.LinkPort(2, silent.DevicePath());
    SimulatorProcess sim(KELVO_SIM_PATH, 5);
    kelvo_port_info infos[KELVO_PORT_COUNT];
    size_t count = 0;
    ASSERT_EQ(kelvo_ports(infos, KELVO_PORT_COUNT, &count), KELVO_OK) << kelvo_last_error();
    ASSERT_EQ(count, 8u);
    for (size_t i = 0; i < count; ++i) {
        const kelvo_port_info& info = infos[i];
        EXPECT_EQ(info.name, "COM" + std::to_string(i + 1));
        EXPECT_EQ(info.board, i == 4 ? 1 : 0) << info.name;
        // COM2 and COM5, at indexes 1 and 4, are the two linked to something and are checked
        // below; the other six lead nowhere.
        if (i == 1 || i == 4) continue;
        EXPECT_EQ(info.state, KELVO_ERR_PORT_MISSING) << info.name;
        EXPECT_STREQ(info.state_text, "missing: the link leads nowhere") << info.name;
        EXPECT_STREQ(info.identity, "");
    }
    // The state is about the port, not the board: a free port with nobody answering is still
    // KELVO_OK, and only the board field tells the two apart.
    EXPECT_EQ(infos[1].state, KELVO_OK);
    EXPECT_EQ(infos[1].device, silent.DevicePath());
    EXPECT_STREQ(infos[1].state_text, "free, no board answers");
    EXPECT_EQ(infos[4].state, KELVO_OK);
    EXPECT_STREQ(infos[4].state_text, "free, board answers: KV-M simulated board 1.0");
    EXPECT_STREQ(infos[4].identity, "KV-M simulated board 1.0");
    // One identity request for each port that opened.
    EXPECT_EQ(silent.Received(), testing::ToBytes("?"));

    kelvo_port_info one;
    ASSERT_EQ(kelvo_port_survey("com5", &one), KELVO_OK);
    // The name comes back as the caller spelled it, though the port found is the same COM5.
    EXPECT_STREQ(one.name, "com5");
    EXPECT_STREQ(one.state_text, "free, board answers: KV-M simulated board 1.0");
    EXPECT_STREQ(one.device, infos[4].device);

    // Seven entries for eight ports: the call fails but still gives the number needed. It comes
    // last because it is handed the array that the checks above read.
    EXPECT_EQ(kelvo_ports(infos, KELVO_PORT_COUNT - 1, &count), KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 8u);
}

// A port named by its device's path: kelvo_port_info.name cannot hold "/dev/pts/N", so the
// survey leaves it "" and says so rather than naming another port; the whole survey gives the
// device whole, and a buffer that cannot hold it is told.
TEST_F(LibPortsTest, ANameTooLongForItsFieldIsNeverCut) {
    SimulatorProcess sim(KELVO_SIM_PATH, 5);
    kelvo_port_info com5;
    ASSERT_EQ(kelvo_port_survey("COM5", &com5), KELVO_OK) << kelvo_last_error();
    // The pty's path differs from run to run, so it is learned from a survey by COM name first.
    const std::string path = com5.device;
    // The test means something only if the path overflows the field: 8 characters and a NUL
    // already need 9 bytes, and name holds 8.
    ASSERT_GE(path.size(), sizeof com5.name) << path;

    kelvo_port_info info;
    // Only the name is lost; the port was still opened and asked, so device, board and state are
    // filled.
    EXPECT_EQ(kelvo_port_survey(path.c_str(), &info), KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(info.name, "");
    EXPECT_EQ(info.device, path);
    EXPECT_EQ(info.board, 1);
    EXPECT_STREQ(info.state_text, "free, board answers: KV-M simulated board 1.0");
    EXPECT_EQ(kelvo_last_error(),
              path + ": the name takes " + std::to_string(path.size() + 1) +
                  " bytes with its NUL, more than kelvo_port_info.name holds (8); "
                  "kelvo_port_survey_whole gives the name and device whole");

    // Filled beforehand, so that the checks see what the call wrote and not an array that was
    // empty anyway.
    char device[64] = "x";
    EXPECT_EQ(kelvo_port_survey_whole(path.c_str(), &info, device, sizeof device), KELVO_OK)
        << kelvo_last_error();
    EXPECT_STREQ(kelvo_last_error(), "");
    EXPECT_EQ(device, path);
    // Still empty, yet the call succeeds: the path did not fit here either, but it is now given
    // whole in the caller's buffer.
    EXPECT_STREQ(info.name, "");
    EXPECT_EQ(info.board, 1);
    // Room for the characters but not for the NUL, the largest size that must still fail. The
    // buffer is emptied instead of keeping the path from the call before.
    EXPECT_EQ(kelvo_port_survey_whole(path.c_str(), &info, device, path.size()),
              KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(device, "");
    EXPECT_EQ(info.board, 1);
    EXPECT_EQ(kelvo_port_survey_whole(path.c_str(), &info, nullptr, 0), KELVO_ERR_BAD_ARGUMENT);
}

// A link whose target is longer than kelvo_port_info.device holds: every entry is filled, that
// device is left "", and the call says so.
TEST_F(LibPortsTest, ADeviceTooLongForItsFieldIsNeverCut) {
    // Grows from 8 characters in steps of 7 to 302, which with the NUL is 303 bytes against the
    // field's 260.
    std::string target = "/nowhere";
    while (target.size() < 300) target += "/folder";
    home.LinkPort(7, target);
    kelvo_port_info infos[KELVO_PORT_COUNT];
    size_t count = 0;
    EXPECT_EQ(kelvo_ports(infos, KELVO_PORT_COUNT, &count), KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(kelvo_last_error(), "COM7: the device takes " + std::to_string(target.size() + 1) +
                                      " bytes with its NUL, more than kelvo_port_info.device "
                                      "holds (260); kelvo_port_survey_whole gives the name and "
                                      "device whole");
    EXPECT_STREQ(infos[6].name, "COM7");
    EXPECT_STREQ(infos[6].device, "");
    EXPECT_STREQ(infos[6].state_text, "missing: the link leads nowhere");
    // The entry after the failing one is filled too, so the call does not stop at COM7.
    EXPECT_STREQ(infos[7].name, "COM8");
    EXPECT_STRNE(infos[7].device, "");

    char device[512];
    // The link still leads nowhere, yet the status is KELVO_OK: it tells whether the survey could
    // be given whole, and the port's own trouble stands in info.state.
    EXPECT_EQ(kelvo_port_survey_whole("COM7", &infos[6], device, sizeof device), KELVO_OK)
        << kelvo_last_error();
    EXPECT_EQ(device, target);
    EXPECT_STREQ(infos[6].name, "COM7");
}

TEST_F(LibPortsTest, SearchFindsTheFirstBoardThatAnswers) {
    char port[8] = "x";
    EXPECT_EQ(kelvo_search(port, sizeof port), KELVO_ERR_NO_ANSWER);
    // The "x" is gone: a search that finds nothing empties the buffer, so no old port name can be
    // mistaken for a find.
    EXPECT_STREQ(port, "");
    EXPECT_STREQ(kelvo_last_error(), "no board answers on COM1 to COM8");

    // COM2 opens but never answers, and it comes before COM6, so the search has to pass over it.
    ScriptedPeer silent;
    home.LinkPort(2, silent.DevicePath());
    SimulatorProcess sim(KELVO_SIM_PATH, 6);
    EXPECT_EQ(kelvo_search(port, sizeof port), KELVO_OK) << kelvo_last_error();
    EXPECT_STREQ(port, "COM6");
    // "COM6" takes 5 bytes with its NUL; one less must give "" and not the cut name "COM".
    char small[4];
    EXPECT_EQ(kelvo_search(small, sizeof small), KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(small, "");
}

}  // namespace
}  // namespace kelvo
