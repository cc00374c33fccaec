/*
 * Reads and edits the company definition record, record 1 of adf.fix, and stamps files so the
 * record is read again only after its file changes. ReadAdf and LoadCompany both find the file
 * through AdfPath and take its stamp before reading. Both turn every exception into false.
 * LoadCompany skips the read when the record's stored stamp equals the file's current one.
 */
#include "fixfiles/CompanyFile.h"

#include "fixfiles/RecordFile.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Ascii.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <algorithm>

#include <sys/stat.h>

namespace dovrel {

void CompanyRecord::setTitle(std::string_view title) {
    // A short buffer is first grown with code 0 bytes, so the replace below stays inside the
    // record.
    if (bytes.size() < kAdfRecordLength)
        bytes.resize(kAdfRecordLength, '\0');
    std::string field(title.substr(0, kCompanyTitleWidth));
    // A 70-byte title keeps its first 60 bytes; a 10-byte title gets 50 spaces after it.
    field.resize(kCompanyTitleWidth, ' ');
    bytes.replace(kCompanyTitleOffset, kCompanyTitleWidth, field);
}

std::string CompanyTitleText(const CompanyRecord& company) {
    std::string title = company.title();
    // Code 0 bytes become spaces before reordering and trimming, so a record never read gives an
    // empty title.
    std::replace(title.begin(), title.end(), '\0', ' ');
    return TrimCopy(LogicalText(title));
}

std::string CompanyRecord::currencyName(int index) const {
    if (index < 1 || index > static_cast<int>(kCurrencyNames))
        throw Error("Currency name " + std::to_string(index) + " does not exist (1 to 9)");
    // For example, index 3 starts at 7360 + 2 × 15 = 7390.
    size_t offset = kCurrencyNamesOffset + static_cast<size_t>(index - 1) * kCurrencyNameWidth;
    // A buffer too short for the field gives 15 code 0 bytes, and a field cut off partway is
    // padded with code 0 bytes below.
    if (offset >= bytes.size())
        return std::string(kCurrencyNameWidth, '\0');
    std::string name = bytes.substr(offset, kCurrencyNameWidth);
    name.resize(kCurrencyNameWidth, '\0');
    return name;
}

std::optional<FileStamp> StampOf(const Path& path) {
    struct stat st {};
    // Without a successful stat there is no stamp.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{path,
                     static_cast<uint64_t>(st.st_dev),
                     static_cast<uint64_t>(st.st_ino),
                     static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec),
                     static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

namespace {

// The file system's name of the company's adf.fix; none when there is none.
std::optional<Path> AdfPath(const FileAccess& files, const Path& pCompPath) {
    Path path = pCompPath.plus("\\adf.fix");
    // The existence check goes through files; only a file found there is resolved to its file
    // system name.
    if (!files.fileExists(path))
        return std::nullopt;
    return ResolvePath(path);
}

// Reads record 1 of the adf.fix found at path. The stamp is taken before the
// read, so a change made during it shows at the next look.
bool ReadAdfAt(const FileAccess& files, const Path& path, const std::optional<FileStamp>& stamp,
               CompanyRecord& company) {
    RecordFile file(files, path, kAdfRecordLength);
    const unsigned char* record = file.record(1);
    // A file shorter than one record gives false, and the company record keeps what it had.
    if (record == nullptr)
        return false;
    company.bytes.assign(reinterpret_cast<const char*>(record), kAdfRecordLength);
    // The stamp may be none, and then the record's source is none too.
    company.source = stamp;
    return true;
}

} // namespace

bool ReadAdf(const Path& pCompPath, CompanyRecord& company, const FileAccess& files) {
    try {
        std::optional<Path> path = AdfPath(files, pCompPath);
        return path && ReadAdfAt(files, *path, StampOf(*path), company);
    } catch (...) {
        return false;
    }
}

bool LoadCompany(const Path& pCompPath, CompanyRecord& company, const FileAccess& files) {
    try {
        std::optional<Path> path = AdfPath(files, pCompPath);
        if (!path)
            return false;
        std::optional<FileStamp> stamp = StampOf(*path);
        // A missing stamp or a record with no source never matches, so the file is read again.
        if (stamp && company.source == stamp)
            return true;
        return ReadAdfAt(files, *path, stamp, company);
    } catch (...) {
        return false;
    }
}

} // namespace dovrel
