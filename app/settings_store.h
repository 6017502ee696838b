#pragma once

#include <QString>
#include <string>

namespace kelvo {

// The system's own store of the saved settings (settings.h), one file per system.

// The text saved under the name, cut at a NUL character; empty when nothing is saved or the
// store cannot be read. Raises SettingsError with SettingsMessage("Invalid data type", name)
// when the saved value is not a text.
QString ReadSettingText(const QString& name);

// Saves the text under the name. Raises SettingsError with SettingsMessage("Failed to set
// data", name) when it could not be written.
void WriteSettingText(const QString& name, const QString& text);

// The message of a failure with a value: "Invalid data type for 'Port'".
std::string SettingsMessage(const char* what, const QString& name);

}  // namespace kelvo
