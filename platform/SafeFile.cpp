/*
 * Reads and writes files a user names, and turns every failure into an Error that names the
 * action, the path and the system's reason. AtomicFile carries each write. Its constructor checks
 * the target and creates a temporary file beside it. write, writeAt and the stream's Buffer add
 * bytes to that file, and commit() syncs it, closes it and renames it over the target. Until
 * commit() succeeds, the destructor closes and unlinks the temporary file. Reads first check with
 * stat or fstat that the source is a regular file, then fail once more than the limit has been
 * read.
 */
#include "platform/SafeFile.h"

#include "platform/Ascii.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <streambuf>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dovrel {

namespace {

[[noreturn]] void Fail(const std::string& what, const Path& path, const std::string& why) {
    throw Error("Cannot " + what + " " + path.shown().str() + ": " + why);
}

[[noreturn]] void FailErrno(const std::string& what, const Path& path) {
    Fail(what, path, std::strerror(errno));
}

// The folder is cut at the last '/': "a.htm" gives ".", "/a.htm" gives "/" and "/d/a.htm" gives
// "/d".
std::string FolderOf(const Path& file) {
    const std::string& path = file.native();
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "it is a folder, not a regular file";
    if (S_ISFIFO(mode))
        return "it is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    return "it is not a regular file";
}

// A single write() may take fewer bytes than asked, so the loop repeats until all are written. A
// write interrupted by a signal (EINTR) is simply retried.
void WriteAll(int fd, std::string_view bytes, const std::string& what, const Path& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailErrno(what, path);
        done += static_cast<size_t>(n);
    }
}

} // namespace

// A path shorter than four bytes cannot end in ".fix". For "A.FIX" the last four bytes ".FIX"
// match without regard to case.
bool IsAccountingFile(std::string_view path) {
    if (path.size() < 4)
        return false;
    return EqualsNoCase(path.substr(path.size() - 4), ".fix");
}

void CheckWriteTarget(const Path& path, const std::string& what) {
    std::string doing = "write " + what;
    if (path.empty())
        Fail(doing, path, "no file name was given");
    if (IsAccountingFile(path.native()))
        Fail(doing, path, "it is one of the accounting system's files, which Dovrel never writes");
    struct stat info {};
    // lstat judges a symbolic link as itself, not its target, so a link passes the check below and
    // the rename replaces it. A missing target (ENOENT) is accepted, because the rename creates
    // it.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return;
        FailErrno(doing, path);
    }
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        Fail(doing, path, KindOf(info.st_mode));
}

void WriteFileAtomically(const Path& path, std::string_view bytes, const std::string& what) {
    AtomicFile file(path, what);
    file.write(bytes);
    file.commit();
}

// Hands every piece the stream is given straight to the file: the export
// already writes in large blocks.
class AtomicFile::Buffer : public std::streambuf {
public:
    explicit Buffer(AtomicFile& file) : file_(file) {}

protected:
    // The count is always returned in full, because write() throws on any failure instead of
    // returning a short count.
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        file_.write(std::string_view(bytes, static_cast<size_t>(count)));
        return count;
    }
    // An eof passed in stands for no character. Returning not_eof reports success without writing
    // anything.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        char byte = traits_type::to_char_type(c);
        file_.write(std::string_view(&byte, 1));
        return c;
    }

private:
    AtomicFile& file_;
};

AtomicFile::AtomicFile(const Path& target, const std::string& what)
    : target_(target), doing_("write " + what) {
    CheckWriteTarget(target, what);
    // The temporary file lives in the target's own folder, so the rename in commit() stays within
    // one file system. mkstemp overwrites the XXXXXX in partial_ in place, so partial_ then holds
    // the real name that is unlinked or renamed later.
    partial_ = FolderOf(target) + "/.dovrel-XXXXXX";
    fd_ = ::mkstemp(partial_.data()); // mode 0600
    if (fd_ < 0)
        FailErrno(doing_, target_);
    buffer_ = std::make_unique<Buffer>(*this);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    // The Error the buffer throws leaves the stream with its reason.
    stream_->exceptions(std::ios::badbit);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0)
        ::close(fd_);
    // After a failed commit() the temporary file still exists, and it is removed here.
    if (!committed_)
        ::unlink(partial_.c_str());
}

void AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0)
        Fail(doing_, target_, "the file is already closed");
    WriteAll(fd_, bytes, doing_, target_);
    size_ += bytes.size();
}

void AtomicFile::writeAt(uint64_t offset, std::string_view bytes) {
    if (fd_ < 0)
        Fail(doing_, target_, "the file is already closed");
    // The test is written so that offset plus length cannot overflow. For example, with 100 bytes
    // written, offset 90 takes at most 10 bytes, and 11 bytes fail.
    if (offset > size_ || bytes.size() > size_ - offset)
        Fail(doing_, target_, "a piece would go past the end written so far");
    size_t done = 0;
    while (done < bytes.size()) {
        // pwrite leaves the file offset where it is, so later write() calls still append at the
        // end.
        ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailErrno(doing_, target_);
        done += static_cast<size_t>(n);
    }
}

void AtomicFile::commit() {
    if (fd_ < 0)
        Fail(doing_, target_, "the file is already closed");
    // The data reaches the disk before the name points to it. fd_ becomes -1 before close's result
    // is checked, so the destructor never closes it a second time.
    if (::fsync(fd_) != 0)
        FailErrno(doing_, target_);
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        FailErrno(doing_, target_);
    if (::rename(partial_.c_str(), target_.c_str()) != 0)
        FailErrno(doing_, target_);
    // committed_ is set only after the rename succeeds, so any earlier failure leaves the
    // temporary file for the destructor to unlink.
    committed_ = true;
}

void CheckReadSource(const Path& path, size_t limit, const std::string& what) {
    std::string doing = "read " + what;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        FailErrno(doing, path);
    if (!S_ISREG(info.st_mode))
        Fail(doing, path, KindOf(info.st_mode));
    // The message rounds down to KiB: a limit of 1048576 reads "1024 KiB".
    if (static_cast<uint64_t>(info.st_size) > limit)
        Fail(doing, path,
             "it is larger than " + std::to_string(limit / 1024) + " KiB, too large for " + what);
}

std::string ReadWholeFile(const Path& path, size_t limit, const std::string& what) {
    // O_NONBLOCK keeps the open of a pipe with no writer from waiting. The fstat that follows then
    // refuses the pipe.
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        FailErrno("read " + what, path);
    return ReadWholeOpenFile(fd.get(), path, limit, what);
}

std::string ReadWholeOpenFile(int fd, const Path& path, size_t limit, const std::string& what) {
    std::string doing = "read " + what;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        FailErrno(doing, path);
    if (!S_ISREG(info.st_mode))
        Fail(doing, path, KindOf(info.st_mode));
    std::string bytes;
    char buffer[65536];
    // The loop ends when read() returns 0. The limit is checked after each block, so a file that
    // grew after a size check is still refused.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailErrno(doing, path);
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > limit)
            Fail(doing, path,
                 "it is larger than " + std::to_string(limit / 1024) + " KiB, too large for " +
                     what);
    }
    return bytes;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    // A folder with no '/' is taken as a DOS folder: "c:\comp" and "a.htm" give "c:\comp\a.htm",
    // while "/data" gives "/data/a.htm".
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + (folder.find('/') != std::string::npos ? '/' : '\\') + name;
}

} // namespace dovrel
