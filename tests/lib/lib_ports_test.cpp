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

class LibPortsTest : public ::testing::Test {
  protected:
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
        if (i == 1 || i == 4) continue;
        EXPECT_EQ(info.state, KELVO_ERR_PORT_MISSING) << info.name;
        EXPECT_STREQ(info.state_text, "missing: the link leads nowhere") << info.name;
        EXPECT_STREQ(info.identity, "");
    }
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
    EXPECT_STREQ(one.name, "com5");
    EXPECT_STREQ(one.state_text, "free, board answers: KV-M simulated board 1.0");
    EXPECT_STREQ(one.device, infos[4].device);

    EXPECT_EQ(kelvo_ports(infos, KELVO_PORT_COUNT - 1, &count), KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 8u);
}

TEST_F(LibPortsTest, SearchFindsTheFirstBoardThatAnswers) {
    char port[8] = "x";
    EXPECT_EQ(kelvo_search(port, sizeof port), KELVO_ERR_NO_ANSWER);
    EXPECT_STREQ(port, "");
    EXPECT_STREQ(kelvo_last_error(), "no board answers on COM1 to COM8");

    ScriptedPeer silent;
    home.LinkPort(2, silent.DevicePath());
    SimulatorProcess sim(KELVO_SIM_PATH, 6);
    EXPECT_EQ(kelvo_search(port, sizeof port), KELVO_OK) << kelvo_last_error();
    EXPECT_STREQ(port, "COM6");
    char small[4];
    EXPECT_EQ(kelvo_search(small, sizeof small), KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(small, "");
}

}  // namespace
}  // namespace kelvo
