/*
 * Builds the messages about silent, foreign and interrupted boards as plain strings, without a
 * line end, and leaves it to the callers to note or print them.
 */
#include "board_words.h"

namespace kelvo {

std::string NoBoardWords(const std::string& port, const std::string& identity) {
    return identity.empty() ? port + ": no board answers"
                            : port + ": the answer \"" + identity + "\" is not from a KelvoM board";
}

std::string StoppedAnsweringWords(const std::string& port, const std::string& what) {
    return port + ": the board stopped answering (" + what + ")";
}

std::string NoBoardOnAnyPortWords() {
    return "no board answers on COM1 to COM8";
}

}  // namespace kelvo
