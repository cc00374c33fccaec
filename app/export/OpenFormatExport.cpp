/*
 * Writes a company's documents in the open format into a new run folder under OPENFRMT, named for
 * the VAT id's first eight digits, the year and the minute. The folder holds BKMVDATA.zip, one
 * stored text entry of an A100, the C100 and D110 records of each document, and a Z900, and
 * INI.TXT, which counts those records. run reads the company record and lists the document files
 * that exist. It then makes the folder and walks each file with DocumentWalk, feeding DataWriter,
 * which buffers records and passes them to the zip in blocks. Left-out documents go into the
 * summary. On any exception the run's files and folder are removed before rethrowing.
 */
#include "app/export/OpenFormatExport.h"

#include "app/export/OpenFormatRecords.h"
#include "app/export/StoredZip.h"
#include "fixfiles/AccountsFile.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/DocTypes.h"
#include "fixfiles/ItemsFile.h"
#include "fixfiles/ReadingOrder.h"
#include "fixfiles/RecordFields.h"
#include "fixfiles/RecordFile.h"
#include "platform/Ascii.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <unordered_map>

#include <sys/stat.h>
#include <unistd.h>

namespace dovrel {

namespace {

// One day of minutes: MakeRunFolder gives up only after every minute from the start moment to the
// same minute next day is taken.
constexpr int kMinutesTried = 24 * 60;
// The buffered records go to the zip once they reach 256 KiB, so memory stays bounded however many
// documents there are.
constexpr size_t kOutputBlock = 256 * 1024;
// What one record of a document file can become: a line record gives a D110
// of 339 bytes and CR LF; a header and its continuation record one C100.
constexpr uint64_t kMostBytesPerRecord = kD110Length + 2;

// Zero-padded to at least width digits, e.g. Digits(7, 2) is "07"; a longer value keeps all its
// digits.
std::string Digits(uint64_t value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(value));
    return text;
}

// Adds a slash only when the folder lacks one, so "out/" and "out" both give "out/name"; an empty
// folder gives the name alone.
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

// A folder of the path, made when missing; one that is there must be a real
// folder, not a link to one elsewhere.
void UseFolder(const std::string& path) {
    // An existing path is accepted here; lstat, which does not follow links, then rejects a link
    // or a file.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        throw Error("Cannot make the folder " + Path(path).shown().str() + ": " +
                    std::strerror(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        throw Error("Cannot use the folder " + Path(path).shown().str() + ": " +
                    std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        throw Error("Cannot use the folder " + Path(path).shown().str() +
                    (S_ISLNK(info.st_mode) ? ": it is a link" : ": it is not a folder"));
}

// OUT/OPENFRMT/<8 digits>.<YY>/<MMDDhhmm>, made new: while a folder of that
// minute is there the next minute is tried.
std::string MakeRunFolder(const std::string& out, uint64_t vatId, Moment& moment) {
    // A missing output folder is made, with the folders above it.
    std::error_code made;
    // A failure is kept in `made` rather than thrown; it is reported only if the stat check below
    // finds no folder.
    std::filesystem::create_directories(out, made);
    struct stat info {};
    if (::stat(out.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw Error("Cannot write to " + Path(out).shown().str() + ": " +
                    (made ? made.message() : std::string("it is not a folder")));
    std::string root = JoinPath(out, "OPENFRMT");
    UseFolder(root);
    // The moment is advanced through the reference, so the caller ends up with the minute actually
    // used. The year folder is rebuilt each pass because stepping past 31 December 23:59 changes
    // the year.
    for (int tried = 0; tried < kMinutesTried; ++tried, moment = moment.nextMinute()) {
        std::string year = JoinPath(root, Digits(vatId / 10, 8) + "." +
                                              Digits(static_cast<uint64_t>(moment.year % 100), 2));
        UseFolder(year);
        std::string minute = JoinPath(year, Digits(static_cast<uint64_t>(moment.month), 2) +
                                                Digits(static_cast<uint64_t>(moment.day), 2) +
                                                Digits(static_cast<uint64_t>(moment.hour), 2) +
                                                Digits(static_cast<uint64_t>(moment.minute), 2));
        // mkdir creates the folder and checks that it is new in one step: success means this run
        // owns it, and EEXIST means the minute is taken.
        if (::mkdir(minute.c_str(), 0755) == 0)
            return minute;
        if (errno != EEXIST)
            throw Error("Cannot make the folder " + Path(minute).shown().str() + ": " +
                        std::strerror(errno));
    }
    throw Error("Cannot make a new folder under " + Path(root).shown().str() +
                ": every minute of a day is taken");
}

// A 15-digit number; two 32-bit draws from random_device fill the 64-bit seed.
uint64_t RandomPrimaryId() {
    std::random_device device;
    std::mt19937_64 engine((static_cast<uint64_t>(device()) << 32) ^ device());
    return std::uniform_int_distribution<uint64_t>(100000000000000ULL, 999999999999999ULL)(engine);
}

// Each account's phones, by its key with ASCII letters folded; the first
// account of a key holds.
std::unordered_map<std::string, std::string> LoadPhones(const Path& compDir,
                                                        const FileAccess& access) {
    // emplace leaves an existing key alone, so the first account of a folded key holds. The key is
    // the 8 bytes at 0 and the phone the 30 bytes at 60, both put in reading order.
    std::unordered_map<std::string, std::string> phones;
    Path path = compDir.plus("\\ACT.fix");
    if (!access.fileExists(path))
        return phones;
    RecordFile file(access, ResolvePath(path), kActRecordLength);
    int64_t last = LastScanRecord(file.length(), kActRecordLength);
    for (int64_t n = 2; n <= last; ++n) {
        const unsigned char* record = file.record(n);
        if (record == nullptr)
            break;
        std::string key = AsciiFold(ReadingOrderText(Field(record, 0, 8)));
        if (!key.empty())
            phones.emplace(std::move(key), ReadingOrderText(Field(record, 60, 30)));
    }
    return phones;
}

// records is the file size over the document record length, a whole-record count used for the
// progress total and the zip's size estimate.
struct FileToWalk {
    Path path;
    std::string name; // UTF-8
    DocumentWalk::Types types;
    int64_t records = 0;
};

std::vector<FileToWalk> DocumentFiles(const Path& compDir, OpenFormatSummary& summary,
                                      const FileAccess& access) {
    std::vector<FileToWalk> walks;
    // Index 0 of kDocFiles is not walked; the shown name drops the first character of the stored
    // name.
    for (size_t number = 1; number < kDocFiles.size(); ++number) {
        FileToWalk walk{
            compDir.plus(kDocFiles[number]), ToUtf8(kDocFiles[number].substr(1)).str(), {}};
        if (!access.fileExists(walk.path)) {
            summary.missingFiles.push_back(walk.name);
            continue;
        }
        // The set of type codes stored in this file, so the walk takes only those.
        for (const DocType& type : kDocTypes)
            if (type.fileNumber == static_cast<int16_t>(number))
                walk.types.set(static_cast<size_t>(type.code));
        walk.path = ResolvePath(walk.path);
        struct stat info {};
        // When stat fails, records stays 0 and the file adds nothing to the totals.
        if (::stat(walk.path.c_str(), &info) == 0)
            walk.records =
                static_cast<int64_t>(info.st_size) / static_cast<int64_t>(kDocRecordLength);
        walks.push_back(std::move(walk));
    }
    return walks;
}

// NULs in the title become spaces before it is put in reading order.
std::string BusinessName(const CompanyRecord& company) {
    std::string title = company.title();
    std::replace(title.begin(), title.end(), '\0', ' ');
    return ReadingOrderText(title);
}

// The listed skips stop at kMaxListed, while skippedCount keeps the full number.
void Skip(OpenFormatSummary& summary, SkippedDocument skipped) {
    if (summary.skipped.size() < ExportSummary::kMaxListed)
        summary.skipped.push_back(std::move(skipped));
    ++summary.skippedCount;
}

// The walk over the document files into the data file's records.
class DataWriter {
public:
    // The A100 is appended first, as record 1 of the data file; the phone table is loaded once for
    // the whole run.
    DataWriter(const OpenFormatRun& run, StoredZip& zip, Iso8859_8& encoder,
               OpenFormatSummary& summary, const Path& compDir, const FileAccess& access)
        : run_(run), zip_(zip), encoder_(encoder), summary_(summary),
          phones_(LoadPhones(compDir, access)) {
        AppendA100(buffer_, encoder_, run_, 1);
    }

    // A document whose stored type maps to no open format type is counted under that stored type
    // and writes nothing. A document with a field too wide is skipped and adds to no total.
    void take(const Document& document, const std::string& file) {
        int openType = OpenFormatTypeOf(document.type);
        if (openType == 0) {
            ++summary_.withoutType[document.type];
            return;
        }
        auto phone = phones_.find(AsciiFold(document.accountKey.reading));
        DocumentRecords written;
        try {
            written = AppendDocument(buffer_, encoder_, run_, document, openType,
                                     summary_.dataRecords(), summary_.headers + 1,
                                     phone == phones_.end() ? std::string() : phone->second);
        } catch (const FieldTooWide& e) {
            Skip(summary_, {file, document.record, document.type,
                            ToUtf8(document.reference.reading).str(), e.what()});
            return;
        }
        ++summary_.headers;
        summary_.lines += written.lines;
        OpenFormatSummary::TypeTotal& total = summary_.types[openType];
        ++total.documents;
        total.cents += written.totalCents;
        // A serial of 0 marks first_ as not yet set, so the first document always sets it.
        if (first_.serial == 0 || document.date < first_)
            first_ = document.date;
        last_ = std::max(last_, document.date);
        // Flushes only between documents, so a document's records are never split across a check.
        if (buffer_.size() >= kOutputBlock)
            flush();
    }

    // Z900 is appended before the last flush, and the zip is finished only after that flush, so
    // every record is in the entry.
    void finish() {
        AppendZ900(buffer_, encoder_, run_, summary_.dataRecords(), summary_.dataRecords());
        flush();
        zip_.finish();
    }
    Date first() const { return first_; }
    Date last() const { return last_; }

private:
    void flush() {
        zip_.append(buffer_);
        buffer_.clear();
    }

    const OpenFormatRun& run_;
    StoredZip& zip_;
    Iso8859_8& encoder_;
    OpenFormatSummary& summary_;
    std::unordered_map<std::string, std::string> phones_;
    std::string buffer_;
    Date first_, last_;
};

// The C100 and D110 count lines are written only when nonzero; A100 and Z900 always count 1.
void WriteIni(const std::string& folder, Iso8859_8& encoder, const OpenFormatRun& run,
              const IniHeader& header, const OpenFormatSummary& summary) {
    std::string ini;
    AppendA000(ini, encoder, run, header);
    AppendSummary(ini, encoder, "A100", 1);
    if (summary.headers > 0)
        AppendSummary(ini, encoder, "C100", summary.headers);
    if (summary.lines > 0)
        AppendSummary(ini, encoder, "D110", summary.lines);
    AppendSummary(ini, encoder, "Z900", 1);
    WriteFileAtomically(Path(JoinPath(folder, "INI.TXT")), ini, "the open format summary");
}

// Removes the files of a run that failed, and its folder.
void RemoveRun(const std::string& folder) {
    ::unlink(JoinPath(folder, "INI.TXT").c_str());
    ::unlink(JoinPath(folder, "BKMVDATA.zip").c_str());
    ::rmdir(folder.c_str());
}

} // namespace

// Steps one minute and carries into the next day through sys_days. E.g. 31 Dec 2024 23:59 gives
// minutes 1440, so the day becomes 1 Jan 2025 and the time 00:00.
Moment Moment::nextMinute() const {
    namespace chr = std::chrono;
    chr::sys_days days{chr::year(year) / chr::month(static_cast<unsigned>(month)) /
                       chr::day(static_cast<unsigned>(day))};
    int minutes = hour * 60 + minute + 1;
    if (minutes == 24 * 60) {
        days += chr::days(1);
        minutes = 0;
    }
    chr::year_month_day ymd(days);
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), minutes / 60, minutes % 60};
}

// Weights 1, 2, 1, 2 … from the left, and the digits of each product are summed. E.g. 123456782:
// the products 1,4,3,8,5,12,7,16,2 give digit sums totalling 40, so it is valid.
bool ValidVatId(std::string_view digits) {
    if (digits.size() != 9 || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit) ||
        digits == "000000000")
        return false;
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        int product = (digits[i] - '0') * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    return sum % 10 == 0;
}

// tm_year counts from 1900 and tm_mon from 0, hence the offsets.
Moment LocalMoment() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

namespace {

// "DD/MM/YYYY" (or D/M/YYYY), a day of the calendar.
std::optional<Date> DayOf(const std::string& text, const char* what) {
    // An empty text means no bound; a non-empty one that is no date throws.
    if (text.empty())
        return std::nullopt;
    std::optional<Date> day = ParseDayMonthYear(text);
    if (!day)
        throw Error(std::string(what) + " is not a date (DD/MM/YYYY): " + text);
    return day;
}

} // namespace

// The order of from and to is checked only when both are given.
OpenFormatOptions OptionsFor(const OpenFormatRequest& request, const Path& compDir,
                             const Path& outDir, const std::string& version) {
    std::string vatId(Trim(request.vatId));
    if (!ValidVatId(vatId))
        throw Error("Not a VAT id (nine digits, the last a check digit): " + vatId);
    OpenFormatOptions options;
    options.vatId = std::stoull(vatId);
    options.from = DayOf(std::string(Trim(request.fromDate)), "The first day");
    options.to = DayOf(std::string(Trim(request.toDate)), "The last day");
    if (options.from && options.to && *options.to < *options.from)
        throw Error("The range ends before it begins");
    options.compDir = compDir;
    options.outDir = outDir;
    options.now = LocalMoment();
    options.version = version;
    return options;
}

OpenFormatSummary OpenFormatExport::run() {
    OpenFormatSummary summary;
    summary.vatId = options_.vatId;
    summary.made = options_.now;
    // Without options_.files, a default FileAccess is used.
    FileAccess every;
    const FileAccess& access = options_.files != nullptr ? *options_.files : every;
    CompanyRecord company;
    ReadAdf(options_.compDir, company, access);
    summary.businessName = ToUtf8(BusinessName(company)).str();
    std::vector<FileToWalk> files = DocumentFiles(options_.compDir, summary, access);
    // With no document file present, no folder is made and the summary lists only the missing
    // files.
    if (files.empty())
        return summary;
    int64_t total = 0;
    for (const FileToWalk& file : files)
        total += file.records;

    // The output path is made absolute and normalized before the folder is made.
    std::string out = std::filesystem::absolute(options_.outDir.native()).lexically_normal();
    std::string folder = MakeRunFolder(out, options_.vatId, summary.made);
    summary.folder = Path(folder);
    try {
        OpenFormatRun run{options_.vatId, RandomPrimaryId()};
        summary.primaryId = run.primaryId;
        Iso8859_8 encoder;
        AtomicFile zipFile(Path(JoinPath(folder, "BKMVDATA.zip")), "the open format data");
        const Moment& m = summary.made;
        // The entry's size is bounded in advance: each record of every file at its largest, with
        // 1024 bytes over.
        StoredZip zip(zipFile, "BKMVDATA.TXT",
                      static_cast<uint64_t>(total) * kMostBytesPerRecord + 1024,
                      {m.year, m.month, m.day, m.hour, m.minute});
        DataWriter data(run, zip, encoder, summary, options_.compDir, access);
        int64_t done = 0;
        for (const FileToWalk& file : files) {
            DocumentWalk walk(file.path, file.types, company, options_.from, options_.to, 2,
                              access);
            walk.setReadingOnly();
            for (DocumentWalk::Step step = walk.next(); step.kind != DocumentWalk::Step::Kind::End;
                 step = walk.next()) {
                // A date that is no day of the calendar cannot be placed in
                // the period the files cover, so the document is left out too.
                if (step.kind == DocumentWalk::Step::Kind::Damaged)
                    Skip(summary, {file.name, step.record, step.type, step.reference, step.error});
                else if (!step.document->dateValid)
                    Skip(summary, {file.name, step.record, step.type, step.reference,
                                   "its date is not a day of the calendar"});
                else
                    data.take(*step.document, file.name);
                // The position is clamped to the file's record count, so progress never counts
                // past the file into the next.
                if (progress_)
                    progress_(done + std::min(walk.position(), walk.records()), total);
            }
            done += walk.records();
        }
        // The zip is finished before it is committed, and INI.TXT is written only after the data
        // file is in place.
        data.finish();
        zipFile.commit();

        // Without a requested bound, the period is the span of dates actually written.
        summary.from = options_.from.value_or(data.first());
        summary.to = options_.to.value_or(data.last());
        IniHeader header{summary.dataRecords(),
                         options_.version,
                         FromUtf8(Utf8(folder)),
                         BusinessName(company),
                         summary.from,
                         summary.to,
                         DateSerial(m.year, m.month, m.day),
                         m.hour,
                         m.minute};
        WriteIni(folder, encoder, run, header, summary);
        summary.replaced = encoder.replaced();
    } catch (...) {
        RemoveRun(folder);
        throw;
    }
    // The final call reports completion even when the records counted from file sizes differ from
    // the positions walked.
    if (progress_)
        progress_(total, total);
    return summary;
}

} // namespace dovrel
