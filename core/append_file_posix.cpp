/*
 * Writes the growing file through a descriptor opened with O_APPEND. size_ counts the bytes of
 * whole appends only, and a failed Append cuts the file back to that length. ErrorOf turns an
 * errno into a FileProblem with the system's words, for Create, Append and Sync alike. Sync also
 * compares the file now found at the path with the one that the constructor recorded in made_.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "append_file.h"

namespace kelvo {
namespace {

FileError ErrorOf(int number) {
    FileProblem problem = FileProblem::Other;
    switch (number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            problem = FileProblem::NoRoom;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            problem = FileProblem::NoPermission;
            break;
        case EIO:
        case ENODEV:
        case ENXIO:
        case ESTALE:
            problem = FileProblem::DeviceGone;
            break;
        default:
            break;
    }
    return {problem, std::strerror(number)};
}

class PosixAppendFile final : public AppendFile {
  public:
    PosixAppendFile(int descriptor, std::string path)
        : descriptor_(descriptor), path_(std::move(path)) {
        fstat(descriptor_, &made_);
    }
    ~PosixAppendFile() override { close(descriptor_); }
    PosixAppendFile(const PosixAppendFile&) = delete;
    PosixAppendFile& operator=(const PosixAppendFile&) = delete;

    FileError Append(std::string_view bytes) override {
        ssize_t written = -1;
        // A call interrupted before it wrote a byte gives -1 and EINTR, so the repeat cannot
        // double any bytes.
        do {
            written = write(descriptor_, bytes.data(), bytes.size());
        } while (written < 0 && errno == EINTR);
        if (written == static_cast<ssize_t>(bytes.size())) {
            size_ += bytes.size();
            return {};
        }
        // A short write reports no error itself; the next write would say why (it cannot
        // take another byte: the size limit, a full disk).
        const FileError error = written < 0 ? ErrorOf(errno) : WhyShort();
        // The error is taken before this, since ftruncate may set errno anew. O_APPEND puts the
        // next write at the new end without a seek.
        static_cast<void>(CutBack());
        return error;
    }

    FileError Sync() override {
        if (fdatasync(descriptor_) != 0) return ErrorOf(errno);
        struct stat now {};
        if (fstat(descriptor_, &now) != 0) return ErrorOf(errno);
        struct stat named {};
        // The descriptor goes on working after its name is gone, so the writes alone would not
        // tell. No links left means deleted; another inode or device at the path means the file
        // was renamed away or replaced.
        if (now.st_nlink == 0 || stat(path_.c_str(), &named) != 0 || named.st_ino != made_.st_ino ||
            named.st_dev != made_.st_dev) {
            return {FileProblem::Removed, std::strerror(ENOENT)};
        }
        return {};
    }

  private:
    // Back to the end of the last whole append, a probe of WhyShort's included. Should that
    // fail too, the reader still finds every append before the cut one whole.
    bool CutBack() { return ftruncate(descriptor_, static_cast<off_t>(size_)) == 0; }

    FileError WhyShort() {
        const char probe = '\n';
        if (write(descriptor_, &probe, 1) < 0) return ErrorOf(errno);
        // The probe went in after all, so no errno explains the short write; it counts as NoRoom.
        return ErrorOf(ENOSPC);
    }

    int descriptor_;
    std::string path_;
    struct stat made_ {};
    std::size_t size_ = 0;
};

}  // namespace

std::unique_ptr<AppendFile> AppendFile::Create(const std::string& path, FileError& error) {
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = ErrorOf(errno);
        return nullptr;
    }
    error = {};
    return std::make_unique<PosixAppendFile>(descriptor, path);
}

}  // namespace kelvo
