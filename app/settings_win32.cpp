#include "settings.h"
#include "settings_store.h"

#include <windows.h>

#include <QString>
#include <string>
#include <vector>

namespace kelvo {
namespace {

constexpr wchar_t kKeyPath[] = L"Software\\_KV-Tools\\KelvoM";

// The program's key below HKEY_CURRENT_USER, created when missing; null when it cannot be had.
// QSettings is not used here: it would take a REG_BINARY value for text and fall back to
// HKEY_LOCAL_MACHINE.
class Key {
  public:
    explicit Key(REGSAM access) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            access, nullptr, &handle_, nullptr) != ERROR_SUCCESS) {
            handle_ = nullptr;
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (handle_ != nullptr) RegCloseKey(handle_);
    }

    HKEY Handle() const { return handle_; }

  private:
    HKEY handle_ = nullptr;
};

// The value's name as the registry takes it.
const wchar_t* ValueName(const QString& name) {
    return reinterpret_cast<const wchar_t*>(name.utf16());
}

}  // namespace

QString ReadSettingText(const QString& name) {
    const Key key(KEY_READ);
    if (key.Handle() == nullptr) return {};
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.Handle(), ValueName(name), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0) {
        return {};
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        throw SettingsError(SettingsMessage("Invalid data type", name));
    }
    // Room for a terminating NUL that the stored data may lack.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = size;
    if (RegQueryValueExW(key.Handle(), ValueName(name), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data.data()), &read) != ERROR_SUCCESS) {
        return {};
    }
    return QString::fromWCharArray(data.data());
}

void WriteSettingText(const QString& name, const QString& value) {
    const Key key(KEY_WRITE);
    const std::wstring text = value.toStdWString();
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (key.Handle() == nullptr ||
        RegSetValueExW(key.Handle(), ValueName(name), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()), size) != ERROR_SUCCESS) {
        throw SettingsError(SettingsMessage("Failed to set data", name));
    }
}

}  // namespace kelvo
