#pragma once

#include <QString>
#include <stdexcept>

namespace kelvo {

// A failure of the saved settings; the message names the value.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The saved settings live in the current user's settings of "_KV-Tools"/"KelvoM": the
// registry key HKEY_CURRENT_USER\Software\_KV-Tools\KelvoM on Windows, the file
// $XDG_CONFIG_HOME/_KV-Tools/KelvoM.conf elsewhere. The values are "Port" and "Language",
// both texts.

// The saved port name, cut at a NUL character; empty when nothing is saved or the settings
// cannot be read. The settings are created, empty, when they do not exist yet. Raises
// "Invalid data type for 'Port'" when the saved value is not a text.
QString ReadPortSetting();

// Saves the port name. Raises "Failed to set data for 'Port'" when it could not be written.
void WritePortSetting(const QString& port_name);

// The saved choice of language: "ru", "en", or empty (or missing) for the system's language.
// Raises "Invalid data type for 'Language'" when the saved value is not a text, and "Failed to
// set data for 'Language'" when it could not be written.
QString ReadLanguageSetting();
void WriteLanguageSetting(const QString& choice);

}  // namespace kelvo
