/*
 * Keeps the last picture lookup built and returns it again while the database file stays the same.
 * A file's state is its device, inode, size, modification time and the change counter from its
 * SQLite header, read through the same FileAccess that reads the database, and it is compared
 * before and after each fresh read.
 */
#include "pictures/PictureCache.h"

#include "pictures/PictureDb.h"
#include "pictures/PictureLookup.h"
#include "platform/FileSystem.h"

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dovrel {

namespace {

// O_NONBLOCK keeps a FIFO at the path from blocking the open. A file that is not regular, is
// shorter than the 28 bytes read, or whose header bytes 18 and 19 are not both 1 (rollback-journal
// mode in the SQLite file format) has no state and is never cached.
std::optional<PictureCache::FileState> StateOf(const FileAccess& files, const Path& file) {
    FileHandle fd = files.open(file, O_NONBLOCK);
    if (!fd)
        return std::nullopt;
    struct stat info {};
    unsigned char head[28] = {};
    bool read = fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) &&
                pread(fd.get(), head, sizeof head, 0) == sizeof head;
    if (!read || head[18] != 1 || head[19] != 1)
        return std::nullopt;
    return PictureCache::FileState{info.st_dev, info.st_ino, info.st_size,
                                   int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
                                   std::string(reinterpret_cast<const char*>(head + 24), 4)};
}

} // namespace

std::shared_ptr<const PictureLookup> PictureCache::lookupOf(const std::string& dbName,
                                                            const FileAccess& files) {
    Path file = PathFromCp1255(dbName);
    std::string fsPath = ResolvePath(file).native();
    std::optional<FileState> before = StateOf(files, file);
    // Reuse needs a readable state equal to the cached one and the same resolved path.
    if (before && lookup_ && fsPath_ == fsPath && state_ == *before)
        return lookup_;
    auto lookup =
        std::make_shared<const PictureLookup>(PictureDb(dbName, files).rangesInLookupOrder());
    // The state is read again after the lookup is built; only when it equals the one before did no
    // change overlap the read, and only then is the lookup kept. Otherwise the cache is emptied,
    // but the lookup just read is still returned.
    std::optional<FileState> after = StateOf(files, file);
    if (before && after && *before == *after) {
        fsPath_ = fsPath;
        state_ = *after;
        lookup_ = lookup;
    } else {
        fsPath_.clear();
        state_ = {};
        lookup_.reset();
    }
    return lookup;
}

} // namespace dovrel
