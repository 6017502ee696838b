/*
 * Ties each saved setting to its value name and leaves storage, and the errors it raises, to
 * ReadSettingText and WriteSettingText.
 */
#include "settings.h"

#include "settings_store.h"

namespace kelvo {
namespace {

// Names as stored: after a change, values saved under the old name are no longer found.
const QString kPortValue = QStringLiteral("Port");
const QString kLanguageValue = QStringLiteral("Language");

}  // namespace

std::string SettingsMessage(const char* what, const QString& name) {
    return std::string(what) + " for '" + name.toStdString() + "'";
}

QString ReadPortSetting() {
    return ReadSettingText(kPortValue);
}

void WritePortSetting(const QString& port_name) {
    WriteSettingText(kPortValue, port_name);
}

QString ReadLanguageSetting() {
    return ReadSettingText(kLanguageValue);
}

void WriteLanguageSetting(const QString& choice) {
    WriteSettingText(kLanguageValue, choice);
}

}  // namespace kelvo
