#pragma once

#include <optional>

#include "language.h"

namespace kelvo {

// Puts the language of the start in force: the one of "--lang" for this run, else the saved
// choice, else the system's. A saved choice that cannot be read is shown in an error box, and
// the system's language holds.
void StartInLanguage(const std::optional<Language>& option);

}  // namespace kelvo
