#pragma once

#include "platform/Path.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dovrel {

// A file written in pieces under the same rule as WriteFileAtomically
// (SafeFile.h), for output too large to hold in memory: CheckWriteTarget
// first, then the bytes go to a new file (mode 0600) in the target's folder,
// and commit() flushes it to the disk and renames it over the target. An
// object destroyed before commit() removes its file: the target keeps what it
// held, and a reader never sees part of the new file.
class AtomicFile {
public:
    // `what` names the file in errors ("the open format data").
    AtomicFile(const Path& path, std::string what);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);
    // Writes over bytes already written, at offset (a header completed at the end).
    void writeAt(uint64_t offset, std::string_view bytes);
    // The bytes written so far.
    uint64_t size() const { return size_; }
    void commit();

private:
    [[noreturn]] void fail() const;

    Path path_;
    std::string what_;
    std::string temp_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

} // namespace dovrel
