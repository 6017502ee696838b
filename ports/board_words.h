#pragma once

#include <string>

namespace kelvo {

// What kelvo-cli and libkelvo say when a board does not answer as it should.

// "COM1: no board answers", or for an answer that is no KelvoM board's
// "COM1: the answer "XYZ" is not from a KelvoM board".
std::string NoBoardWords(const std::string& port, const std::string& identity);

// "COM1: the board stopped answering (ADC)".
std::string StoppedAnsweringWords(const std::string& port, const std::string& what);

// "no board answers on COM1 to COM8".
std::string NoBoardOnAnyPortWords();

}  // namespace kelvo
