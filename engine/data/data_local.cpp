/*
 * Reads whole files and replaces files atomically through POSIX descriptors. A write goes to a
 * temporary file beside the target, which is flushed, closed and renamed over it before the folder
 * is flushed. Failures come back as text for the caller to report, and an empty text means
 * success.
 */
#include "engine/data/data_local.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::data_internal {

namespace {

// Reads errno, so it must run straight after the failing call, before another one can change it.
std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Closes on every path out of a function, including the early error returns.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same number twice, perhaps after another open had reused it.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // close() can report a delayed write error, so a writer must look at its result.
    bool Close() {
        // The number is forgotten even if close() fails, so the destructor cannot close it again.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    // write() may take only part: if 4 of 10 bytes go out, the next round sends the other 6. Empty
    // input succeeds without a write.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Unique among writers of this process (the counter) and of other processes (the pid). The dot
// keeps a temporary left behind by a crash out of plain listings.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
    // For "a.json", the first write of process 42 uses ".a.json.tmp-42-1".
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + ".tmp-" +
                             std::to_string(::getpid()) + "-" + std::to_string(++counter);
    // rename() cannot cross file systems, so the temporary sits in the target's own folder.
    return target.parent_path() / name;
}

// The rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent, which open() would reject; "." is the same folder.
    const std::filesystem::path path = folder.empty() ? "." : folder;
    FileDescriptor dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) {
        ::fsync(dir.Get());
    }
}

} // namespace

ReadResult ReadFile(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        // Missing is not a failure: the result has neither contents nor error. ENOTDIR covers
        // "a/b" where "a" is a file.
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        return {std::nullopt, ErrnoText("cannot open")};
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return {std::nullopt, ErrnoText("cannot inspect")};
    }
    // A folder can be opened read-only, so this test is what rejects it.
    if (!S_ISREG(info.st_mode)) {
        return {std::nullopt, "not a regular file"};
    }
    std::string contents;
    // The size is only a hint; the loop reads to the end even if the file grows meanwhile.
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {std::nullopt, ErrnoText("cannot read")};
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return {std::move(contents), {}};
}

std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                bool ownerOnly) {
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            return "cannot create folder " + folder.string() + ": " + error.message();
        }
    }

    const std::filesystem::path temporary = TemporaryPathFor(target);
    // The umask still trims these bits: 0666 under 022 becomes 0644. The rename carries the mode
    // along, so the target gets it whatever its old mode was.
    const mode_t mode = ownerOnly ? (S_IRUSR | S_IWUSR)
                                  : (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    // O_EXCL makes an existing file or link of that name an error instead of writing into it.
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file.IsOpen()) {
        return ErrnoText("cannot create temporary file");
    }
    // From here on failures are collected, not returned at once, so that the temporary is removed
    // in one place.
    std::string failure;
    if (!WriteAll(file.Get(), bytes)) {
        failure = ErrnoText("cannot write");
    } else if (::fsync(file.Get()) != 0) {
        failure = ErrnoText("cannot flush");
    }
    // Close() runs even after a failure, but its error is kept only when there is no earlier one.
    if (!file.Close() && failure.empty()) {
        failure = ErrnoText("cannot close");
    }
    // Renaming before the flush could leave the target's name on incomplete contents after a
    // crash.
    if (failure.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = ErrnoText("cannot replace the file");
    }
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    SyncFolder(folder);
    return {};
}

} // namespace engine::data_internal
