#pragma once

#include <functional>

#include "language.h"

class QMenu;

namespace kelvo {

// Adds the "Язык / Language" submenu that the windows' context menus carry: "Как в системе /
// As the system", "Русский" and "English", the choice in force checked. The names stay as they
// are in every language, so that a user who does not read the language in force finds them.
// Choosing one hands it to the chooser.
void AddLanguageMenu(QMenu& menu);

using LanguageChooser = std::function<void(LanguageChoice)>;

// Sets what the submenus do with a choice: the program puts it in force and saves it.
void SetLanguageChooser(LanguageChooser chooser);

}  // namespace kelvo
