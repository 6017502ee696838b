#include <windows.h>

#include <string_view>

#include "port_names.h"
#include "serial_platform.h"
#include "wide_text.h"

namespace kelvo {
namespace {

HANDLE Handle(NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// 19200 8N1; every other field (flow control, handshake lines, special characters) goes back
// as the port reported it.
void ConfigureLine(HANDLE port) {
    DCB line{};
    line.DCBlength = sizeof line;
    GetCommState(port, &line);
    line.BaudRate = CBR_19200;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    SetCommState(port, &line);
}

// A one-byte read gives up after 1 + 100 ms; a write of n bytes after 10 * n + 100 ms.
void SetTimeouts(HANDLE port) {
    COMMTIMEOUTS timeouts{};
    GetCommTimeouts(port, &timeouts);
    timeouts.ReadIntervalTimeout = 1;
    timeouts.ReadTotalTimeoutMultiplier = 1;
    timeouts.ReadTotalTimeoutConstant = 100;
    timeouts.WriteTotalTimeoutMultiplier = 10;
    timeouts.WriteTotalTimeoutConstant = 100;
    SetCommTimeouts(port, &timeouts);
}

// Windows' message for an error code, in UTF-8 and without the line end it comes with.
std::string SystemWords(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : "";
    LocalFree(text);
    while (!words.empty() &&
           std::string_view("\r\n .").find(words.back()) != std::string_view::npos) {
        words.pop_back();
    }
    return "error " + std::to_string(code) + (words.empty() ? "" : ": " + words);
}

// A port that another program holds answers access denied: Windows opens ports exclusively.
OpenFailure FailureFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return {OpenFault::kMissing, ""};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return {OpenFault::kBusy, ""};
        default:
            return {OpenFault::kOther, SystemWords(error)};
    }
}

// The time limits that ComPort passes are those of the COMMTIMEOUTS set at opening, which
// govern every ReadFile and WriteFile here; the limits themselves go unused.
class Win32SerialPlatform final : public SerialPlatform {
  public:
    OpenedDevice Open(std::string_view port_name) override {
        const std::string device = DeviceNameForPort(port_name);
        SetLastError(0);
        const HANDLE port =
            CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const NativeHandle handle = reinterpret_cast<NativeHandle>(port);
        // Any code counts as failure, even with a handle; the caller releases that handle.
        if (const DWORD error = GetLastError(); error != 0) {
            return {handle, false, FailureFor(error)};
        }
        // A name that is not a port can name a file: it must never receive board commands.
        if (GetFileType(port) != FILE_TYPE_CHAR) {
            CloseHandle(port);
            return {kInvalidHandle, false, {OpenFault::kNotSerial, ""}};
        }
        ConfigureLine(port);
        SetTimeouts(port);
        return {handle, true, {}};
    }

    bool Close(NativeHandle handle) override {
        // INVALID_HANDLE_VALUE is also the process's own pseudo-handle: never hand it on.
        if (handle == kInvalidHandle) return false;
        return CloseHandle(Handle(handle)) != 0;
    }

    // One WriteFile. A write that the time-out cut short reports false, as on POSIX.
    bool Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
               std::chrono::milliseconds) override {
        if (handle == kInvalidHandle) return false;
        DWORD written = 0;
        const BOOL done = WriteFile(Handle(handle), bytes.data(), static_cast<DWORD>(bytes.size()),
                                    &written, nullptr);
        return done != 0 && written == bytes.size();
    }

    // One ReadFile of one byte; only the count tells, so a failed call is a time-out.
    bool ReadOne(NativeHandle handle, std::uint8_t& byte, std::chrono::milliseconds) override {
        if (handle == kInvalidHandle) return false;
        DWORD got = 0;
        ReadFile(Handle(handle), &byte, 1, &got, nullptr);
        return got == 1;
    }

    // A removed device fails every call on its handle; a silent one still reports its state.
    bool Gone(NativeHandle handle) override {
        if (handle == kInvalidHandle) return false;
        DWORD errors = 0;
        COMSTAT state{};
        return ClearCommError(Handle(handle), &errors, &state) == 0;
    }
};

}  // namespace

SerialPlatform& NativeSerialPlatform() {
    static Win32SerialPlatform platform;
    return platform;
}

}  // namespace kelvo
