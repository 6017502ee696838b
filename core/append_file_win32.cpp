/*
 * Writes the growing file through a Win32 handle whose file pointer stays at the end of the last
 * whole append. Append moves size_ on only when all bytes were taken; otherwise it sets the
 * pointer and the file's end back to size_. Failures pass through ErrorOf, which sorts the
 * system's code into a FileProblem and adds the text from SystemText.
 */
#include <windows.h>

#include <string>

#include "append_file.h"

namespace kelvo {
namespace {

std::string SystemText(DWORD code) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address in text, hence the
    // cast of a pointer to a pointer. LocalFree below gives it back, and does nothing when text
    // stayed null.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
        nullptr);
    // Code 112 without a message would give "error 112".
    std::string result = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
    return result;
}

FileError ErrorOf(DWORD code) {
    FileProblem problem = FileProblem::Other;
    switch (code) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
            problem = FileProblem::NoRoom;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            problem = FileProblem::NoPermission;
            break;
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_NOT_READY:
        case ERROR_GEN_FAILURE:
        case ERROR_FILE_INVALID:
            problem = FileProblem::DeviceGone;
            break;
        default:
            break;
    }
    return {problem, SystemText(code)};
}

std::wstring Wide(const std::string& utf8) {
    // The first call only measures, the second converts. The size is passed, so no terminator is
    // counted; an empty path gives length 0 and an empty result.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

// Shared for reading only: the file cannot be deleted or renamed while it is written.
class Win32AppendFile final : public AppendFile {
  public:
    explicit Win32AppendFile(HANDLE handle) : handle_(handle) {}
    ~Win32AppendFile() override { CloseHandle(handle_); }
    Win32AppendFile(const Win32AppendFile&) = delete;
    Win32AppendFile& operator=(const Win32AppendFile&) = delete;

    FileError Append(std::string_view bytes) override {
        DWORD written = 0;
        const BOOL done =
            WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        if (done && written == bytes.size()) {
            size_ += bytes.size();
            return {};
        }
        // A short write that still reports success leaves no error code, so it is taken as a full
        // disk. GetLastError has to be read before the calls below, which may replace it.
        const FileError error = ErrorOf(done ? ERROR_DISK_FULL : GetLastError());
        // Back to the end of the last whole append; should that fail, the reader still finds
        // every append before the cut one whole.
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(size_);
        // SetEndOfFile cuts at the file pointer, so the pointer has to move first. That also
        // places the next append, as the handle was not opened for appending.
        if (SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN)) SetEndOfFile(handle_);
        return error;
    }

    // Unlike the POSIX one, this has no check for a removed file: the share mode given in Create
    // rules that out while the handle is open.
    FileError Sync() override {
        if (!FlushFileBuffers(handle_)) return ErrorOf(GetLastError());
        return {};
    }

  private:
    HANDLE handle_;
    std::size_t size_ = 0;
};

}  // namespace

std::unique_ptr<AppendFile> AppendFile::Create(const std::string& path, FileError& error) {
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ErrorOf(GetLastError());
        return nullptr;
    }
    error = {};
    return std::make_unique<Win32AppendFile>(handle);
}

}  // namespace kelvo
