// The port register panel in the real window against a scripted board: the bits and values
// it shows, the write and read-back of a click, and the flag that keeps a refresh from
// writing back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <vector>

#include "panel_test_support.h"
#include "qstring_printer.h"
#include "table_rows.h"
#include "text_formats.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;
using testing::Bytes;
using testing::kBoardRegisters;
using testing::RegisterReply;
using testing::ToBytes;

const Bytes kRegisterRead = ToBytes("PR");

// The write command carries the registers in the same layout as the reply to a read, so
// RegisterReply builds both.
Bytes RegisterWrite(const RegisterImage& image) {
    Bytes bytes = ToBytes("PW");
    const Bytes registers = RegisterReply(image);
    bytes.insert(bytes.end(), registers.begin(), registers.end());
    return bytes;
}

// Reads the panel back through its widgets, so that a test can compare what is shown with a whole
// register image. The helpers use the window and need Start first.
class PortsPanelTest : public testing::PanelTest {
  protected:
    // What the panel shows, read back from its boxes.
    RegisterImage Shown() const {
        RegisterImage image;
        for (int row = 0; row < kRegisterRows; ++row) {
            RowBits bits{};
            for (int column = 0; column < kBitsPerRegister; ++column) {
                // Column 0 is the leftmost box and holds bit 7, so a box's bit is 7 - column.
                bits[column] = window->RegisterBitBoxes[row][column]->isChecked();
            }
            SetRowRegister(image, row, RegisterOfBits(bits));
        }
        return image;
    }
    QStringList Labels() const {
        QStringList texts;
        for (const QLabel* label : window->RegisterValueLabels) texts << label->text();
        return texts;
    }
    static QStringList LabelsOf(const RegisterImage& image) {
        QStringList texts;
        for (int row = 0; row < kRegisterRows; ++row)
            texts << RegisterText(RowRegister(image, row));
        return texts;
    }
    // Counts the click events of all 96 boxes from now on.
    void CountClicks() {
        for (const auto& row : window->RegisterBitBoxes) {
            for (QCheckBox* box : row) {
                // toggled fires on any change of state, by a user or by the program, and stays
                // silent when a box is set to the state it already has. That makes it count the
                // changes a refresh makes. The count is never reset, and a second call would count
                // each change twice.
                QObject::connect(box, &QCheckBox::toggled, [this] { ++clicks; });
            }
        }
    }

    int clicks = 0;
};

TEST_F(PortsPanelTest, ShowsEveryRegisterAsBitsWithBit7LeftmostAndInHexadecimal) {
    Start();
    EXPECT_EQ(Shown(), kBoardRegisters);
    EXPECT_EQ(Labels(), LabelsOf(kBoardRegisters));
    // PORTB 0xA5: boxes 1, 3, 6 and 8 from the left.
    std::vector<bool> portb;
    for (const QCheckBox* box : window->RegisterBitBoxes[0]) portb.push_back(box->isChecked());
    // 0xA5 is 1010 0101, read from bit 7 down.
    EXPECT_EQ(portb, (std::vector<bool>{true, false, true, false, false, true, false, true}));
    EXPECT_EQ(window->RegisterValueLabels[0]->text(), "0xA5");
    EXPECT_FALSE(window->Updating);
}

TEST_F(PortsPanelTest, ARefreshWritesNothingBackHoweverManyBitsChange) {
    Start();
    CountClicks();
    // The standing reply equals what Start has already shown, so no box changes state.
    window->UpdatePorts();
    EXPECT_EQ(clicks, 0) << "nothing changed, nothing clicked";
    EXPECT_EQ(Written(), std::vector<Bytes>{kRegisterRead});

    journal.Clear();
    RegisterImage changed = kBoardRegisters;
    changed.port[0] = 0x5A;  // eight bits
    changed.pin[3] = 0xF0;   // one bit
    // Scripted for this read, ahead of the fixture's standing reply, which still holds the old
    // registers.
    board.Peer().Expect(kRegisterRead, RegisterReply(changed));
    window->UpdatePorts();
    EXPECT_EQ(clicks, 9) << "one click event per changed box";
    // A write-back would appear here as a further entry starting with PW.
    EXPECT_EQ(Written(), std::vector<Bytes>{kRegisterRead}) << "each of them ignored";
    EXPECT_EQ(Shown(), changed);
    EXPECT_EQ(Labels(), LabelsOf(changed));
    // The flag must be down again after a refresh, or later clicks would be ignored as well.
    EXPECT_FALSE(window->Updating);
}

// One click on the box at row and column, and the full image the board should then receive. Rows
// go port by port, PORT, DDR and PIN of each: row 0 is PORTB, 3 PORTC, 4 DDRC and 11 PINE.
struct ClickRow {
    const char* name;
    int row;
    int column;
    RegisterImage written;
};

// The board's usual registers with one row replaced, since a click sends all twelve and the other
// eleven must go out unchanged.
RegisterImage WithRegister(int row, std::uint8_t value) {
    RegisterImage image = kBoardRegisters;
    SetRowRegister(image, row, value);
    return image;
}

class BitClickTest : public PortsPanelTest, public ::testing::WithParamInterface<ClickRow> {};

// The board here keeps what it is written; the panel then shows the new value.
TEST_P(BitClickTest, WritesAllTwelveRegistersThenReadsThemBack) {
    const ClickRow& row = GetParam();
    Start();
    // Both exchanges are scripted before the click, because its handler writes and reads back
    // before click() returns.
    board.Peer().Expect(RegisterWrite(row.written));
    board.Peer().Expect(kRegisterRead, RegisterReply(row.written));

    window->RegisterBitBoxes[row.row][row.column]->click();

    // The write and the read-back each open the port anew, hence two entries.
    EXPECT_EQ(Written(), (std::vector<Bytes>{RegisterWrite(row.written), kRegisterRead}));
    EXPECT_EQ(Shown(), row.written);
    EXPECT_EQ(Labels(), LabelsOf(row.written));
    EXPECT_EQ(board.Peer().ExpectationsLeft(), 0u);
}

// Worked from kBoardRegisters: PORTB 0xA5 with bit 6 set is 0xE5 and with bit 0 cleared 0xA4; DDRC
// 0x00 with bit 7 set is 0x80; PINE 0xF1 with bit 0 cleared is 0xF0.
INSTANTIATE_TEST_SUITE_P(Bits, BitClickTest,
                         ::testing::Values(ClickRow{"portb_bit_6_on", 0, 1, WithRegister(0, 0xE5)},
                                           ClickRow{"portb_bit_0_off", 0, 7, WithRegister(0, 0xA4)},
                                           ClickRow{"ddrc_bit_7_on", 4, 0, WithRegister(4, 0x80)},
                                           ClickRow{"pine_bit_0_off_pin_rows_included", 11, 7,
                                                    WithRegister(11, 0xF0)}),
                         RowName<ClickRow>);

TEST_F(PortsPanelTest, ABitTheBoardDoesNotKeepSpringsBack) {
    Start();
    QCheckBox& box = *window->RegisterBitBoxes[0][1];
    box.click();
    // The write carries the new bit, but nothing is scripted for the read-back, so the standing
    // reply returns PORTB as 0xA5 and the refresh clears the box.
    EXPECT_EQ(Written(), (std::vector<Bytes>{RegisterWrite(WithRegister(0, 0xE5)), kRegisterRead}));
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(window->RegisterValueLabels[0]->text(), "0xA5");
}

TEST_F(PortsPanelTest, AClickWithoutABoardKeepsTheBoxToggledAndTheNextClickWorks) {
    Start();
    // Unlinked only after Start, so the panel already shows the board's registers when the port
    // goes away.
    home.UnlinkPort(3);
    QCheckBox& box = *window->RegisterBitBoxes[3][3];  // PORTC bit 4
    box.click();
    EXPECT_TRUE(box.isChecked());
    // The labels follow what is read from the board, not the boxes, so a failed read-back leaves
    // them as they were.
    EXPECT_EQ(Labels(), LabelsOf(kBoardRegisters));
    EXPECT_FALSE(window->Updating);
    ASSERT_EQ(journal.Openings().size(), 2u) << "the write, then the read-back, both failing";
    EXPECT_FALSE(journal.Openings()[0].opened);

    home.LinkPort(3, board.DevicePath());
    journal.Clear();
    window->RegisterBitBoxes[3][0]->click();  // PORTC bit 7
    // The write is built from the boxes as they stand, so it includes the bit left over from the
    // failed click: 0x0F with bit 4 and bit 7 set is 0x9F.
    EXPECT_EQ(Written(), (std::vector<Bytes>{RegisterWrite(WithRegister(3, 0x9F)), kRegisterRead}));
    EXPECT_EQ(Shown(), kBoardRegisters) << "the board kept neither bit";
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace kelvo
