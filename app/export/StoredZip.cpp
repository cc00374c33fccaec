/*
 * Writes zip archives whose entries are stored without compression. StoredZip streams one entry
 * into an AtomicFile, and StoredArchive builds a small archive of several entries in memory.
 * StoredZip writes a provisional local header when it is constructed, feeds each appended chunk
 * through a running CRC-32 and size count, and in finish() rewrites that header at offset 0 before
 * appending the central directory and end records. Both paths lay out their fields with the same
 * little-endian writers and SharedFields, so a local header and its directory entry carry the same
 * values.
 */
#include "app/export/StoredZip.h"

#include "platform/Error.h"

#include <array>

namespace dovrel {

namespace {

// Eight tables, so that the checksum takes eight bytes a step: the data file
// of a large company is gigabytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is built bitwise, each byte shifted eight times through the reflected polynomial. Table
// t then gives the CRC of byte n followed by t zero bytes, which lets Crc32 fold eight input bytes
// with eight lookups.
CrcTables MakeCrcTables() {
    CrcTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (size_t t = 1; t < 8; ++t)
        for (size_t n = 0; n < 256; ++n)
            tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
    return tables;
}

const CrcTables& Tables() {
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const CrcTables tables = MakeCrcTables();
    return tables;
}

// Marks a 32-bit size or offset field that cannot hold the real value, so any size from this one
// up needs zip64.
constexpr uint32_t kNoFit = 0xFFFFFFFFu;

// Zip fields are little-endian, so the low byte goes first.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, uint64_t value) {
    Put32(out, static_cast<uint32_t>(value & 0xFFFFFFFFu));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

// The fields a local header and its directory entry share, from "version
// needed" to the extra field's length: stored, no flags, both sizes equal.
std::string SharedFields(uint32_t version, uint32_t time, uint32_t date, uint32_t crc,
                         uint64_t size, size_t nameLength, uint32_t extraLength) {
    std::string out;
    Put16(out, version);
    Put16(out, 0); // flags
    Put16(out, 0); // stored
    Put16(out, time);
    Put16(out, date);
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(size));
    Put32(out, static_cast<uint32_t>(size));
    Put16(out, static_cast<uint32_t>(nameLength));
    Put16(out, extraLength);
    return out;
}

// A directory entry's fields after the shared ones: no comment, disk 0, a
// regular file rw-r--r--, and where its local header is.
std::string DirectoryTail(uint32_t localHeaderAt) {
    std::string out;
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0100644u << 16);
    Put32(out, localHeaderAt);
    return out;
}

// The zip64 extended-information extra field: header ID 1, 16 bytes of data, then the uncompressed
// and compressed sizes, which are equal for a stored entry. That makes 20 bytes, the extra length
// the headers declare.
std::string Zip64Sizes(uint64_t size) {
    std::string out;
    Put16(out, 0x0001);
    Put16(out, 16);
    Put64(out, size);
    Put64(out, size);
    return out;
}

} // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
    const CrcTables& t = Tables();
    // The CRC is kept inverted while it runs, and it is inverted on the way in and on the way out.
    // This lets a caller pass an earlier result back in to continue: Crc32(b, Crc32(a)) equals the
    // CRC of a followed by b.
    crc = ~crc;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        // XORs the first four bytes, read little-endian, into the CRC. All eight bytes are then
        // looked up in tables 7 down to 0, by their distance from the end of the block.
        uint32_t low = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    // The last 0 to 7 bytes go through table 0 one at a time.
    for (; n > 0; --n, ++p)
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

StoredZip::StoredZip(AtomicFile& file, std::string name, uint64_t sizeBound, Stamp stamp)
    : file_(file), name_(std::move(name)), zip64_(sizeBound >= kNoFit) {
    dosTime_ = static_cast<uint16_t>(stamp.hour << 11 | stamp.minute << 5);
    // DOS dates count years from 1980, and earlier years are clamped to 1980. The time keeps no
    // seconds. For example, 14:30 gives 14<<11 | 30<<5 = 29632.
    int year = stamp.year < 1980 ? 0 : stamp.year - 1980;
    dosDate_ = static_cast<uint16_t>(year << 9 | stamp.month << 5 | stamp.day);
    // Writes the header with CRC 0 and size 0. localHeader() has the same length whatever crc_ and
    // size_ hold, so finish() can overwrite it in place.
    file_.write(localHeader()); // completed by finish()
}

void StoredZip::append(std::string_view bytes) {
    crc_ = Crc32(bytes, crc_);
    size_ += bytes.size();
    // The check runs before the write, so the chunk that carries the size past the 32-bit fields
    // never reaches the file.
    if (!zip64_ && size_ >= kNoFit)
        throw Error("The data file grew past the size the archive was started for");
    file_.write(bytes);
}

std::string StoredZip::localHeader() const {
    std::string out;
    Put32(out, 0x04034b50);
    // Version 45 is what zip64 requires, and 10 is enough for a plain stored entry. With zip64
    // both 32-bit sizes read kNoFit, and the real size follows in the 20-byte extra field.
    out += SharedFields(zip64_ ? 45 : 10, dosTime_, dosDate_, crc_, zip64_ ? kNoFit : size_,
                        name_.size(), zip64_ ? 20 : 0);
    out += name_;
    if (zip64_)
        out += Zip64Sizes(size_);
    return out;
}

std::string StoredZip::centralDirectory() const {
    std::string out;
    Put32(out, 0x02014b50);
    // The high byte 3 says the entry was made on Unix, so readers take the external attributes as
    // a Unix mode.
    Put16(out, 3 << 8 | (zip64_ ? 45 : 10)); // made on Unix
    out += SharedFields(zip64_ ? 45 : 10, dosTime_, dosDate_, crc_, zip64_ ? kNoFit : size_,
                        name_.size(), zip64_ ? 20 : 0);
    // The one local header sits at offset 0.
    out += DirectoryTail(0);
    out += name_;
    if (zip64_)
        out += Zip64Sizes(size_);
    return out;
}

void StoredZip::finish() {
    // Puts the final CRC and size into the header first. Reading file_.size() afterwards gives the
    // end of the data, which is where the directory starts.
    file_.writeAt(0, localHeader());
    uint64_t directoryAt = file_.size();
    std::string tail = centralDirectory();
    uint64_t directorySize = tail.size();
    if (zip64_) {
        // The zip64 end record follows the central directory, and the locator written after it
        // points back to this offset.
        uint64_t recordAt = directoryAt + directorySize;
        Put32(tail, 0x06064b50); // zip64 end of central directory
        // The record size counts the bytes after this field: 44 for the fixed fields, with no
        // extensible data.
        Put64(tail, 44);
        Put16(tail, 3 << 8 | 45);
        Put16(tail, 45);
        Put32(tail, 0);
        Put32(tail, 0);
        Put64(tail, 1);
        Put64(tail, 1);
        Put64(tail, directorySize);
        Put64(tail, directoryAt);
        Put32(tail, 0x07064b50); // its locator
        Put32(tail, 0);
        Put64(tail, recordAt);
        Put32(tail, 1);
    }
    Put32(tail, 0x06054b50);
    Put16(tail, 0);
    Put16(tail, 0);
    Put16(tail, 1);
    Put16(tail, 1);
    Put32(tail, static_cast<uint32_t>(directorySize));
    // With zip64 the classic end record always carries kNoFit for the offset, which sends readers
    // to the zip64 record.
    Put32(tail, zip64_ || directoryAt >= kNoFit ? kNoFit : static_cast<uint32_t>(directoryAt));
    Put16(tail, 0);
    file_.write(tail);
}

std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& files,
                          StoredZip::Stamp stamp) {
    auto time = static_cast<uint32_t>(stamp.hour << 11 | stamp.minute << 5);
    auto date = static_cast<uint32_t>((stamp.year < 1980 ? 0 : stamp.year - 1980) << 9 |
                                      stamp.month << 5 | stamp.day);
    std::string out, directory;
    for (const auto& [name, bytes] : files) {
        // Checked before each entry, this keeps every entry's offset and size below kNoFit, so the
        // 32-bit casts that follow lose nothing.
        if (out.size() + bytes.size() >= kNoFit)
            throw Error("The files are too large for one archive");
        auto offset = static_cast<uint32_t>(out.size());
        // The shared fields are computed once and written into both the local header and the
        // directory entry.
        std::string common =
            SharedFields(10, time, date, Crc32(bytes), bytes.size(), name.size(), 0);
        Put32(out, 0x04034b50);
        out += common + name + bytes;
        Put32(directory, 0x02014b50);
        Put16(directory, 3 << 8 | 10);
        directory += common + DirectoryTail(offset);
        directory += name;
    }
    // The directory entries are gathered separately and appended after the last entry's bytes, at
    // the offset the end record gives.
    auto directoryAt = static_cast<uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(files.size()));
    Put16(out, static_cast<uint32_t>(files.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryAt);
    Put16(out, 0);
    return out;
}

} // namespace dovrel
