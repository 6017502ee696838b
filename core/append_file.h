#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kelvo {

// Why a file of rows could not be made or written. The window words each in the language in
// force; the system's own text comes with Other.
enum class FileProblem {
    None,
    NoRoom,        // the disk or the quota is full, or the file reached the size allowed
    Removed,       // the file was deleted or renamed away while it was written
    NoPermission,  // the folder or the file may not be written
    DeviceGone,    // the disk went away (a USB stick pulled) or failed
    Other,
};

struct FileError {
    FileProblem problem = FileProblem::None;
    std::string system_text;  // the system's words for it, in English on POSIX

    explicit operator bool() const { return problem != FileProblem::None; }
};

// A file that only grows: each Append hands its bytes to the system in one write at the end
// of the file, so that a reader, or a crash of the program, sees whole appends only. One
// system per file (append_file_posix.cpp, append_file_win32.cpp).
class AppendFile {
  public:
    // Creates the file, replacing one that is there (the caller has asked the user). A null
    // file and the error when it could not be made.
    static std::unique_ptr<AppendFile> Create(const std::string& path, FileError& error);

    virtual ~AppendFile() = default;

    // One write of all the bytes. A write that took fewer is undone: the file is cut back to
    // where it ended before, so that it still ends on a whole append, and it is an error.
    virtual FileError Append(std::string_view bytes) = 0;
    // Hands what was written to the disk itself (fsync), and notices a file that is no longer
    // where it was made.
    virtual FileError Sync() = 0;
};

}  // namespace kelvo
