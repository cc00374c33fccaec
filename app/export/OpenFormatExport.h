#pragma once

#include "app/export/DocumentExport.h"
#include "fixfiles/DateSerial.h"
#include "platform/FileAccess.h"
#include "platform/Path.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// A minute of the calendar: when the files are made.
struct Moment {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
    Moment nextMinute() const;
    bool operator==(const Moment&) const = default;
};

// True for nine digits whose last is the check digit of the first eight
// (weights 1, 2, 1, 2, ..., the digits of each product summed), and not all zeros.
bool ValidVatId(std::string_view digits);

// The local time now.
Moment LocalMoment();

// What a user types into a form (the viewer's dialog, the web page) for the
// files of the company in compDir under outDir: the options, or an Error that
// says which text is wrong.
struct OpenFormatRequest {
    std::string vatId;
    std::string fromDate; // DD/MM/YYYY, or empty
    std::string toDate;
};
struct OpenFormatOptions;
OpenFormatOptions OptionsFor(const OpenFormatRequest& request, const Path& compDir,
                             const Path& outDir, const std::string& version);

struct OpenFormatOptions {
    Path compDir;
    Path outDir;        // the folder under which OPENFRMT is made
    uint64_t vatId = 0; // checked with ValidVatId
    std::optional<Date> from;
    std::optional<Date> to;
    Moment now;
    std::string version; // the software's, ASCII
    // How the company's files are opened; every file when not given.
    const FileAccess* files = nullptr;
};

struct OpenFormatSummary {
    struct TypeTotal {
        int64_t documents = 0;
        int64_t cents = 0; // their totals with VAT, in agorot
    };
    Path folder; // the folder the two files went to
    uint64_t vatId = 0;
    uint64_t primaryId = 0;
    std::string businessName;              // UTF-8
    Moment made;                           // the minute the folder is named after
    Date from, to;                         // the range written (serial 0: none)
    std::map<int, TypeTotal> types;        // by the format's document type
    std::map<int, int64_t> withoutType;    // stock type -> documents left out
    int64_t headers = 0;                   // C100 records
    int64_t lines = 0;                     // D110 records
    int64_t skippedCount = 0;              // damaged, or a value too wide for its field
    std::vector<SkippedDocument> skipped;  // the first ExportSummary::kMaxListed
    int64_t replaced = 0;                  // characters written as "?"
    std::vector<std::string> missingFiles; // UTF-8

    int64_t dataRecords() const { return headers + lines + 2; }
};

// Writes the company's documents in the Tax Authority's open format:
// OUT/OPENFRMT/<first 8 digits of the VAT id>.<YY>/<MMDDhhmm>/ with INI.TXT
// and BKMVDATA.zip holding BKMVDATA.TXT. A folder of that minute that is
// already there gives the next minute's. One document is held at a time and
// the data goes to the disk in blocks. A failure removes what this run wrote.
class OpenFormatExport {
public:
    using Progress = std::function<void(int64_t done, int64_t total)>;

    explicit OpenFormatExport(OpenFormatOptions options) : options_(std::move(options)) {}
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    OpenFormatSummary run();

private:
    OpenFormatOptions options_;
    Progress progress_;
};

} // namespace dovrel
