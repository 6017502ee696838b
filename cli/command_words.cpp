/*
 * Checks the words typed after a command and stores them in a Request, and gives out the names
 * that messages and results show. A parser returns the text of the first fault it meets, or an
 * empty string once all its words fit. Fields are filled along the way, so a request is complete
 * only when the returned text is empty. Names of modes and references come from shared tables, and
 * the place of a name in its table is the number that the request carries.
 */
#include "command_words.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "board_vocabulary.h"
#include "register_names.h"
#include "value_text.h"

namespace kelvo::cli {
namespace {

std::string Lower(std::string text) {
    // std::tolower is undefined for a negative char, so each byte goes in as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Index of a name in a list (any letter case), or the number itself when it is in range.
template <std::size_t N>
std::optional<int> Choice(const std::string& word, const std::array<std::string_view, N>& names) {
    // The index found here is stored as the setting's number, so reordering a table changes what a
    // word means.
    for (std::size_t i = 0; i < N; ++i) {
        if (Lower(word) == Lower(std::string(names[i]))) return static_cast<int>(i);
    }
    // Only a single digit counts: with the three reference names "2" gives 2, while "3" is out of
    // range and "02" is too long.
    if (word.size() == 1 && word[0] >= '0' && static_cast<std::size_t>(word[0] - '0') < N) {
        return word[0] - '0';
    }
    return std::nullopt;
}

// The names one after another: "AREF|AVCC|IntRef", or in words "AREF, AVCC or IntRef".
template <std::size_t N>
std::string Listed(const std::array<std::string_view, N>& names, std::string_view between = "|",
                   std::string_view before_last = "|") {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        // The last name gets its own separator, as in "AREF, AVCC or IntRef"; the first gets none.
        if (i > 0) text += i + 1 == N ? before_last : between;
        text += names[i];
    }
    return text;
}

template <std::size_t N>
std::string NameAt(const std::array<std::string_view, N>& names, int index) {
    // The sign is tested before the cast, as a negative index would turn into a huge one.
    return index >= 0 && index < static_cast<int>(N)
               ? std::string(names[static_cast<std::size_t>(index)])
               : "?";
}

}  // namespace

std::optional<int> ReferenceIndex(const std::string& word) {
    return Choice(word, kAdcReferenceNames);
}

std::string ReferenceChoices() {
    return Listed(kAdcReferenceNames);
}

std::string ReferencesInWords() {
    // The internal reference is the last name: its voltage closes the list.
    static_assert(static_cast<std::size_t>(AdcReference::kInternal) + 1 ==
                  kAdcReferenceNames.size());
    return Listed(kAdcReferenceNames, ", ", " or ") + " (" + core::InternalReferenceText(".") +
           " V)";
}

std::string DacModeChoices() {
    return Listed(kDacModeNames);
}

std::string ParseLed(const Words& words, Request& request) {
    if (words.size() != 2) return "led wants a number and a state: led 1|2 on|off";
    if (words[0] != "1" && words[0] != "2") return "led: \"" + words[0] + "\" is not 1 or 2";
    const std::string state = Lower(words[1]);
    if (state != "on" && state != "off") return "led: \"" + words[1] + "\" is not on or off";
    // The word is "1" or "2" by now, so its first character is the whole number. Nothing is stored
    // before both words have passed.
    request.led = words[0][0] - '0';
    request.on = state == "on";
    return "";
}

std::string ParseDac(const Words& words, Request& request) {
    if (words.empty() || words.size() > 3) return "dac wants a mode and up to two levels";
    const auto mode = Choice(words[0], kDacModeNames);
    if (!mode) return "dac: \"" + words[0] + "\" is not a mode (" + Listed(kDacModeNames) + ")";
    request.dac_mode = *mode;
    // Levels may be left out: "dac sawtooth 10" sets the minimum to 10 and leaves the maximum as
    // it was in the request, 255 by default.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto level = ParseByte(words[i]);
        if (!level) return "dac: the level \"" + words[i] + "\" is not 0..255";
        (i == 1 ? request.dac_minimum : request.dac_maximum) = *level;
    }
    return "";
}

std::string ParseRef(const Words& words, Request& request) {
    if (words.size() != 1) return "ref wants one reference: " + Listed(kAdcReferenceNames);
    const auto reference = ReferenceIndex(words[0]);
    if (!reference) {
        return "ref: \"" + words[0] + "\" is not a reference (" + Listed(kAdcReferenceNames) + ")";
    }
    request.reference = *reference;
    return "";
}

std::string ParseAssignments(const Words& words, Request& request) {
    if (words.empty()) return "ports-write wants at least one REGISTER=VALUE, e.g. PORTB=0x40";
    // One flag for each register of the image: PORT, DDR and PIN of the four ports B to E make 12.
    // RegisterIndex has to stay below that.
    std::array<bool, 12> named{};
    for (const std::string& word : words) {
        // The first equals sign splits the word, so "PORTB=1=2" leaves "1=2" as the value to be
        // read.
        const auto equals = word.find('=');
        if (equals == std::string::npos)
            return "ports-write: \"" + word + "\" is not REGISTER=VALUE";
        const auto index = RegisterIndex(word.substr(0, equals));
        if (!index) {
            return "ports-write: \"" + word.substr(0, equals) +
                   "\" is not a register (PORTB..PORTE, DDRB..DDRE, PINB..PINE)";
        }
        const auto value = ParseByte(word.substr(equals + 1));
        if (!value) return "ports-write: \"" + word.substr(equals + 1) + "\" is not 0..255";
        // Repeats are found by index, not by spelling. The value was checked first, so a repeated
        // register with a bad value is reported for the value.
        if (named[static_cast<std::size_t>(*index)]) {
            return "ports-write: " + std::string(kRegisterNames[static_cast<std::size_t>(*index)]) +
                   " is named twice";
        }
        named[static_cast<std::size_t>(*index)] = true;
        // Assignments keep the order in which they were typed.
        request.assignments.push_back({*index, *value});
    }
    return "";
}

std::string NoArguments(const Words& words, const std::string& command) {
    return words.empty() ? "" : command + " takes no arguments";
}

std::string DacModeName(int mode) {
    return NameAt(kDacModeNames, mode);
}

std::string ReferenceName(int reference) {
    return NameAt(kAdcReferenceNames, reference);
}

}  // namespace kelvo::cli
