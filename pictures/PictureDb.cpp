/*
 * Reads, writes and creates the SQLite file of picture ranges, each a pair of item key bounds and
 * category code bounds with a picture file name, in table tItemPicture. Every open first refuses
 * empty files, Access files, non-SQLite files and tables without the six columns in order, and
 * each connection registers the HEBREW_NOCASE collation before touching the table. When held() is
 * true, reads copy the file whole under a reader's lock into memory, and paths its FileAccess
 * cannot reach are refused; otherwise SQLite opens the path itself. Changes run in write
 * transactions, and creation writes a fresh file beside the old one and renames it over it.
 */
#include "pictures/PictureDb.h"

#include "pictures/PictureCollation.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/SafeFile.h"
#include "platform/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dovrel {

namespace {

// Null stands for no value and a text has at least one character and at most
// its field's size, so another program writing the file is held to the same
// rules as this one. The text columns sort in the pictures' own order.
const char* const kCreateTable =
    "CREATE TABLE tItemPicture ("
    " RangeID INTEGER NOT NULL PRIMARY KEY"
    "  CHECK (RangeID BETWEEN -2147483648 AND 2147483647),"
    " FromItemKey TEXT COLLATE HEBREW_NOCASE CHECK (FromItemKey IS NULL OR"
    "  (typeof(FromItemKey) = 'text' AND length(FromItemKey) BETWEEN 1 AND 12)),"
    " ToItemKey TEXT COLLATE HEBREW_NOCASE CHECK (ToItemKey IS NULL OR"
    "  (typeof(ToItemKey) = 'text' AND length(ToItemKey) BETWEEN 1 AND 12)),"
    " FromCatCode TEXT COLLATE HEBREW_NOCASE CHECK (FromCatCode IS NULL OR"
    "  (typeof(FromCatCode) = 'text' AND length(FromCatCode) BETWEEN 1 AND 3)),"
    " ToCatCode TEXT COLLATE HEBREW_NOCASE CHECK (ToCatCode IS NULL OR"
    "  (typeof(ToCatCode) = 'text' AND length(ToCatCode) BETWEEN 1 AND 3)),"
    " PicFile TEXT COLLATE HEBREW_NOCASE CHECK (PicFile IS NULL OR"
    "  (typeof(PicFile) = 'text' AND length(PicFile) BETWEEN 1 AND 50)))";

// The lookup reads the ranges in this order; keeping it in an index spares
// sorting them on every page. Writing the table therefore needs the order too.
const char* const kCreateIndex =
    "CREATE INDEX tItemPictureLookup ON tItemPicture (FromItemKey, FromCatCode)";

// SchemaProblem compares the table's column names with this list in order, so an extra, missing or
// reordered column makes the file foreign.
const std::array<const char*, 6> kColumnNames = {"RangeID",     "FromItemKey", "ToItemKey",
                                                 "FromCatCode", "ToCatCode",   "PicFile"};

// Ties a range field to its column name, a readable meaning for messages and the longest text it
// may hold.
struct FieldRule {
    const char* name;
    const char* meaning;
    std::optional<std::string> PictureRange::*field;
    size_t size;
};
const std::array<FieldRule, 5> kFieldRules = {{
    {"FromItemKey", "lowest item key", &PictureRange::FromItemKey, PictureDb::kKeySize},
    {"ToItemKey", "highest item key", &PictureRange::ToItemKey, PictureDb::kKeySize},
    {"FromCatCode", "lowest category code", &PictureRange::FromCatCode, PictureDb::kCodeSize},
    {"ToCatCode", "highest category code", &PictureRange::ToCatCode, PictureDb::kCodeSize},
    {"PicFile", "picture file", &PictureRange::PicFile, PictureDb::kPicFileSize},
}};

// A connection that knows the pictures' text order before it touches the
// table, as every connection writing it must.
class Connection : public SqliteConnection {
public:
    // The collation is registered straight after opening; a failure there carries this
    // connection's failure text in front.
    Connection(const std::string& fsPath, int flags, std::chrono::milliseconds timeout,
               std::string failure)
        : SqliteConnection(fsPath, flags, timeout, std::move(failure)) {
        try {
            PictureCollation::instance().registerWith(handle());
        } catch (const Error& e) {
            throw Error(this->failure() + ": " + e.what());
        }
    }
};

using Statement = SqliteStatement;

// table_info yields one row per column with the name in column 1, and no rows for a missing table.
// An empty text means the columns match.
std::string SchemaProblem(Connection& db) {
    Statement info(db, "PRAGMA table_info(tItemPicture)");
    std::vector<std::string> names;
    while (info.step())
        names.push_back(info.text(1).value_or(""));
    if (names.empty())
        return "it has no table tItemPicture";
    if (!std::equal(names.begin(), names.end(), kColumnNames.begin(), kColumnNames.end()))
        return "its table tItemPicture does not have the six picture fields";
    return "";
}

// What SQLite's own check finds wrong with the file, or "".
std::string Damage(Connection& db) {
    // quick_check(1) stops at the first problem; "ok" means sound, and any other text, or no row
    // at all, is reported as damage.
    Statement check(db, "PRAGMA quick_check(1)");
    std::string result = check.step() ? check.text(0).value_or("") : "";
    return result == "ok" ? "" : "it is damaged (" + ToUtf8(result).str() + ")";
}

// RangeID is read as 64 bits and narrowed; the table's CHECK keeps stored values within int32_t. A
// NULL text becomes an empty optional.
PictureRange RangeAt(const Statement& row) {
    PictureRange range;
    range.RangeID = static_cast<int32_t>(row.integer(0));
    range.FromItemKey = row.text(1);
    range.ToItemKey = row.text(2);
    range.FromCatCode = row.text(3);
    range.ToCatCode = row.text(4);
    range.PicFile = row.text(5);
    return range;
}

// Parameters follow kUpsert's ?1 to ?6.
void BindRange(Statement& insert, int32_t rangeId, const PictureRange& range) {
    insert.bind(1, rangeId);
    insert.bind(2, range.FromItemKey);
    insert.bind(3, range.ToItemKey);
    insert.bind(4, range.FromCatCode);
    insert.bind(5, range.ToCatCode);
    insert.bind(6, range.PicFile);
}

// An existing RangeID has its five other fields overwritten instead of failing, which lets
// replaceAll rewrite rows 1 to n in place.
const char* const kUpsert =
    "INSERT INTO tItemPicture (RangeID, FromItemKey, ToItemKey, FromCatCode, ToCatCode, PicFile)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (RangeID) DO UPDATE SET"
    " FromItemKey = excluded.FromItemKey, ToItemKey = excluded.ToItemKey,"
    " FromCatCode = excluded.FromCatCode, ToCatCode = excluded.ToCatCode,"
    " PicFile = excluded.PicFile";

// The first bytes of the file, or fewer when it is shorter.
std::string Head(const std::string& fsPath, size_t size) {
    // A missing or short file yields fewer bytes: gcount trims the result, 40 bytes for a 40-byte
    // file asked for 100.
    std::ifstream in(fsPath, std::ios::binary);
    std::string head(size, '\0');
    in.read(head.data(), static_cast<std::streamsize>(size));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

// Why a file that SQLite would not open is not a picture database.
std::string ForeignReason(const std::string& head) {
    // Checks run from empty, to the Access signature at offset 4, to the 16-byte SQLite header;
    // its closing zero is part of the compared text, hence the explicit length. A head shorter
    // than 16 bytes fails that compare.
    if (head.empty())
        return "the file is empty";
    if (head.size() >= 19 && (head.compare(4, 15, "Standard Jet DB") == 0 ||
                              head.compare(4, 15, "Standard ACE DB") == 0))
        return "it is an Access (Jet) database, not an SQLite picture database";
    if (head.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0)
        return "it is not an SQLite database";
    return "";
}

// A file already gone counts as removed; any other failure throws.
void RemoveIfThere(const std::string& fsPath, const std::string& failure) {
    if (unlink(fsPath.c_str()) != 0 && errno != ENOENT)
        throw Error(failure + ": cannot remove " + fsPath + ": " + std::strerror(errno));
}

} // namespace

// Only a held database is limited: a path its FileAccess cannot reach is reported as not existing
// (ENOENT).
void PictureDb::refuseOutside(const Path& path, const std::string& doing) const {
    if (held() && !files_->reaches(path))
        ThrowSystemError(doing, ResolvePath(path).native(), ENOENT);
}

// Tells a missing file, a foreign one with its reason and a sound picture database apart, in this
// order: unreachable, not regular, wrong header, wrong columns, failed quick check. System errors
// other than absence throw.
PictureDb::Inspection PictureDb::inspect() const {
    std::string fsPath = ResolvePath(file_).native();
    if (held() && !files_->reaches(file_))
        return {FileKind::Missing, ""};
    struct stat info {};
    if (stat(fsPath.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {FileKind::Missing, ""};
        ThrowSystemError("Cannot look at the picture database", fsPath, errno);
    }
    if (!S_ISREG(info.st_mode))
        return {FileKind::Foreign, "it is not a regular file"};
    // An unreadable file throws instead of being called foreign, so a permission problem is not
    // taken for damage.
    if (access(fsPath.c_str(), R_OK) != 0)
        ThrowSystemError("Cannot read the picture database", fsPath, errno);
    if (std::string reason = ForeignReason(Head(fsPath, 100)); !reason.empty())
        return {FileKind::Foreign, reason};
    try {
        Connection db(fsPath, SQLITE_OPEN_READONLY, busyTimeout_,
                      "Cannot read the picture database " + fsPath);
        std::string problem = SchemaProblem(db);
        if (problem.empty())
            problem = Damage(db);
        return {problem.empty() ? FileKind::Pictures : FileKind::Foreign, problem};
    } catch (const Error& e) {
        // SQLite errors that mention malformed or not a database mean a damaged file; every other
        // error is passed on.
        std::string what = e.what();
        if (what.find("malformed") != std::string::npos ||
            what.find("not a database") != std::string::npos)
            return {FileKind::Foreign, "it is damaged (" + what + ")"};
        throw;
    }
}

namespace {

// SQLite's lock bytes in rollback-journal mode: a reader holds the shared
// range, which a writer must hold whole to commit.
constexpr off_t kPendingByte = 0x40000000, kSharedFirst = kPendingByte + 2, kSharedSize = 510;

// F_OFD_SETLK locks belong to the open file description, not the process, and never wait: a
// conflict fails at once with EAGAIN or EACCES.
bool LockRange(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Takes a reader's lock on the open file as SQLite takes it, tried again
// while a writer holds the file, up to the timeout. The lock belongs to this
// open file alone, so closing it leaves SQLite's own locks of this process
// as they are; it goes with the file.
bool LockToRead(int fd, std::chrono::milliseconds timeout) {
    // The pending byte is read-locked first, then the shared range, then the pending byte is let
    // go, in the order SQLite takes its own reader's lock.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (LockRange(fd, F_RDLCK, kPendingByte, 1)) {
            bool shared = LockRange(fd, F_RDLCK, kSharedFirst, kSharedSize);
            LockRange(fd, F_UNLCK, kPendingByte, 1);
            if (shared)
                return true;
        }
        // Only lock conflicts are retried, every 5 ms; any other error, or the deadline, gives
        // false, and a zero timeout makes exactly one attempt.
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A served page's read of the database: the file opened through the page's
// access and read whole under a reader's lock, then queried in memory.
// SQLite is never given a name to open, which it would look up again (it
// follows links, /proc/self/fd's too).
std::unique_ptr<Connection> OpenPicturesAt(const FileAccess& files, const Path& file,
                                           std::chrono::milliseconds timeout, const char* doing) {
    std::string fsPath = ResolvePath(file).native();
    std::string failure = std::string(doing) + " " + fsPath;
    // Opened through the page's access without blocking; a failure reports its errno.
    FileHandle fd = files.open(file, O_NONBLOCK);
    if (!fd)
        ThrowSystemError(doing, fsPath, errno);
    if (!LockToRead(fd.get(), timeout))
        throw Error(failure + ": database is locked");
    // The whole file, up to kMaxFileSize, is read from the locked descriptor, which stays open and
    // locked until the function returns.
    std::string image =
        ReadWholeOpenFile(fd.get(), Path(fsPath), PictureDb::kMaxFileSize, "the picture database");
    if (std::string reason = ForeignReason(image.substr(0, 100)); !reason.empty())
        throw Error(failure + ": not a picture database: " + reason);
    // An in-memory connection gets the copy in SQLite-allocated memory: FREEONCLOSE lets SQLite
    // free that buffer when the connection closes, and READONLY keeps the image as read.
    auto db = std::make_unique<Connection>(":memory:", SQLITE_OPEN_READWRITE, timeout, failure);
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (bytes == nullptr)
        throw Error(failure + ": out of memory");
    std::memcpy(bytes, image.data(), image.size());
    if (sqlite3_deserialize(db->handle(), "main", bytes, static_cast<sqlite3_int64>(image.size()),
                            static_cast<sqlite3_int64>(image.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK)
        db->fail();
    // The columns are checked on the copy, so what is queried is exactly what was locked and read.
    if (std::string problem = SchemaProblem(*db); !problem.empty())
        throw Error(failure + ": not a picture database: " + problem);
    return db;
}

// Opens an existing picture database; a file of another kind is refused
// before anything is read from or written to its tables.
std::unique_ptr<Connection> OpenPictures(const Path& file, bool write,
                                         std::chrono::milliseconds timeout, const char* doing) {
    // In order: the path exists, CheckReadSource accepts it within kMaxFileSize, its first 100
    // bytes look like SQLite, and after opening its columns match; nothing touches the table
    // before all pass.
    std::string fsPath = ResolvePath(file).native();
    std::string failure = std::string(doing) + " " + fsPath;
    struct stat info {};
    if (stat(fsPath.c_str(), &info) != 0)
        ThrowSystemError(doing, fsPath, errno);
    CheckReadSource(Path(fsPath), PictureDb::kMaxFileSize, "the picture database");
    int flags = write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (std::string reason = ForeignReason(Head(fsPath, 100)); !reason.empty())
        throw Error(failure + ": not a picture database: " + reason);
    auto db = std::make_unique<Connection>(fsPath, flags, timeout, failure);
    if (std::string problem = SchemaProblem(*db); !problem.empty())
        throw Error(failure + ": not a picture database: " + problem);
    return db;
}

} // namespace

// A held database is read from its in-memory copy, otherwise opened read-only by path; the
// connection closes before the ranges are returned.
std::vector<PictureRange> PictureDb::query(const char* sql) const {
    const char* doing = "Cannot read the picture database";
    auto db = held() ? OpenPicturesAt(*files_, file_, busyTimeout_, doing)
                     : OpenPictures(file_, false, busyTimeout_, doing);
    Statement rows(*db, sql);
    std::vector<PictureRange> ranges;
    while (rows.step())
        ranges.push_back(RangeAt(rows));
    return ranges;
}

std::vector<PictureRange> PictureDb::rangesById() const {
    return query("SELECT RangeID, FromItemKey, ToItemKey, FromCatCode, ToCatCode, PicFile"
                 " FROM tItemPicture ORDER BY RangeID");
}

// The same order as the tItemPicture index, with RangeID breaking ties so equal bounds always come
// back in the same order.
std::vector<PictureRange> PictureDb::rangesInLookupOrder() const {
    return query("SELECT RangeID, FromItemKey, ToItemKey, FromCatCode, ToCatCode, PicFile"
                 " FROM tItemPicture ORDER BY FromItemKey COLLATE HEBREW_NOCASE,"
                 " FromCatCode COLLATE HEBREW_NOCASE, RangeID");
}

// Null fields pass; a present text must be non-empty and no longer than its rule's size in bytes.
// Only the first problem, in kFieldRules order, is returned.
std::string PictureDb::problemOf(const PictureRange& range) {
    for (const FieldRule& rule : kFieldRules) {
        const std::optional<std::string>& value = range.*rule.field;
        if (value && value->empty())
            return std::string("the ") + rule.meaning + " (" + rule.name + ") is empty";
        if (value && value->size() > rule.size)
            return std::string("the ") + rule.meaning + " (" + rule.name + ") is longer than " +
                   std::to_string(rule.size) + " characters";
    }
    return "";
}

// Every range and the count are checked before the file is opened, so bad input changes nothing.
// Then, in one transaction, ranges are renumbered 1 to n in list order and every higher RangeID is
// deleted: 3 ranges written over IDs 1 to 5 leave IDs 1, 2 and 3 with the new contents.
void PictureDb::replaceAll(const std::vector<PictureRange>& ranges) const {
    const char* doing = "Cannot save the picture ranges to";
    for (size_t i = 0; i < ranges.size(); ++i)
        if (std::string problem = problemOf(ranges[i]); !problem.empty())
            throw Error(std::string(doing) + " " + ResolvePath(file_).shown().str() + ": row " +
                        std::to_string(i + 1) + ": " + problem + "; nothing was changed");
    if (ranges.size() > kMaxRanges)
        throw Error(std::string(doing) + " " + ResolvePath(file_).shown().str() + ": " +
                    std::to_string(ranges.size()) + " ranges are more than the " +
                    std::to_string(kMaxRanges) +
                    " the picture settings can list; nothing was changed");
    refuseOutside(file_, doing);
    auto db = OpenPictures(file_, true, busyTimeout_, doing);
    // BEGIN IMMEDIATE takes the write lock up front; a throw before COMMIT leaves the transaction
    // uncommitted, and SQLite rolls it back when the connection closes.
    db->begin("BEGIN IMMEDIATE");
    Statement upsert(*db, kUpsert);
    for (size_t i = 0; i < ranges.size(); ++i) {
        int32_t rangeId = static_cast<int32_t>(i + 1);
        BindRange(upsert, rangeId, ranges[i]);
        // A failing step's message names its row, such as "row 4: ".
        upsert.step("row " + std::to_string(rangeId) + ": ");
        upsert.reset();
    }
    Statement erase(*db, "DELETE FROM tItemPicture WHERE RangeID > ?1");
    // With the count as the bound, IDs 1 to n survive; an empty list deletes every row.
    erase.bind(1, static_cast<int64_t>(ranges.size()));
    erase.step();
    db->exec("COMMIT");
}

// Inside one write transaction it reads the highest RangeID and the count, refuses when the table
// is full or no higher ID fits, and inserts as highest plus 1: an empty table gives 1, and a
// highest of 7 gives 8 even when lower numbers are free.
int32_t PictureDb::add(PictureRange range) const {
    const char* doing = "Cannot add a picture range to";
    if (std::string problem = problemOf(range); !problem.empty())
        throw Error(std::string(doing) + " " + ResolvePath(file_).shown().str() + ": " + problem);
    refuseOutside(file_, doing);
    auto db = OpenPictures(file_, true, busyTimeout_, doing);
    db->begin("BEGIN IMMEDIATE");
    Statement last(*db, "SELECT coalesce(max(RangeID), 0) FROM tItemPicture");
    last.step();
    int64_t highest = last.integer(0);
    last.reset();
    Statement count(*db, "SELECT count(*) FROM tItemPicture");
    count.step();
    // The full-table check runs inside the transaction, so two adders cannot both pass it.
    if (count.integer(0) >= static_cast<int64_t>(kMaxRanges))
        throw Error(std::string(doing) + " " + ResolvePath(file_).shown().str() + ": it holds " +
                    std::to_string(kMaxRanges) + " ranges, the most the picture settings can list");
    if (highest >= INT32_MAX)
        throw Error(std::string(doing) + " " + ResolvePath(file_).shown().str() +
                    ": no range number is free");
    // The max with 0 gives ID 1 when every stored ID is negative.
    int32_t rangeId = static_cast<int32_t>(std::max<int64_t>(highest, 0) + 1);
    Statement insert(*db, kUpsert);
    BindRange(insert, rangeId, range);
    insert.step();
    db->exec("COMMIT");
    return rangeId;
}

// Deletes outside a transaction; sqlite3_changes tells whether a row with that ID existed.
bool PictureDb::remove(int32_t rangeId) const {
    const char* doing = "Cannot delete a picture range from";
    refuseOutside(file_, doing);
    auto db = OpenPictures(file_, true, busyTimeout_, doing);
    Statement erase(*db, "DELETE FROM tItemPicture WHERE RangeID = ?1");
    erase.bind(1, rangeId);
    erase.step();
    return sqlite3_changes(db->handle()) > 0;
}

namespace {

// Writes the empty table into a fresh file and makes sure it is on the disk.
void WriteEmptyDatabase(const std::string& fsPath, std::chrono::milliseconds timeout,
                        const std::string& failure) {
    // Journal mode DELETE keeps the new file in rollback-journal mode, the mode PictureCache needs
    // to trust the change counter; the exclusive transaction keeps others out while the table and
    // index are made.
    Connection db(fsPath, SQLITE_OPEN_READWRITE, timeout, failure);
    db.exec("PRAGMA journal_mode = DELETE");
    db.begin("BEGIN EXCLUSIVE");
    db.exec(kCreateTable);
    db.exec(kCreateIndex);
    db.exec("COMMIT");
    db.close();
    // After closing, the file is opened again only to fsync it, so its contents are on disk before
    // it is renamed over the old database.
    int fd = open(fsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        int err = errno;
        if (fd >= 0)
            close(fd);
        throw Error(failure + ": " + std::strerror(err));
    }
    close(fd);
}

// A new file beside the database, named after it; removed again unless kept.
// It gets the permissions of the regular file it replaces, else mode 0600.
class NewFile {
public:
    // The name is the path plus ".new-" and a random number, tried up to 100 times while a name is
    // taken; any other open error stops at once, and O_EXCL never reuses an existing file.
    NewFile(const std::string& fsPath, const std::string& failure) {
        struct stat old {};
        bool hadOld = lstat(fsPath.c_str(), &old) == 0 && S_ISREG(old.st_mode);
        std::random_device random;
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            path_ = fsPath + ".new-" + std::to_string(random());
            fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            throw Error(failure + ": cannot create a file beside it: " + std::strerror(errno));
        // The permission bits come from the replaced regular file; lstat does not follow a link,
        // so a link at the path gives 0600.
        int err = hadOld && fchmod(fd, old.st_mode & 0777) != 0 ? errno : 0;
        close(fd);
        if (err != 0) {
            unlink(path_.c_str());
            throw Error(failure + ": " + std::strerror(err));
        }
    }
    // Unless keep() was called, any throw after construction leaves no stray file behind.
    ~NewFile() {
        if (!kept_)
            unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

} // namespace

// The folder is checked against the held access, the target is checked, and the old file is
// inspected, with a foreign one kept unless replaceForeign. Then the empty database is written
// beside it, an old picture database is locked exclusively, its side files go, and the rename
// replaces it in one step. The lock's connection closes on return.
void PictureDb::create(bool replaceForeign) const {
    std::string fsPath = ResolvePath(file_).native();
    std::string failure = "Cannot create the picture database " + fsPath;
    // A new file is judged by its folder.
    refuseOutside(Path(std::filesystem::path(fsPath).parent_path().string()),
                  "Cannot create the picture database in");
    CheckWriteTarget(Path(fsPath), "the picture database");
    // A missing file is simply created; inspect throws for a file it cannot look at or read.
    Inspection old = inspect();
    if (old.kind == FileKind::Foreign && !replaceForeign)
        throw Error(failure + ": the file there is not a picture database (" + old.reason +
                    "); it was left as it is");
    NewFile fresh(fsPath, failure);
    WriteEmptyDatabase(fresh.path(), busyTimeout_, failure);
    // Holding the old database's write lock makes sure nobody is halfway
    // through a change of it, so its journal can go with it.
    std::unique_ptr<Connection> lock;
    if (old.kind == FileKind::Pictures) {
        lock = std::make_unique<Connection>(fsPath, SQLITE_OPEN_READWRITE, busyTimeout_, failure);
        lock->begin("BEGIN EXCLUSIVE");
        lock->exec("SELECT count(*) FROM sqlite_master");
    }
    // The old database's journal, WAL and shared-memory files are removed so none stays beside the
    // new file; one that is absent is fine.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        RemoveIfThere(fsPath + suffix, failure);
    if (rename(fresh.path().c_str(), fsPath.c_str()) != 0)
        throw Error(failure + ": cannot put the new file in place: " + std::strerror(errno));
    // keep() comes only after the rename succeeds: on any earlier throw the destructor removes the
    // new file and the old database stays.
    fresh.keep();
}

} // namespace dovrel
