// The names a screen reader reads, in-process: that they follow a change of language, and that
// the register values and the chart's readings are said in them. What a screen reader gets of
// them over AT-SPI is tests/ui/accessibility_test.sh's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <functional>

#include "accessible_names.h"
#include "adc_chart_window.h"
#include "adc_history.h"
#include "main_window_controls.h"
#include "qcustomplot.h"
#include "qstring_printer.h"
#include "translators.h"
#include "wait_limit.h"

namespace kelvo {
namespace {

// Russian again after each test, as every other test expects.
class AccessibleNamesTest : public ::testing::Test {
  protected:
    // Being the base class's destructor, this runs after a derived fixture's window and controls
    // are gone, and after a failed test too.
    ~AccessibleNamesTest() override { UseLanguage(Language::Russian); }
};

class MainWindowNamesTest : public AccessibleNamesTest {
  protected:
    // Only the controls are built, in a bare QWidget, so the tests have to call the translating
    // and naming functions themselves.
    MainWindowNamesTest() { BuildMainWindow(window, controls); }

    QWidget window;
    MainWindowControls controls;
};

TEST_F(MainWindowNamesTest, FollowTheLanguage) {
    struct Row {
        const char* row;
        // A function lets a row pick its control from an array, by register and bit, or from a
        // plain member alike.
        std::function<QWidget*(const MainWindowControls&)> control;
        QString russian;
        QString english;
    };
    // RegisterRow takes the port first, 0 to 3 for B to E, then the register, 0 for PORT, 1 for
    // DDR and 2 for PIN. So (3, 2) is PINE.
    const Row rows[] = {
        {"ADC3 code", [](auto& c) { return c.AdcCodeFields[3]; }, "АЦП3, код", "ADC3, code"},
        {"ADC5 volts", [](auto& c) { return c.AdcVoltageFields[5]; }, "АЦП5, напряжение",
         "ADC5, volts"},
        {"PORTB bit 3", [](auto& c) { return c.RegisterBit(RegisterRow(0, 0), 3); }, "PORTB, бит 3",
         "PORTB, bit 3"},
        {"PINE bit 7", [](auto& c) { return c.RegisterBit(RegisterRow(3, 2), 7); }, "PINE, бит 7",
         "PINE, bit 7"},
        {"DAC mode list", [](auto& c) { return c.cmbDAC; }, "Режим работы ЦАП", "DAC mode"},
        // On Linux a list's label comes from its caption's name.
        {"DAC mode caption", [](auto& c) { return c.Label38; }, "Режим работы ЦАП", "DAC mode"},
        {"DAC minimum code", [](auto& c) { return c.EditDACMin_Hex; }, "Минимум ЦАП, код",
         "DAC minimum, code"},
        {"status memo", [](auto& c) { return c.memoConnection; }, "Состояние связи",
         "Connection status"},
    };
    // Tests start in Russian, so English comes first to force a real change, and Russian second to
    // check the way back. Names set just once would fail one of the passes.
    for (const Language language : {Language::English, Language::Russian}) {
        UseLanguage(language);
        // Must follow UseLanguage, as it puts the names into the language then in force.
        TranslateMainWindow(controls);
        for (const Row& row : rows) {
            // All rows are checked by the same statement, so the trace tells which one failed.
            SCOPED_TRACE(row.row);
            EXPECT_EQ(row.control(controls)->accessibleName(),
                      language == Language::English ? row.english : row.russian);
        }
    }
    // Checked after both translations, which must leave each caption paired with its list.
    EXPECT_EQ(controls.Label38->buddy(), controls.cmbDAC);
    EXPECT_EQ(controls.Label10->buddy(), controls.cmbVREF);
    EXPECT_EQ(controls.Label1->buddy(), controls.cmbCOMPorts);
}

TEST_F(MainWindowNamesTest, RegisterValuesAreSaidWithTheirRegister) {
    controls.RegisterValueLabels[RegisterRow(1, 1)]->setText(QStringLiteral("0x3F"));
    // Called after setText, because the name is made from the text the label shows at that moment.
    NameRegisterValues(controls);
    EXPECT_EQ(controls.RegisterValueLabels[RegisterRow(1, 1)]->accessibleName(),
              QStringLiteral("DDRC = 0x3F"));
    // A row this test never set is named as well, with the value it was built with.
    EXPECT_EQ(controls.RegisterValueLabels[RegisterRow(0, 0)]->accessibleName(),
              QStringLiteral("PORTB = 0x00"));
}

// The chart follows a change of language by itself, as the program's windows do.
TEST_F(AccessibleNamesTest, TheChartSaysItsNewestReadingInTheLanguageInForce) {
    // Declared before the chart, which goes on reading it, so that it is destroyed after the
    // chart.
    AdcHistory history;
    AdcChartWindow chart(history);
    // With no reading yet the description is a sentence of its own, not a list of empty values.
    EXPECT_EQ(chart.Plot->accessibleDescription(), QStringLiteral("Показаний пока нет"));

    AdcReading reading;
    reading.taken = std::chrono::steady_clock::now();
    reading.reference = 5.0F;
    // The values test the rounding to two decimals: 3.3 must be said as 3,30, and 0.01 must not
    // turn into zero.
    reading.volts = {0.0F, 1.25F, 2.5F, 5.0F, 0.01F, 3.3F, 4.99F, 1.1F};
    history.Add(reading);
    // The chart is told of the new reading explicitly. Processing events then lets work it has put
    // off run before the check.
    chart.HistoryChanged();
    QApplication::processEvents();
    EXPECT_EQ(chart.Plot->accessibleDescription(),
              QStringLiteral("Последние показания: ADC0 0,00 V, ADC1 1,25 V, ADC2 2,50 V, "
                             "ADC3 5,00 V, ADC4 0,01 V, ADC5 3,30 V, ADC6 4,99 V, ADC7 1,10 V"));
    EXPECT_EQ(chart.ChannelBoxes[3]->accessibleName(), QStringLiteral("ADC3 на графике"));

    UseLanguage(Language::English);
    // Nothing is called on the chart here: it has to notice the change through the event loop,
    // hence the wait. Once the plot's name has changed, the other texts are expected to have
    // changed with it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return chart.Plot->accessibleName() == QStringLiteral("ADC readings"); },
        testing::kWaitLimitMs));
    // The same reading is said again with no new one added. Only the words change; the numbers
    // keep their decimal comma in English too.
    EXPECT_EQ(chart.Plot->accessibleDescription(),
              QStringLiteral("Latest readings: ADC0 0,00 V, ADC1 1,25 V, ADC2 2,50 V, "
                             "ADC3 5,00 V, ADC4 0,01 V, ADC5 3,30 V, ADC6 4,99 V, ADC7 1,10 V"));
    EXPECT_EQ(chart.ChannelBoxes[3]->accessibleName(), QStringLiteral("ADC3 on the chart"));
    EXPECT_EQ(chart.SpanCaption->accessibleName(), QStringLiteral("Chart span"));
    EXPECT_EQ(chart.SpanCaption->buddy(), chart.SpanList);
}

}  // namespace
}  // namespace kelvo
