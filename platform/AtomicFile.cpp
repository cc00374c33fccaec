/*
 * Writes a file through a private temporary in the target's folder and renames it over the target
 * only on commit, after fsync, so readers see the old file or the complete new one. The destructor
 * deletes the temporary when commit never ran.
 */
#include "platform/AtomicFile.h"

#include "platform/Error.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace dovrel {

namespace {

// The temporary must share the target's folder so rename stays on one file system: "a.txt" gives
// ".", "/x" gives "/".
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

AtomicFile::AtomicFile(const Path& path, std::string what) : path_(path), what_(std::move(what)) {
    CheckWriteTarget(path_, what_);
    temp_ = FolderOf(path_.native()) + "/.dovrel-XXXXXX";
    fd_ = ::mkstemp(temp_.data()); // mode 0600
    if (fd_ < 0)
        fail();
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

void AtomicFile::fail() const {
    throw Error("Cannot write " + what_ + " " + path_.shown().str() + ": " + std::strerror(errno));
}

void AtomicFile::writeAt(uint64_t offset, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + done));
        // An interrupted call retries; a short write loops on.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail();
        done += static_cast<size_t>(n);
    }
    // size_ tracks the highest end written, where write appends next.
    size_ = std::max<uint64_t>(size_, offset + bytes.size());
}

void AtomicFile::write(std::string_view bytes) {
    writeAt(size_, bytes);
}

void AtomicFile::commit() {
    if (::fsync(fd_) != 0)
        fail();
    int closed = ::close(fd_);
    // Marked closed at once so the destructor neither closes nor unlinks again.
    fd_ = -1;
    if (closed != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        // unlink may overwrite errno, which fail reports.
        int saved = errno;
        ::unlink(temp_.c_str());
        errno = saved;
        fail();
    }
}

} // namespace dovrel
