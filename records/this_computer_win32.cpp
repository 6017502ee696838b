/*
 * Finds the per-user data folder and the computer name on Windows, converting the system's UTF-16
 * text to UTF-8.
 */
#include <windows.h>

#include <string>

#include "db_target.h"

namespace kelvo::records {
namespace {

std::string Utf8(const wchar_t* text, int length) {
    // The first call only measures the bytes needed; the second fills a string of exactly that
    // size.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string Variable(const wchar_t* name) {
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    // Zero means unset or empty; a value that does not fit returns the size it needs instead.
    if (length == 0 || length >= 32768) return "";
    return Utf8(value, static_cast<int>(length));
}

}  // namespace

std::string DataFolder() {
    return Variable(L"LOCALAPPDATA") + "\\_KV-Tools\\KelvoM";
}

std::string HostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &length) || length == 0) return "localhost";
    return Utf8(name, static_cast<int>(length));
}

}  // namespace kelvo::records
