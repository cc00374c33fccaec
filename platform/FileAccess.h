#pragma once

#include "platform/Path.h"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

// An open file descriptor, closed with the object.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// How the files of one user of the control are reached. Without folders it
// opens anything: the command line and the desktop viewer. With folders (a
// served page) it opens only what lies beneath one of them: each open starts
// at the folder's own descriptor and the kernel refuses a step out of it, so
// a link swapped in after any look at the path still cannot lead out.
// Paths are matched as ResolvePath matches them ("\" or "/", names without
// regard to case); a path outside the folders is a missing file.
class FileAccess {
public:
    // Reaches every file.
    FileAccess() = default;
    // Reaches only what lies beneath the given folders. A folder that does
    // not exist is left out; with none left, nothing is reached.
    explicit FileAccess(const std::vector<std::string>& roots);
    ~FileAccess();
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

    bool restricted() const { return restricted_; }
    // The folders, links followed; empty when every file is reached.
    const std::vector<std::string>& roots() const { return roots_; }

    // Opens the file read-only with the extra flags given (O_NONBLOCK,
    // O_DIRECTORY ...); O_CLOEXEC and O_NOCTTY always. An empty handle with
    // errno set when it cannot be opened; ENOENT for a path outside.
    FileHandle open(const Path& path, int flags = 0) const;
    // Opens a folder to list it.
    FileHandle openFolder(const Path& path) const;
    // True when the path names something beneath the folders, as an open
    // would find it now; always when every file is reached.
    bool reaches(const Path& path) const;
    // True when the path names a regular file the access reaches.
    bool fileExists(const Path& path) const;

    // The names in an open folder ("." and ".." left out), unsorted; none,
    // with errno set, when it cannot be read.
    static std::optional<std::vector<std::string>> Names(int folder);

private:
    // Opens path beneath the root that holds it; -1 with errno set.
    int openBeneath(const std::string& path, int flags) const;

    bool restricted_ = false;
    std::vector<std::string> roots_;
    std::vector<int> rootFds_; // beside roots_, opened with O_PATH
};

// A path with its links followed, as far as it exists, the rest appended
// (so a file still to be made is judged by its folder); a name that never
// exists when ".." climbs out of a missing folder.
std::string RealPath(const std::string& native);

} // namespace dovrel
