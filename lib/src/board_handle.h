#pragma once

#include <string>

#include "com_port.h"
#include "kelvo.h"

// A handle of libkelvo: the port, held open from kelvo_open to kelvo_close, and the reference
// its ADC readings are converted under.
struct kelvo_board {
    std::string port_name;
    kelvo::ComPort port;
    kelvo_reference reference = KELVO_REF_AVCC;
    double reference_volts = 5.0;
};

namespace kelvo::lib {

// Opens the port by the handle's name; the status and the thread's words when it does not.
kelvo_status OpenPort(kelvo_board& board);

// Closes the handle's port; the next command opens it again.
void ReleasePort(kelvo_board& board);

// Makes the handle's port ready for a command: a port whose device went away (or that did not
// open last time) is closed and opened again by its name, so that a board that came back is
// found.
kelvo_status ReadyPort(kelvo_board& board);

// KELVO_OK for a KelvoM board's identity; otherwise the words of kelvo-cli for no board, or for
// one that is no KelvoM board.
kelvo_status CheckIdentity(kelvo_board& board, const std::string& identity);

// The board did not answer a command in full, or its port did not take all of a command:
// "COM1: the board stopped answering (ADC)".
// The port is let go, here and after a silent identity request: the rest of a late reply must
// not be read as the answer to the next command, and the next opening discards it.
kelvo_status StoppedAnswering(kelvo_board& board, const char* what);

}  // namespace kelvo::lib
