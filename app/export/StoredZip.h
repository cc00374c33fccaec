#pragma once

#include "platform/SafeFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dovrel {

// The CRC-32 of zip archives (polynomial 0xEDB88320), continued from crc.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// A zip archive of one file stored without compression, written as the file's
// bytes come, so its size never has to fit in memory. Every zip reader takes
// stored entries. When the caller's bound on the size reaches 4 GiB the entry
// carries zip64 sizes.
class StoredZip {
public:
    struct Stamp {
        int year = 1980, month = 1, day = 1, hour = 0, minute = 0;
    };

    // Starts the entry `name` (ASCII) in the file; `sizeBound` is at least
    // the number of bytes that will be appended.
    StoredZip(AtomicFile& file, std::string name, uint64_t sizeBound, Stamp stamp);

    void append(std::string_view bytes);
    // Completes the entry's header and writes the central directory. The
    // caller then commits the file.
    void finish();

private:
    std::string localHeader() const;
    std::string centralDirectory() const;

    AtomicFile& file_;
    std::string name_;
    bool zip64_;
    uint16_t dosTime_ = 0;
    uint16_t dosDate_ = 0;
    uint32_t crc_ = 0;
    uint64_t size_ = 0;
};

// A zip archive in memory of a few files stored without compression, each
// (name, bytes); together under 4 GiB.
std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& files,
                          StoredZip::Stamp stamp);

} // namespace dovrel
