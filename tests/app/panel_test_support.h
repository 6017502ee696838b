#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <memory>
#include <vector>

#include "board.h"
#include "main_window.h"
#include "register_image.h"
#include "scripted_peer.h"
#include "serial_journal.h"
#include "window_test_support.h"

class QComboBox;

namespace kelvo::testing {

// The board's replies to the ADC and register requests.
Bytes AdcReply(const AdcValues& codes);
Bytes RegisterReply(const RegisterImage& image);

// What the board answers unless a test scripts otherwise: codes 0, 512 and 1023 on the first
// channels, one above 0xFFF on the last; PORTB 0xA5.
inline constexpr AdcValues kBoardCodes{0, 512, 1023, 0x100, 0x2AB, 0x3FE, 0x155, 0x1000};
inline const RegisterImage kBoardRegisters{
    {0xA5, 0x0F, 0x00, 0xF0}, {0xC0, 0x00, 0x02, 0x02}, {0xA5, 0x0F, 0x80, 0xF1}};

// The number of a voltage field ("2,50 V"), whatever the decimal separator.
double Volts(const QLineEdit& field);

// Picks an item of a drop-down list as the user does, which runs its change handler.
void Choose(QComboBox& list, int index);

// The main window against a scripted board on COM3 that answers the presence, identity,
// crystal, ADC and register requests and takes every other command silently. The polling
// timer is stopped once the window is built, so that only the handlers a test runs talk to
// the board, and the journal starts empty.
class PanelTest : public ::testing::Test {
  protected:
    PanelTest();

    void Start();

    // The bytes written in each opening since the journal was cleared, one entry an opening.
    std::vector<Bytes> Written() const;

    // Replaces the text of a field as the user does: select all, then type.
    static void Type(QLineEdit& field, const QString& text);

    ProgramHome home;
    SerialJournal journal;
    MessageBoxWatcher boxes;
    AnsweringBoard board;
    std::unique_ptr<TfrmMain> window;
};

}  // namespace kelvo::testing
