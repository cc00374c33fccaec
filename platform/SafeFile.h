#pragma once

#include "platform/Path.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace dovrel {

// The one way Dovrel writes and reads the files a user names. Paths here are
// the file system's own names, whatever their letters; every failure is an Error that names
// what was being done, the path and the system's reason.

// True when the name ends in ".fix" in any letter case: the accounting
// system's own files, which Dovrel never writes.
bool IsAccountingFile(std::string_view path);

// Refuses a target Dovrel must not write: a name of the accounting system's
// files, or anything that is not a regular file (a device, a pipe, a folder).
// A missing target and a link are fine: the link itself is replaced, never
// followed. `what` says what was being written ("the page").
void CheckWriteTarget(const Path& path, const std::string& what);

// Writes the bytes to a new file (mode 0600) in the target's folder, flushes it
// to the disk and renames it over the target, after CheckWriteTarget. A reader
// sees the old file or the whole new one; a failure leaves the old one.
void WriteFileAtomically(const Path& path, std::string_view bytes, const std::string& what);

// The same rule for output written in pieces, too large to hold at once: the
// pieces go to a new file (mode 0600) beside the target, which replaces the
// target only at commit(). Until then the target is as it was, and a file
// dropped without commit() removes its new file again. Every failure is an
// Error with the system's reason, from write(), the stream or commit().
class AtomicFile {
public:
    AtomicFile(const Path& target, const std::string& what); // after CheckWriteTarget
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);
    // Writes over bytes already written, at offset (a header completed once
    // the rest is known); bytes past the end written so far are an Error.
    void writeAt(uint64_t offset, std::string_view bytes);
    // The bytes written so far.
    uint64_t size() const { return size_; }
    // A stream onto write(): a failure to write throws its Error from the
    // stream's own call.
    std::ostream& stream() { return *stream_; }
    // Flushes the new file to the disk and renames it over the target.
    void commit();
    // The new file's name, for a signal handler that must remove it.
    const std::string& partialPath() const { return partial_; }

private:
    class Buffer;
    Path target_;
    std::string doing_;
    std::string partial_;
    int fd_ = -1;
    uint64_t size_ = 0;
    bool committed_ = false;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// Refuses to read anything but a regular file (a link to one is followed) and
// a file larger than limit, without waiting on a pipe or a device.
void CheckReadSource(const Path& path, size_t limit, const std::string& what);

// The whole of a regular file of at most limit bytes, opened without blocking.
std::string ReadWholeFile(const Path& path, size_t limit, const std::string& what);
// The same from a file already open (read from where it stands); path names
// it in messages.
std::string ReadWholeOpenFile(int fd, const Path& path, size_t limit, const std::string& what);

// A folder as the user typed it and a file name in it: the two are joined by a
// separator when the folder does not end in one ("/" or "\"). An empty folder
// gives the name alone.
std::string JoinFolder(const std::string& folder, const std::string& name);

} // namespace dovrel
