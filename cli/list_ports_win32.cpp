/*
 * Tries COM1 to COM8 in turn and reports on them twice, as lines of text and as a JSON array. A
 * bare open sorts the port into a state by its Windows error code and closes it again. Only a
 * "free" port is then opened a second time, through the serial layer, to ask for an identity. Text
 * and JSON are both built from the same state, so they agree.
 */
#include <windows.h>

#include <string_view>

#include "board.h"
#include "list_ports.h"
#include "port_names.h"
#include "wide_text.h"

namespace kelvo::cli {
namespace {

// What Windows says about one of COM1..COM8 when the program opens it.
struct PortState {
    std::string key;     // "missing", "not-serial", "busy", "free" or "failed"
    std::string detail;  // "failed": Windows' own words
    std::string identity;
    bool board = false;
};

// Windows' message for an error code, in UTF-8 and without the line end it comes with.
std::string SystemMessage(DWORD code) {
    // FormatMessageW allocates the buffer itself, hence the cast of the pointer's address and the
    // LocalFree below. On failure the pointer stays null, which LocalFree accepts, and just the
    // number is reported.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : "";
    LocalFree(text);
    // "Access is denied.\r\n" loses its line end and full stop, so the words can go into a longer
    // line.
    while (!words.empty() &&
           std::string_view("\r\n .").find(words.back()) != std::string_view::npos) {
        words.pop_back();
    }
    return "error " + std::to_string(code) + (words.empty() ? "" : ": " + words);
}

// Opens the port as the program does, sending nothing, and closes it again.
PortState Probe(const std::string& name) {
    // The state is chosen by the error code and not by the handle, so a code left by an earlier
    // call must not survive a successful open.
    SetLastError(0);
    const HANDLE handle =
        CreateFileA(DeviceNameForPort(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // Read before GetFileType and CloseHandle, which can set an error code of their own.
    const DWORD error = GetLastError();
    // The serial layer never takes what is no character device for a port.
    const bool serial = handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    switch (error) {
        case ERROR_SUCCESS:
            return {serial ? "free" : "not-serial", "", "", false};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return {"missing", "", "", false};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return {"busy", "", "", false};
        default:
            return {"failed", SystemMessage(error), "", false};
    }
}

std::string StateText(const PortState& state) {
    if (state.key == "missing") return "missing: Windows has no such port";
    if (state.key == "not-serial") return "not a serial device: never opened";
    if (state.key == "busy") return "busy or access denied: another program has it open";
    if (state.key == "failed") return "does not open: " + state.detail;
    if (state.board) return "free, board answers: " + state.identity;
    if (state.identity.empty()) return "free, no board answers";
    return "free, answers \"" + state.identity + "\", which is no KelvoM board";
}

}  // namespace

Outcome ListPorts() {
    Outcome outcome;
    nlohmann::json ports = nlohmann::json::array();
    for (int number = 1; number <= 8; ++number) {
        const std::string name = "COM" + std::to_string(number);
        PortState state = Probe(name);
        // Probe has closed its handle by now, so this open does not collide with it. If the open
        // fails, identity and board keep their defaults.
        if (state.key == "free") {
            ComPort port;
            if (OpenComPort(port, name)) state.identity = BoardGetId(port);
            CloseComPort(port);
            state.board = IsKelvoIdentity(state.identity);
        }
        outcome.text += name + "  " + StateText(state) + "\n";
        nlohmann::json json = nlohmann::json::object();
        json["name"] = name;
        json["device"] = DeviceNameForPort(name);
        json["state"] = state.key;
        if (state.key == "failed") json["detail"] = state.detail;
        json["board"] = state.board;
        // No answer becomes null in JSON, not an empty string.
        json["identity"] =
            state.identity.empty() ? nlohmann::json() : nlohmann::json(state.identity);
        ports.push_back(json);
    }
    outcome.json["ports"] = ports;
    return outcome;
}

}  // namespace kelvo::cli
