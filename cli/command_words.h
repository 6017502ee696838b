#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli_request.h"

namespace kelvo::cli {

// The words after a command, checked and put into the request. Each returns why the words do
// not fit, or nothing when they do.
using Words = std::vector<std::string>;
std::string ParseLed(const Words& words, Request& request);
std::string ParseDac(const Words& words, Request& request);
std::string ParseRef(const Words& words, Request& request);
std::string ParseAssignments(const Words& words, Request& request);
std::string NoArguments(const Words& words, const std::string& command);

// An AdcReference by its name in any letter case, or by its number.
std::optional<int> ReferenceIndex(const std::string& word);
std::string ReferenceChoices();  // "AREF|AVCC|IntRef"
// "AREF, AVCC or IntRef (2.56 V)": the references with the internal one's voltage.
std::string ReferencesInWords();
std::string DacModeChoices();  // "off|level|sawtooth|triangle|square"

// The names of kDacModeNames and kAdcReferenceNames; "?" for a number out of range.
std::string DacModeName(int mode);
std::string ReferenceName(int reference);

}  // namespace kelvo::cli
