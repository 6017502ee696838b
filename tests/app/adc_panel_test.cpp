// The ADC panel in the real window against a scripted board: codes and voltages, the three
// references, the supply voltage, the nested refresh a new reference text causes, failed
// reads and texts that do not convert.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <optional>

#include "panel_test_support.h"
#include "qstring_printer.h"
#include "table_rows.h"
#include "typed_input.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;
using testing::AdcReply;
using testing::Bytes;
using testing::Choose;
using testing::ToBytes;

constexpr int kAref = 0;
constexpr int kAvcc = 1;
constexpr int kIntRef = 2;

const Bytes kAdcRead = ToBytes("AR");

Bytes ReferenceCommand(int index) {
    return {'A', 'F', static_cast<std::uint8_t>(index)};
}

class AdcPanelTest : public testing::PanelTest {
  protected:
    QStringList Codes() const {
        QStringList texts;
        for (const QLineEdit* field : window->AdcCodeFields) texts << field->text();
        return texts;
    }
    QStringList Voltages() const {
        QStringList texts;
        for (const QLineEdit* field : window->AdcVoltageFields) texts << field->text();
        return texts;
    }
    // The voltage of the channel that reads 1023, full scale.
    QString FullScale() const { return window->AdcVoltageFields[2]->text(); }
};

TEST_F(AdcPanelTest, StartUpShowsEveryChannelAsCodeAndVoltage) {
    Start();
    EXPECT_EQ(Codes(), (QStringList{"0x000", "0x200", "0x3FF", "0x100", "0x2AB", "0x3FE", "0x155",
                                    "0x1000"}));
    EXPECT_EQ(Voltages(), (QStringList{"0,00 V", "2,50 V", "5,00 V", "1,25 V", "3,34 V", "5,00 V",
                                       "1,67 V", "20,02 V"}));
    EXPECT_EQ(window->EditVREF->text(), "5");
    EXPECT_FALSE(window->EditVREF->isEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
}

struct ReferenceRow {
    const char* name;
    int from;                                // the reference chosen first
    std::optional<QString> typed_reference;  // typed while there, when the field takes it
    QString supply;
    int to;
    QString reference_text;
    bool reference_enabled;
    QString full_scale;
    std::vector<Bytes> written;
};

class ReferenceModeTest : public AdcPanelTest,
                          public ::testing::WithParamInterface<ReferenceRow> {};

// The panel is refreshed first, with a second, nested refresh when the reference text changes;
// then the board gets the new reference.
TEST_P(ReferenceModeTest, ChoosingAReferenceRefreshesThePanelThenSendsIt) {
    const ReferenceRow& row = GetParam();
    Start();
    window->EditVCC->setText(row.supply);
    Choose(*window->cmbVREF, row.from);
    if (row.typed_reference) Type(*window->EditVREF, *row.typed_reference);
    journal.Clear();

    Choose(*window->cmbVREF, row.to);

    EXPECT_EQ(window->EditVREF->text(), row.reference_text);
    EXPECT_EQ(window->EditVREF->isEnabled(), row.reference_enabled);
    EXPECT_EQ(FullScale(), row.full_scale);
    EXPECT_EQ(Written(), row.written);
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ReferenceModeTest,
    ::testing::Values(ReferenceRow{"avcc_follows_the_supply_and_disables_the_field",
                                   kAref,
                                   "3",
                                   "4",
                                   kAvcc,
                                   "4",
                                   false,
                                   "4,00 V",
                                   {kAdcRead, kAdcRead, ReferenceCommand(kAvcc)}},
                      ReferenceRow{"intref_rewrites_2_56",
                                   kAref,
                                   "3",
                                   "5",
                                   kIntRef,
                                   "2,56",
                                   true,
                                   "2,56 V",
                                   {kAdcRead, kAdcRead, ReferenceCommand(kIntRef)}},
                      ReferenceRow{"aref_keeps_the_text_and_enables_the_field",
                                   kAvcc,
                                   std::nullopt,
                                   "4",
                                   kAref,
                                   "4",
                                   true,
                                   "4,00 V",
                                   {kAdcRead, ReferenceCommand(kAref)}},
                      ReferenceRow{"aref_keeps_the_users_text",
                                   kAref,
                                   "4.096",
                                   "5",
                                   kAref,
                                   "4,096",
                                   true,
                                   "4,10 V",
                                   {kAdcRead, ReferenceCommand(kAref)}},
                      ReferenceRow{"aref_with_an_empty_field_uses_5",
                                   kAref,
                                   "",
                                   "3",
                                   kAref,
                                   "",
                                   true,
                                   "5,00 V",
                                   {kAdcRead, ReferenceCommand(kAref)}},
                      ReferenceRow{"avcc_with_an_empty_supply_uses_5",
                                   kAref,
                                   "3",
                                   "",
                                   kAvcc,
                                   "",
                                   false,
                                   "5,00 V",
                                   {kAdcRead, kAdcRead, ReferenceCommand(kAvcc)}}),
    RowName<ReferenceRow>);

TEST_F(AdcPanelTest, TypingAnArefVoltageRefreshesAtEachKeyAndFiltersTheKeys) {
    Start();
    Choose(*window->cmbVREF, kAref);
    journal.Clear();
    Type(*window->EditVREF, "a-4 .x0+9e6");
    EXPECT_EQ(window->EditVREF->text(), "4,096");
    EXPECT_EQ(FullScale(), "4,10 V");
    // One refresh for the emptied field and one per character that went in.
    EXPECT_EQ(Written(), std::vector<Bytes>(6, kAdcRead));
}

// A user's edit in the IntRef mode runs a refresh, which writes "2,56" back; that runs one
// more refresh with its own read, which finds the text in place. The outer run's readings are
// shown last.
TEST_F(AdcPanelTest, IntRefPutsBackItsTextWithOneNestedRefresh) {
    Start();
    Choose(*window->cmbVREF, kIntRef);
    journal.Clear();
    board.Peer().Expect(kAdcRead,
                        AdcReply({0x111, 0x111, 0x111, 0x111, 0x111, 0x111, 0x111, 0x111}));
    board.Peer().Expect(kAdcRead,
                        AdcReply({0x222, 0x222, 0x222, 0x222, 0x222, 0x222, 0x222, 0x222}));
    QStringList shown;
    QObject::connect(window->AdcCodeFields[0], &QLineEdit::textChanged,
                     [&](const QString& text) { shown << text; });

    window->EditVREF->end(false);
    QTest::keyClick(window->EditVREF, Qt::Key_7);

    EXPECT_EQ(window->EditVREF->text(), "2,56");
    EXPECT_EQ(Written(), (std::vector<Bytes>{kAdcRead, kAdcRead}));
    EXPECT_EQ(shown, (QStringList{"0x222", "0x111"})) << "the nested run's, then the outer run's";
    EXPECT_EQ(board.Peer().ExpectationsLeft(), 0u);
}

TEST_F(AdcPanelTest, TypingASupplyInAvccRefreshesTheAdcAndTheDacAtOnce) {
    Start();
    journal.Clear();
    Type(*window->EditVCC, "4");
    EXPECT_EQ(window->EditVREF->text(), "4");
    EXPECT_EQ(FullScale(), "4,00 V");
    EXPECT_EQ(window->EditDACMax_Voltage->text(), "4,00 V");
    const std::vector<Bytes> written = Written();
    ASSERT_EQ(written.size(), 6u);
    // The emptied field: the refresh, the nested one for the new reference text, the DAC.
    EXPECT_EQ(written[0], kAdcRead);
    EXPECT_EQ(written[1], kAdcRead);
    EXPECT_EQ(written[2], (Bytes{'V', 0, 'V', 0}));
    // Then "4" likewise.
    EXPECT_EQ((std::vector<Bytes>{written.begin() + 3, written.end()}),
              (std::vector<Bytes>{kAdcRead, kAdcRead, Bytes{'V', 0, 'V', 0}}));
}

struct FailedReadRow {
    const char* name;
    bool port_opens;
};

class FailedReadTest : public AdcPanelTest, public ::testing::WithParamInterface<FailedReadRow> {};

// Choosing a reference while no board answers still sends the choice, but the panel, the
// reference field's text and state included, stays as it was until a read succeeds.
TEST_P(FailedReadTest, LeavesEveryFieldAsItWas) {
    Start();
    const QStringList codes = Codes();
    const QStringList voltages = Voltages();
    testing::AnsweringBoard silent;  // answers no ADC request
    if (GetParam().port_opens) {
        home.LinkPort(3, silent.DevicePath());
    } else {
        home.UnlinkPort(3);
    }

    Choose(*window->cmbVREF, kIntRef);

    EXPECT_EQ(window->EditVREF->text(), "5");
    EXPECT_FALSE(window->EditVREF->isEnabled());
    EXPECT_EQ(Codes(), codes);
    EXPECT_EQ(Voltages(), voltages);
    const auto openings = journal.Openings();
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[1].name, "COM3") << "the reference is still sent";
    if (GetParam().port_opens) {
        EXPECT_EQ(openings[0].written, kAdcRead);
        EXPECT_EQ(openings[1].written, ReferenceCommand(kIntRef));
    }
    EXPECT_TRUE(boxes.Boxes().empty());

    // The board back: the next refresh brings the field in line.
    home.LinkPort(3, board.DevicePath());
    window->UpdateAdc();
    EXPECT_EQ(window->EditVREF->text(), "2,56");
    EXPECT_TRUE(window->EditVREF->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Boards, FailedReadTest,
                         ::testing::Values(FailedReadRow{"port_gone", false},
                                           FailedReadRow{"board_silent", true}),
                         RowName<FailedReadRow>);

TEST_F(AdcPanelTest, AReferenceThatDoesNotConvertStopsTheRefreshWithItsError) {
    Start();
    Choose(*window->cmbVREF, kAref);
    Type(*window->EditVREF, "5,");
    ASSERT_TRUE(boxes.Boxes().empty()) << "\"5,\" is 5";
    const QStringList voltages = Voltages();
    board.Peer().Expect(kAdcRead, AdcReply({1, 1, 1, 1, 1, 1, 1, 1}));

    QTest::keyClick(window->EditVREF, Qt::Key_Comma);

    ASSERT_TRUE(testing::WaitFor([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"'5,,' is not a valid floating point value."});
    EXPECT_EQ(Voltages(), voltages);
    EXPECT_EQ(window->AdcCodeFields[0]->text(), "0x000") << "no field changed";

    // Nor is such a reference sent to the board.
    journal.Clear();
    Choose(*window->cmbVREF, kAref);
    EXPECT_EQ(Written(), std::vector<Bytes>{kAdcRead});
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}

// The supply text is copied into the reference field, whose nested refresh fails on it; the
// error abandons the outer refresh as well, so it is shown once and the DAC is not sent.
TEST_F(AdcPanelTest, ASupplyThatDoesNotConvertInAvccShowsOneErrorPerChange) {
    Start();
    window->EditVCC->end(false);
    QTest::keyClick(window->EditVCC, Qt::Key_Comma);
    ASSERT_TRUE(boxes.Boxes().empty());
    journal.Clear();

    QTest::keyClick(window->EditVCC, Qt::Key_Comma);

    ASSERT_TRUE(testing::WaitFor([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"'5,,' is not a valid floating point value."});
    EXPECT_EQ(window->EditVREF->text(), "5,,");
    EXPECT_EQ(Written(), (std::vector<Bytes>{kAdcRead, kAdcRead})) << "no DAC command";
}

// Runs under a comma locale and under a point locale (see CMakeLists.txt). Under a point
// locale the program's own "2.56" and the typed separator must convert like the comma does
// under a comma locale.
TEST_F(AdcPanelTest, DecimalsFollowTheRegionalSeparator) {
    const QChar separator = RegionalDecimalSeparator();
    const bool comma_locale = qEnvironmentVariable("LC_ALL").startsWith("ru_RU");
    ASSERT_EQ(separator, comma_locale ? u',' : u'.');
    // The text with the regional separator in place of the comma.
    const auto regional = [&](const char* text) { return QString(text).replace(u',', separator); };
    Start();
    ASSERT_EQ(window->AdcVoltageFields[1]->text(), regional("2,50 V"));

    Choose(*window->cmbVREF, kIntRef);
    EXPECT_EQ(window->EditVREF->text(), regional("2,56"));
    EXPECT_EQ(FullScale(), regional("2,56 V"));

    Choose(*window->cmbVREF, kAref);
    Type(*window->EditVREF, "3.3");
    EXPECT_EQ(window->EditVREF->text(), regional("3,3"));
    EXPECT_EQ(FullScale(), regional("3,30 V"));
    Type(*window->EditVREF, "3,3");
    EXPECT_EQ(window->EditVREF->text(), regional("3,3"));

    Type(*window->EditVCC, "4.5");
    EXPECT_EQ(window->EditVCC->text(), regional("4,5"));
    EXPECT_EQ(window->EditDACMax_Voltage->text(), regional("4,50 V"));
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Texts().join("; ").toStdString();
}

}  // namespace
}  // namespace kelvo
