/*
 * Runs the command-line actions on the picture ranges database. run picks the database file from
 * --db or the saved DBPath setting, opens a PictureDb and hands it to one member per action word;
 * every action except init and import needs the file to exist first. Ranges pass between the
 * database, the terminal, JSON and CSV through the five optional text fields of PictureRange,
 * walked in step through the parallel tables kFields and kMembers and converted with FromUtf8 and
 * ToUtf8 at each edge. Import reads and parses the whole file, maps columns from an optional
 * heading and checks counts and field numbers before calling replaceAll, so a file refused by
 * these checks leaves the database as it was.
 */
#include "app/cli/PicturesCommand.h"

#include "app/cli/ExitCode.h"
#include "app/export/Csv.h"
#include "app/session/StateJson.h"
#include "pictures/PictureLookup.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/SafeFile.h"
#include "platform/TerminalText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <ostream>
#include <utility>

namespace dovrel {

namespace {

// A CSV file of the most ranges the settings can list, every field quoted and
// of the longest UTF-8, is below this.
constexpr size_t kMaxCsvBytes = 32 * 1024 * 1024;

// Index i here names the member at index i of kMembers. The same names serve as the CSV heading,
// the JSON keys and the column names in heading errors, so both tables must keep one order.
constexpr const char* kFields[] = {"FromItemKey", "ToItemKey", "FromCatCode", "ToCatCode",
                                   "PicFile"};

// Pointers to data members, so a loop can read or set field i of a range as range.*kMembers[i].
std::optional<std::string> PictureRange::*const kMembers[] = {
    &PictureRange::FromItemKey, &PictureRange::ToItemKey, &PictureRange::FromCatCode,
    &PictureRange::ToCatCode, &PictureRange::PicFile};

// Only the empty text becomes no value; any other text, even spaces alone, is kept.
std::optional<std::string> NullWhenEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A range from the five texts as the settings form takes its cells: an empty
// lower bound is open, the rest is kept as typed (so an empty one is refused).
PictureRange RangeOfCells(const std::vector<std::string>& utf8) {
    PictureRange range;
    // The caller must pass at least five cells; add always passes exactly five.
    for (size_t i = 0; i < 5; ++i)
        range.*kMembers[i] = FromUtf8(Utf8(utf8[i]));
    // Only the two lower bounds become Null when empty. The dereference finds a value because the
    // loop just set every member. For example, cells "", "Z", "", "", "p.jpg" give FromItemKey
    // Null, ToItemKey "Z", FromCatCode Null, ToCatCode "" and PicFile "p.jpg".
    range.FromItemKey = NullWhenEmpty(*range.FromItemKey);
    range.FromCatCode = NullWhenEmpty(*range.FromCatCode);
    return range;
}

// A range from the five cells of a CSV record: an empty cell is no value
// (Null), as an export writes it.
PictureRange RangeOfRecord(const std::vector<std::string>& utf8) {
    PictureRange range;
    for (size_t i = 0; i < 5; ++i)
        range.*kMembers[i] = NullWhenEmpty(FromUtf8(Utf8(utf8[i])));
    return range;
}

// Where each of the five fields is in the records: by the heading's names
// when the first record is a heading (which is then removed), else in the
// export's order.
std::vector<size_t> TakeColumns(std::vector<std::vector<std::string>>& records,
                                const std::string& file) {
    // Without a heading, field i is read from column i, the order exportTo writes.
    std::vector<size_t> columns = {0, 1, 2, 3, 4};
    if (records.empty())
        return columns;
    const std::vector<std::string>& heading = records.front();
    auto named = [&](size_t field) {
        // The column of the field's name, or heading.size() when the name is absent.
        return std::find(heading.begin(), heading.end(), kFields[field]) - heading.begin();
    };
    bool isHeading = false;
    // The first record counts as a heading when any one of the five names appears in it; a record
    // such as A,B,C,D,E is taken as data.
    for (size_t field = 0; field < 5; ++field)
        isHeading = isHeading || static_cast<size_t>(named(field)) < heading.size();
    if (!isHeading)
        return columns;
    for (size_t field = 0; field < 5; ++field) {
        columns[field] = static_cast<size_t>(named(field));
        // Once a heading is recognized, every one of the five names must be in it.
        if (columns[field] >= heading.size())
            throw Error(file + ": the heading has no column " + kFields[field] +
                        "; nothing was changed");
    }
    // A heading must also have exactly five columns, so extra columns are refused. The heading
    // PicFile,FromItemKey,ToItemKey,FromCatCode,ToCatCode passes and gives columns 1, 2, 3, 4, 0.
    if (heading.size() != 5)
        throw Error(file + ": the heading has " + std::to_string(heading.size()) +
                    " columns, not the five picture fields; nothing was changed");
    // Only data records remain, so the caller's counts and record numbers exclude the heading.
    records.erase(records.begin());
    return columns;
}

// The records of a CSV text: fields separated by commas, quoted with '"' when
// they hold commas, quotes or line ends; CR LF or LF ends a record.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Starts with one record of one empty field, so each character always has a field to go to.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        std::string& field = records.back().back();
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            // A quote opens quoting even in the middle of a field, and text after the closing
            // quote joins the same field: a"b,c"d reads as the one field ab,cd.
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            i += c == '\r' ? 1 : 0;
            // Each new record starts with one empty field, as at the start.
            records.emplace_back(1);
        } else {
            field += c;
        }
    }
    if (quoted)
        throw Error("The CSV text ends inside a quoted field");
    // A trailing record of one empty field is dropped, so empty text and a final line end add no
    // record. A blank line before the end stays as a one-field record, which importFrom refuses.
    if (records.back() == std::vector<std::string>(1))
        records.pop_back(); // the final line end
    return records;
}

int32_t ParseRangeId(const std::string& text) {
    int32_t value = 0;
    // from_chars reads base 10 and takes a leading minus but no plus or spaces; the end check
    // refuses trailing text, and values outside int32_t give an error code, so "5x", " 5" and "+5"
    // are all refused.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw Error("Not a range number: " + text);
    return value;
}

} // namespace

PicturesCommand::PicturesCommand(PicturesOptions options, SettingsStore& store)
    : options_(std::move(options)), store_(store) {}

// A folder given with --db is the system's own name and stays as it is; the
// saved DBPath setting is the control's text.
Path PicturesCommand::dbName(std::ostream& err) {
    // The --db folder wins over the saved setting.
    if (!options_.db.empty())
        return Path(JoinFolder(options_.db, PictureDb::kFileName));
    // The settings' application name is given in UTF-8 and converted for the store; "c:\" is
    // returned when DBPath is unset.
    std::string dir = store_.GetSetting(FromUtf8(Utf8(options_.app)), "Params", "DBPath", "c:\\");
    // An empty setting or the default "c:\", compared with case folded so "C:\" matches too, means
    // no folder was chosen. The message is written and the empty Path makes run return
    // kExitFailed.
    if (dir.empty() || SettingsStore::FoldCase(dir) == "c:\\") {
        err << "No picture folder is set: give one with --db DIR, or save DBPath in the picture "
               "settings (dovrel settings set DBPath DIR/)\n";
        return Path();
    }
    // The saved text is read as code page 1255 when it is turned into a Path.
    return PathFromCp1255(JoinFolder(dir, PictureDb::kFileName));
}

int PicturesCommand::run(std::ostream& out, std::ostream& err) {
    Path name = dbName(err);
    if (name.empty())
        return kExitFailed;
    PictureDb db(name);
    const std::string& action = options_.action;
    if (action == "init")
        return init(db, out);
    // init and import go on when the file is absent; every other action reports the missing file
    // and returns 1.
    if (action != "import" && !FileExists(name)) {
        err << "There is no picture database at " << ResolvePath(name).shown().str()
            << " (dovrel pictures init makes one)\n";
        return 1;
    }
    if (action == "list")
        return list(db, out);
    if (action == "add")
        return add(db, out);
    if (action == "delete")
        return remove(db, err);
    if (action == "which")
        return which(db, out, err);
    if (action == "export")
        return exportTo(db, out);
    if (action == "import")
        return importFrom(db, out);
    // Only an action word outside this list reaches here.
    throw Error("Unknown pictures action: " + action);
}

void PicturesCommand::needArgs(size_t count, const char* usage) const {
    // The count must match exactly; too many arguments are refused as well as too few, with the
    // usage exit code.
    if (options_.args.size() != count)
        throw CommandError(kExitUsage, std::string("Usage: dovrel pictures ") + usage);
}

int PicturesCommand::init(const PictureDb& db, std::ostream& out) {
    // The existing file is classified first, so a foreign file or a database holding ranges is
    // never replaced without --force.
    PictureDb::Inspection old = db.inspect();
    if (old.kind == PictureDb::FileKind::Foreign && !options_.force)
        throw Error("The file " + ResolvePath(db.file()).shown().str() +
                    " is not a picture database (" + old.reason +
                    "); it was left as it is. Give --force to replace it");
    if (old.kind == PictureDb::FileKind::Pictures && !options_.force) {
        // An empty picture database is replaced without --force, since nothing would be lost.
        if (size_t held = db.rangesById().size(); held > 0)
            throw Error("The picture database " + ResolvePath(db.file()).shown().str() + " holds " +
                        std::to_string(held) +
                        " ranges; it was left as it is. Give --force to empty it");
    }
    // Any other file kind, such as no file at all, goes straight to create.
    db.create(options_.force);
    out << "Created an empty picture database at " << ResolvePath(db.file()).shown().str() << '\n';
    return 0;
}

int PicturesCommand::list(const PictureDb& db, std::ostream& out) const {
    std::vector<PictureRange> ranges = db.rangesById();
    if (options_.json) {
        // Each range becomes one object: RangeID, then the five fields, with a Null field written
        // as JSON null.
        nlohmann::json all = nlohmann::json::array();
        for (const PictureRange& range : ranges) {
            nlohmann::json row = {{"RangeID", range.RangeID}};
            for (size_t i = 0; i < 5; ++i) {
                const std::optional<std::string>& value = range.*kMembers[i];
                row[kFields[i]] = value ? StateJson::Text(*value) : nlohmann::json();
            }
            all.push_back(row);
        }
        out << all.dump(2) << '\n';
        return 0;
    }
    // The tab-separated form prints Null as an empty cell, so Null and empty text look alike here;
    // only the JSON form tells them apart.
    out << "RangeID\tFromItemKey\tToItemKey\tFromCatCode\tToCatCode\tPicFile\n";
    for (const PictureRange& range : ranges) {
        out << range.RangeID;
        for (auto member : kMembers)
            out << '\t' << ToTerminal((range.*member).value_or(""));
        out << '\n';
    }
    return 0;
}

int PicturesCommand::add(const PictureDb& db, std::ostream& out) const {
    const std::vector<std::string>& a = options_.args;
    // Three arguments give an item-key range and a picture; five add the two category bounds
    // before the picture.
    if (a.size() != 3 && a.size() != 5)
        throw CommandError(kExitUsage,
                           "Usage: dovrel pictures add FROMKEY TOKEY [FROMCAT TOCAT] PICFILE");
    // With three arguments, empty category cells fill the middle so that RangeOfCells still gets
    // five cells.
    PictureRange range = a.size() == 5 ? RangeOfCells(a) : RangeOfCells({a[0], a[1], "", "", a[2]});
    // RangeOfCells left FromCatCode Null but ToCatCode an empty text; the reset makes both Null.
    // add A Z p.jpg gives keys "A" to "Z", no category bounds, picture "p.jpg".
    if (a.size() == 3)
        range.ToCatCode.reset(); // no category bounds at all
    // The database assigns the new RangeID, which is printed.
    int32_t added = db.add(range);
    out << "Added range " << added << '\n';
    return 0;
}

int PicturesCommand::remove(const PictureDb& db, std::ostream& err) const {
    needArgs(1, "delete RANGEID");
    int32_t rangeId = ParseRangeId(options_.args[0]);
    // remove reports through its result whether a range with this id was there.
    if (db.remove(rangeId))
        return 0;
    err << "No range " << rangeId << " in " << ResolvePath(db.file()).shown().str() << '\n';
    return kExitNotFound;
}

// A line's category code is three characters, as stored.
int PicturesCommand::which(const PictureDb& db, std::ostream& out, std::ostream& err) const {
    needArgs(2, "which ITEMKEY CATCODE");
    std::string key = FromUtf8(Utf8(options_.args[0]));
    // The code is cut to kCodeSize and then padded with spaces: with three characters, "A" becomes
    // "A  " and "ABCD" becomes "ABC". The cut counts characters of the converted text, not of the
    // UTF-8 argument.
    std::string code = FromUtf8(Utf8(options_.args[1])).substr(0, PictureDb::kCodeSize);
    code.resize(PictureDb::kCodeSize, ' ');
    // The lookup sees the ranges in the database's lookup order, and pictureFor gives null when no
    // range covers the key and code.
    PictureLookup lookup(db.rangesInLookupOrder());
    if (const std::string* picture = lookup.pictureFor(key, code)) {
        out << ToTerminal(*picture) << '\n';
        return kExitDone;
    }
    err << "No picture for item " << TerminalText(ValidUtf8(options_.args[0]))
        << " with category code \"" << TerminalText(ValidUtf8(options_.args[1])) << "\"\n";
    return kExitNotFound;
}

int PicturesCommand::exportTo(const PictureDb& db, std::ostream& out) const {
    needArgs(1, "export FILE.csv");
    // The heading is the five field names, followed by one line per range in RangeID order.
    std::string csv = CsvLine(std::vector<std::string>(std::begin(kFields), std::end(kFields)));
    for (const PictureRange& range : db.rangesById()) {
        std::vector<std::string> cells;
        for (const auto member : kMembers)
            cells.push_back(ToUtf8((range.*member).value_or("")).str());
        // The guard against formula-like texts is on unless --csv-raw is given; importFrom takes
        // it off again through CsvUnguarded.
        csv += CsvLine(cells, !options_.csvRaw);
    }
    // The whole text is built first and written in this one call.
    WriteFileAtomically(Path(options_.args[0]), csv, "the picture ranges");
    out << "Wrote the picture ranges to " << TerminalText(ValidUtf8(options_.args[0])) << '\n';
    return 0;
}

int PicturesCommand::importFrom(const PictureDb& db, std::ostream& out) const {
    needArgs(1, "import FILE.csv");
    const std::string& file = options_.args[0];
    // A larger file is refused, as kMaxCsvBytes explains.
    std::string text = ReadWholeFile(Path(file), kMaxCsvBytes, "the picture ranges");
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3); // a byte-order mark
    std::vector<std::vector<std::string>> records = ParseCsv(text);
    std::vector<size_t> columns = TakeColumns(records, file);
    // The limit is checked after the heading is removed, so a full settings list with a heading
    // still fits.
    if (records.size() > PictureDb::kMaxRanges)
        throw Error(file + " holds " + std::to_string(records.size()) + " ranges, more than the " +
                    std::to_string(PictureDb::kMaxRanges) +
                    " the picture settings can list; nothing was changed");
    // replaceAll with no ranges would empty the database, so an empty file needs --force.
    if (records.empty() && !options_.force)
        throw Error(file + " holds no picture ranges; importing it would delete every range of " +
                    ResolvePath(db.file()).shown().str() + ". Give --force to do that");
    std::vector<PictureRange> ranges;
    for (size_t i = 0; i < records.size(); ++i) {
        // A record must have exactly five fields, with or without a heading; record 1 is the first
        // data record.
        if (records[i].size() != 5)
            throw Error(file + ": record " + std::to_string(i + 1) + " has " +
                        std::to_string(records[i].size()) + " fields, not 5; nothing was changed");
        std::vector<std::string> cells;
        for (size_t column : columns)
            cells.push_back(CsvUnguarded(records[i][column]));
        ranges.push_back(RangeOfRecord(cells));
    }
    // Called only after every record has passed, so a bad record stops the import before anything
    // is replaced.
    db.replaceAll(ranges);
    out << "Imported " << ranges.size() << " picture ranges\n";
    return kExitDone;
}

} // namespace dovrel
