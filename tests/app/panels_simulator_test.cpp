// The panels of the real window against the simulated board, kelvo-sim: the references as the
// board measures under them, the DAC modes as the board takes them, register bits and LEDs
// the board keeps, and the LCD text it shows.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "limited_memo.h"
#include "main_window.h"
#include "panel_test_support.h"
#include "qstring_printer.h"
#include "simulator_process.h"
#include "table_rows.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;
using testing::Volts;

// The simulated board's inputs: ADC4 sees half the 5 V supply, ADC6 ground, ADC7 1,1 V; ADC0
// follows the DAC output.
constexpr int kHalfSupplyChannel = 4;
constexpr int kGroundChannel = 6;
constexpr int kReferenceChannel = 7;

class PanelsSimulatorTest : public ::testing::Test {
  protected:
    PanelsSimulatorTest() : sim(KELVO_SIM_PATH, 1) {
        testing::WriteSettings(home, "[General]\nPort=COM1\n");
        window = std::make_unique<TfrmMain>();
        window->Timer->stop();
    }

    double ChannelVolts(int channel) const { return Volts(*window->AdcVoltageFields[channel]); }

    testing::ProgramHome home;
    testing::SimulatorProcess sim;
    testing::MessageBoxWatcher boxes;
    std::unique_ptr<TfrmMain> window;
};

struct ReferenceRow {
    const char* name;
    int index;
    std::optional<QString> typed;
    const char* board_says;
};

class SimulatedReferenceTest : public PanelsSimulatorTest,
                               public ::testing::WithParamInterface<ReferenceRow> {};

// The codes shown right after a choice were measured under the previous reference; the next
// refresh shows the board's measurement under the new one, converted with the same voltage.
TEST_P(SimulatedReferenceTest, TheNextRefreshShowsTheInputsVoltages) {
    const ReferenceRow& row = GetParam();
    testing::Choose(*window->cmbVREF, row.index);
    if (row.typed) {
        window->EditVREF->selectAll();
        QTest::keyClicks(window->EditVREF, *row.typed);
    }
    ASSERT_TRUE(sim.WaitForOutput(row.board_says));
    window->UpdateAdc();

    EXPECT_NEAR(ChannelVolts(kHalfSupplyChannel), 2.5, 0.03);
    EXPECT_NEAR(ChannelVolts(kReferenceChannel), 1.1, 0.03);
    EXPECT_NEAR(ChannelVolts(kGroundChannel), 0.0, 0.01);
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    References, SimulatedReferenceTest,
    ::testing::Values(ReferenceRow{"aref_at_4_096", 0, "4.096", "reference AREF"},
                      ReferenceRow{"avcc", 1, std::nullopt, "reference AVCC"},
                      ReferenceRow{"intref", 2, std::nullopt, "reference IntRef"}),
    RowName<ReferenceRow>);

struct DacRow {
    const char* name;
    int mode;
    const char* board_says;
};

class SimulatedDacTest : public PanelsSimulatorTest,
                         public ::testing::WithParamInterface<DacRow> {};

TEST_P(SimulatedDacTest, TheBoardTakesTheModeAndItsLevels) {
    window->EditDACMin_Hex->setText("16");
    window->EditDACMax_Hex->setText("240");
    testing::Choose(*window->cmbDAC, GetParam().mode);
    EXPECT_TRUE(sim.WaitForOutput(GetParam().board_says));
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, SimulatedDacTest,
                         ::testing::Values(DacRow{"off", 0, "DAC off"},
                                           DacRow{"level", 1, "DAC level 16"},
                                           DacRow{"sawtooth", 2, "DAC sawtooth 16..240"},
                                           DacRow{"triangle", 3, "DAC triangle 16..240"},
                                           DacRow{"square", 4, "DAC square 16..240"}),
                         RowName<DacRow>);

TEST_F(PanelsSimulatorTest, ASteadyDacLevelReachesTheAdcInputWiredToIt) {
    testing::Choose(*window->cmbDAC, 1);
    window->EditDACMin_Hex->setText("128");
    ASSERT_TRUE(sim.WaitForOutput("DAC level 128"));
    window->UpdateAdc();
    EXPECT_NEAR(ChannelVolts(0), Volts(*window->EditDACMin_Voltage), 0.03);
}

TEST_F(PanelsSimulatorTest, ABitTheBoardKeepsStaysSetAndAnLedShowsOnItsPin) {
    // PORTD bit 0, an input without a pull-up: the board keeps it and turns the pull-up on.
    QCheckBox& portd_bit_0 = *window->RegisterBit(RegisterRow(2, 0), 0);
    portd_bit_0.click();
    EXPECT_TRUE(portd_bit_0.isChecked());
    EXPECT_EQ(window->RegisterValueLabels[RegisterRow(2, 0)]->text(), "0x01");
    EXPECT_TRUE(window->RegisterBit(RegisterRow(2, 2), 0)->isChecked()) << "PIND reads it high";

    // LED1 hangs on PB6.
    window->chkLED1->click();
    EXPECT_TRUE(sim.WaitForOutput("LED1 on"));
    EXPECT_TRUE(window->RegisterBit(RegisterRow(0, 0), 6)->isChecked());
    EXPECT_EQ(window->RegisterValueLabels[RegisterRow(0, 0)]->text(), "0x40");
}

TEST_F(PanelsSimulatorTest, TheLcdShowsTheMemoAsTyped) {
    window->MemoLCD->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->MemoLCD, "!");
    EXPECT_TRUE(sim.WaitForOutput("LCD \"Kelvo board\" / \"LCD example!\""));
}

}  // namespace
}  // namespace kelvo
