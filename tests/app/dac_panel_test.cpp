// The DAC panel in the real window against a scripted board: the bytes and voltages of every
// mode, the polling pause of the waveforms, the arrow keys and the key filter of the level
// fields, and texts that do not convert.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <vector>

#include "panel_test_support.h"
#include "qstring_printer.h"
#include "table_rows.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;
using testing::Bytes;
using testing::Choose;

// These numbers serve twice: as the item chosen in cmbDAC and as the mode byte after the second
// 'V' of a setting, so square is item 4 and goes out as 'V', 4.
constexpr int kOff = 0;
constexpr int kLevel = 1;
constexpr int kSawtooth = 2;
constexpr int kTriangle = 3;
constexpr int kSquare = 4;

class DacPanelTest : public testing::PanelTest {};

// The voltages follow from the levels 0 and 255 at a supply of 5: 0 * 5 / 255 = 0,00 and 255 * 5 /
// 255 = 5,00.
TEST_F(DacPanelTest, StartUpShowsTheVoltagesOfTheLevelsAndSwitchesTheDacOff) {
    Start();
    EXPECT_EQ(window->EditDACMin_Voltage->text(), "0,00 V");
    EXPECT_EQ(window->EditDACMax_Voltage->text(), "5,00 V");
    // No period is remembered yet; the polling row that empties the field before its first choice
    // gets its "0" from this.
    EXPECT_EQ(window->SavedPeriod, 0);
}

// One choice of a mode with the three texts typed beforehand. The texts are strings so that a row
// can also hold an empty field or a number above 255.
struct ModeRow {
    const char* name;
    int mode;
    QString minimum;
    QString maximum;
    QString supply;
    // The whole setting as one entry: 'V', 0 comes first in every mode, then 'V' with the mode and
    // as many levels as it takes, none for off, one for a steady level, two for a waveform.
    Bytes sent;
    // Volts are the level's low byte * supply / 255, with two decimals and a comma: 128 * 5 / 255
    // = 2,5098 shows as 2,51. Dividing by 256 would give 2,50 and fail the row.
    QString minimum_volts;
    QString maximum_volts;
};

class DacModeTest : public DacPanelTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(DacModeTest, SendsTheModeWithItsLevelsAndShowsBothVoltages) {
    const ModeRow& row = GetParam();
    Start();
    Type(*window->EditDACMin_Hex, row.minimum);
    Type(*window->EditDACMax_Hex, row.maximum);
    Type(*window->EditVCC, row.supply);
    // Typing into the fields can itself send settings, so the journal is emptied after the typing;
    // what remains comes from the choice alone.
    journal.Clear();

    Choose(*window->cmbDAC, row.mode);

    // Exactly one entry is expected, also for the off row, where the DAC is off already: choosing
    // the current mode again still sends it.
    EXPECT_EQ(Written(), std::vector<Bytes>{row.sent});
    EXPECT_EQ(window->EditDACMin_Voltage->text(), row.minimum_volts);
    EXPECT_EQ(window->EditDACMax_Voltage->text(), row.maximum_volts);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The rows cover each mode, then the odd texts. 300 is sent and shown as 300 - 256 = 44, so 44 * 5
// / 255 = 0,86, and 256 becomes 0. An empty level counts as 0. An empty supply brings both
// voltages to 0 but leaves the bytes sent as they were.
INSTANTIATE_TEST_SUITE_P(
    Modes, DacModeTest,
    ::testing::Values(
        ModeRow{
            "off_sends_no_level", kOff, "128", "255", "5", {'V', 0, 'V', 0}, "2,51 V", "5,00 V"},
        ModeRow{"level_sends_the_first",
                kLevel,
                "128",
                "255",
                "5",
                {'V', 0, 'V', 1, 128},
                "2,51 V",
                "5,00 V"},
        ModeRow{"sawtooth_sends_both",
                kSawtooth,
                "16",
                "240",
                "5",
                {'V', 0, 'V', 2, 16, 240},
                "0,31 V",
                "4,71 V"},
        ModeRow{"triangle_sends_both",
                kTriangle,
                "0",
                "255",
                "5",
                {'V', 0, 'V', 3, 0, 255},
                "0,00 V",
                "5,00 V"},
        ModeRow{"square_sends_both",
                kSquare,
                "1",
                "2",
                "5",
                {'V', 0, 'V', 4, 1, 2},
                "0,02 V",
                "0,04 V"},
        ModeRow{"levels_are_their_low_bytes",
                kSquare,
                "300",
                "256",
                "5",
                {'V', 0, 'V', 4, 44, 0},
                "0,86 V",
                "0,00 V"},
        ModeRow{"empty_levels_are_0",
                kSawtooth,
                "",
                "",
                "5",
                {'V', 0, 'V', 2, 0, 0},
                "0,00 V",
                "0,00 V"},
        ModeRow{"empty_supply_is_0",
                kSawtooth,
                "128",
                "255",
                "",
                {'V', 0, 'V', 2, 128, 255},
                "0,00 V",
                "0,00 V"}),
    RowName<ModeRow>);

// The order of the choices matters: off keeps whatever the mode before it set, so it is tried once
// on the start-up captions and once after the steady level. The start-up caption does not come
// back; a waveform writes a shorter one.
TEST_F(DacPanelTest, TheCaptionsAndTheMaximumFollowTheMode) {
    Start();
    Choose(*window->cmbDAC, kOff);
    EXPECT_EQ(window->lblDACmin->text(), "Мин. значение:") << "off changes nothing";
    EXPECT_TRUE(window->EditDACMax_Hex->isEnabled());

    Choose(*window->cmbDAC, kLevel);
    EXPECT_EQ(window->lblDACmin->text(), "Значение");
    EXPECT_FALSE(window->lblDACmax->isEnabled());
    EXPECT_FALSE(window->EditDACMax_Hex->isEnabled());
    // Disabling the maximum does not stop its conversion: its voltage is shown although the steady
    // level sends only the first byte.
    EXPECT_EQ(window->EditDACMax_Voltage->text(), "5,00 V") << "still computed";

    Choose(*window->cmbDAC, kOff);
    EXPECT_EQ(window->lblDACmin->text(), "Значение");
    EXPECT_FALSE(window->EditDACMax_Hex->isEnabled());

    Choose(*window->cmbDAC, kTriangle);
    EXPECT_EQ(window->lblDACmin->text(), "Минимум");
    EXPECT_TRUE(window->lblDACmax->isEnabled());
    EXPECT_TRUE(window->EditDACMax_Hex->isEnabled());
    // The maximum's caption keeps its start-up text through all these modes; only its enabled
    // state changes.
    EXPECT_EQ(window->lblDACmax->text(), "Макс. значение:");
}

// A screen reader names the first level's fields as their caption reads, which a change to a
// steady level or to a waveform sets and a change to off leaves.
TEST_F(DacPanelTest, TheFirstLevelsFieldsAreNamedAsTheirCaptionReads) {
    struct Step {
        const char* row;
        int mode;
        QString caption;
        QString code_name;
        QString volts_name;
    };
    // The steps run in one window, so the second one proves its point only by following the steady
    // level, whose names it must inherit.
    const Step steps[] = {
        {"level", kLevel, "Значение", "Значение ЦАП, код", "Значение ЦАП, напряжение"},
        {"off_after_level", kOff, "Значение", "Значение ЦАП, код", "Значение ЦАП, напряжение"},
        {"sawtooth", kSawtooth, "Минимум", "Минимум ЦАП, код", "Минимум ЦАП, напряжение"},
    };
    Start();
    // At start-up the accessible name already has the short word that the waveforms use, while the
    // visible caption is still the longer "Мин. значение:".
    EXPECT_EQ(window->EditDACMin_Hex->accessibleName(), QStringLiteral("Минимум ЦАП, код"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        Choose(*window->cmbDAC, step.mode);
        EXPECT_EQ(window->lblDACmin->text(), step.caption);
        EXPECT_EQ(window->EditDACMin_Hex->accessibleName(), step.code_name);
        EXPECT_EQ(window->EditDACMin_Voltage->accessibleName(), step.volts_name);
    }
}

struct PollingRow {
    const char* name;
    // No value leaves the start-up period alone, whereas an empty string clears the field; the two
    // lead to different results.
    std::optional<QString> period;  // typed before the first choice
    std::vector<int> modes;
    // After each choice: the period field, and the timer's state.
    std::vector<QString> fields;
    // This and the interval are compared once, after the last choice. A stopped timer still has an
    // interval: the emptied field leaves it at the minimum, 100.
    bool polling;
    int interval;
};

class DacPollingTest : public DacPanelTest, public ::testing::WithParamInterface<PollingRow> {};

TEST_P(DacPollingTest, WaveformsEmptyThePeriodAndOffOrLevelWritesTheRememberedOneBack) {
    const PollingRow& row = GetParam();
    Start();
    // The timer must be running before the choices; otherwise a row that expects polling to be off
    // would pass without the waveform having stopped it.
    window->Timer->start();
    if (row.period) Type(*window->EditPeriod, *row.period);
    std::vector<QString> fields;
    for (const int mode : row.modes) {
        Choose(*window->cmbDAC, mode);
        fields.push_back(window->EditPeriod->text());
    }
    EXPECT_EQ(fields, row.fields);
    EXPECT_EQ(window->Timer->isActive(), row.polling);
    EXPECT_EQ(window->Timer->interval(), row.interval);
}

// In the first row the second waveform meets a field that is already empty and must not overwrite
// the remembered 1000, which off then writes back. What is written back is the timer's interval
// rather than the typed text: 50 is raised to 100 and returns as "100". With the field emptied by
// hand nothing was remembered, so "0" appears, yet polling resumes at 100.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DacPollingTest,
    ::testing::Values(
        PollingRow{"waveforms_stop_polling_and_off_resumes_it",
                   std::nullopt,
                   {kSawtooth, kSquare, kOff},
                   {"", "", "1000"},
                   true,
                   1000},
        PollingRow{"a_waveform_leaves_polling_off", std::nullopt, {kTriangle}, {""}, false, 100},
        PollingRow{"level_resumes_polling", "250", {kSawtooth, kLevel}, {"", "250"}, true, 250},
        PollingRow{"off_and_level_write_the_timers_interval",
                   "50",
                   {kLevel, kOff},
                   {"100", "100"},
                   true,
                   100},
        PollingRow{"never_saved_writes_0_and_polls_at_the_minimum", "", {kLevel}, {"0"}, true, 100},
        PollingRow{
            "off_resumes_polling_emptied_by_hand", "", {kSawtooth, kOff}, {"", "0"}, true, 100}),
    RowName<PollingRow>);

struct ArrowRow {
    const char* name;
    bool maximum_field;
    QString text;
    Qt::Key key;
    QString after;
    std::vector<Bytes> sent;
};

class LevelArrowTest : public DacPanelTest, public ::testing::WithParamInterface<ArrowRow> {};

// Each step that changes the text sends the new setting; a step that leaves the text as it
// was sends nothing.
TEST_P(LevelArrowTest, StepsTheLowByteWithinItsLimits) {
    const ArrowRow& row = GetParam();
    Start();
    // A waveform puts both levels into each setting, so the expected bytes also show that the
    // field not under test kept its start-up value, 0 or 255.
    Choose(*window->cmbDAC, kSawtooth);
    QLineEdit& field = row.maximum_field ? *window->EditDACMax_Hex : *window->EditDACMin_Hex;
    // Setting the text directly bypasses the keyboard, and the journal is emptied afterwards, so
    // only the arrow key's setting is counted.
    field.setText(row.text);
    journal.Clear();

    QTest::keyClick(&field, row.key);

    EXPECT_EQ(field.text(), row.after);
    EXPECT_EQ(Written(), row.sent);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The step works on the low byte and writes it back as plain decimal: 300 is 44, and up gives 45.
// Sending depends on the text, not the value: "255" stays the same and sends nothing, while "0255"
// is also at the limit but is rewritten as "255" and therefore sent. An empty field counts as 0,
// so down writes "0" and sends it.
INSTANTIATE_TEST_SUITE_P(
    Keys, LevelArrowTest,
    ::testing::Values(
        ArrowRow{"up", false, "9", Qt::Key_Up, "10", {{'V', 0, 'V', 2, 10, 255}}},
        ArrowRow{"down", true, "200", Qt::Key_Down, "199", {{'V', 0, 'V', 2, 0, 199}}},
        ArrowRow{"up_at_255_stays", true, "255", Qt::Key_Up, "255", {}},
        ArrowRow{"down_at_0_stays", false, "0", Qt::Key_Down, "0", {}},
        ArrowRow{"300_is_44_and_up_makes_45",
                 false,
                 "300",
                 Qt::Key_Up,
                 "45",
                 {{'V', 0, 'V', 2, 45, 255}}},
        ArrowRow{"empty_down_writes_0", false, "", Qt::Key_Down, "0", {{'V', 0, 'V', 2, 0, 255}}},
        ArrowRow{"empty_up_writes_1", false, "", Qt::Key_Up, "1", {{'V', 0, 'V', 2, 1, 255}}},
        ArrowRow{"leading_zero_at_the_limit_is_rewritten",
                 true,
                 "0255",
                 Qt::Key_Up,
                 "255",
                 {{'V', 0, 'V', 2, 0, 255}}}),
    RowName<ArrowRow>);

// The texts are typed key by key. A refused character is dropped and the digits around it close
// up, so signs, separators and letters vanish without ending the input.
TEST_F(DacPanelTest, TheLevelFieldsTakeDigitsOnly) {
    Start();
    Type(*window->EditDACMin_Hex, "1a2.-3 $x");
    EXPECT_EQ(window->EditDACMin_Hex->text(), "123");
    Type(*window->EditDACMax_Hex, "+4,5e");
    EXPECT_EQ(window->EditDACMax_Hex->text(), "45");
}

// The level is converted before anything is shown or sent. The arrows raise the same error on
// such a text, but other keys go through, so the text can still be corrected.
TEST_F(DacPanelTest, ALevelThatDoesNotConvertChangesNothingAndCanBeCorrected) {
    Start();
    // The largest nine digits matter here: one more 8 makes 2147483648, one above the largest
    // 32-bit signed integer, 2147483647. Until then the text converts, and its voltage is that of
    // its low byte, 204.
    Type(*window->EditDACMin_Hex, "214748364");
    journal.Clear();
    const QString volts = window->EditDACMin_Voltage->text();

    // The digit passes the key filter, so the text does change; it is the conversion following the
    // change that fails.
    QTest::keyClick(window->EditDACMin_Hex, Qt::Key_8);
    ASSERT_TRUE(testing::WaitFor([&] { return boxes.Boxes().size() == 1; }));
    EXPECT_EQ(boxes.Texts().back(), "'2147483648' is not a valid integer value.");
    EXPECT_EQ(window->EditDACMin_Voltage->text(), volts);
    EXPECT_TRUE(Written().empty());

    QTest::keyClick(window->EditDACMin_Hex, Qt::Key_Up);
    ASSERT_TRUE(testing::WaitFor([&] { return boxes.Boxes().size() == 2; }));
    EXPECT_EQ(boxes.Texts().back(), "'2147483648' is not a valid integer value.");
    // The failed step must leave the text alone rather than put a stepped or zero value in its
    // place.
    EXPECT_EQ(window->EditDACMin_Hex->text(), "2147483648");
    EXPECT_TRUE(Written().empty());

    QTest::keyClick(window->EditDACMin_Hex, Qt::Key_Backspace);
    EXPECT_EQ(window->EditDACMin_Hex->text(), "214748364");
    // The journal has not been emptied since before the bad digit, so this single entry shows both
    // that the corrected text is sent and that neither failure sent anything. The DAC is off,
    // hence no level bytes.
    EXPECT_EQ(Written(), (std::vector<Bytes>{{'V', 0, 'V', 0}}));
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}

// Under AREF the ADC panel does not read the supply, so the DAC is the one to fail on it.
TEST_F(DacPanelTest, ASupplyThatDoesNotConvertChangesNeitherVoltageAndSendsNothing) {
    Start();
    Choose(*window->cmbVREF, 0);
    Type(*window->EditDACMin_Hex, "128");
    journal.Clear();

    // Puts the cursor after the 5 without selecting it, so that the dots are appended instead of
    // replacing the supply. Each dot arrives as a comma.
    window->EditVCC->end(false);
    QTest::keyClicks(window->EditVCC, "..");

    ASSERT_TRUE(testing::WaitFor([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"'5,,' is not a valid floating point value."});
    EXPECT_EQ(window->EditDACMin_Voltage->text(), "2,51 V");
    EXPECT_EQ(window->EditDACMax_Voltage->text(), "5,00 V");
    // Every keystroke sends "AR" before the DAC's turn. The first leaves a supply that converts,
    // so a DAC setting follows; after the second "AR" nothing does, which places the failure in
    // the DAC's step.
    EXPECT_EQ(Written(), (std::vector<Bytes>{testing::ToBytes("AR"), Bytes{'V', 0, 'V', 0},
                                             testing::ToBytes("AR")}))
        << "\"5,\" is 5; \"5,,\" stops before the DAC";
}

}  // namespace
}  // namespace kelvo
