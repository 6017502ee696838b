#pragma once

#include <QString>

#include "language.h"

namespace kelvo {

// Puts a language in force: the program's own translation (none for Russian, the language of
// its source texts) and Qt's translation of its dialogs, context menus and buttons, both built
// into the program. Every widget then receives QEvent::LanguageChange and sets its texts anew.
// Throws std::runtime_error when a built-in translation cannot be loaded.
void UseLanguage(Language language);

// The language in force; Russian until UseLanguage is called.
Language LanguageInUse();

// The choice in force for this run: the saved one, or the language of "--lang" until the user
// chooses in the menu.
LanguageChoice LanguageChoiceInForce();

// Puts a choice in force, and with UseLanguage the language it makes on this system: for
// "as the system", SystemLanguage of the system's user-interface languages.
void PutChoiceInForce(LanguageChoice choice);

}  // namespace kelvo
