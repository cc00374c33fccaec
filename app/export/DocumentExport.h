#pragma once

#include "app/export/ExportWriter.h"
#include "fixfiles/DateSerial.h"
#include "fixfiles/ReadStock.h"
#include "platform/Path.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {

struct ExportOptions {
    enum class Format { JsonLines, Csv };
    DocumentWalk::Types types; // the document type codes; none chosen takes every type
    std::optional<Date> from;
    std::optional<Date> to;
    Format format = Format::JsonLines;
    bool bom = true; // CSV only: a byte-order mark, so that spreadsheets read UTF-8
    ExportTexts texts;
};

// A document that could not be read, and why; or one written with a date
// that is no day of the calendar.
struct SkippedDocument {
    std::string file; // the document file's name, UTF-8
    int32_t record = 0;
    int type = 0;
    std::string reference; // UTF-8, as people read it
    std::string error;     // UTF-8

    // Where it lies, as a message names it: "ISHP.FIX record 12, reference
    // 4103 (type 20)".
    std::string naming() const;
};

struct ExportSummary {
    int64_t documents = 0;
    int64_t lines = 0;
    int64_t skippedCount = 0;
    std::vector<SkippedDocument> skipped; // the first kMaxListed of them
    // Documents written with the date null, as their date is no day at all.
    int64_t undatedCount = 0;
    std::vector<SkippedDocument> undated;  // the first kMaxListed of them
    size_t chosenFiles = 0;                // the document files of the chosen types
    std::vector<std::string> missingFiles; // those of them the company lacks, UTF-8

    static constexpr size_t kMaxListed = 1000;
};

// Writes every document of the chosen types of a company, file by file in
// the order of the files, as JSON Lines (one ExportWriter record a line) or CSV (a
// header, then one row a document line). One document is held at a time. A
// damaged document is listed in the summary and left out; the rest goes on.
// A document whose date is no day of the calendar is written with the date
// null and listed. A failure to write is an error.
class DocumentExport {
public:
    // Records walked so far and records of all the files to walk.
    using Progress = std::function<void(int64_t done, int64_t total)>;

    explicit DocumentExport(ExportOptions options)
        : options_(std::move(options)), writer_(options_.texts) {}
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    ExportSummary run(const Path& compDir, std::ostream& out);

private:
    void writeHeader(std::ostream& out) const;
    void write(const Document& document, std::ostream& out, ExportSummary& summary);
    void flush(std::ostream& out);

    ExportOptions options_;
    Progress progress_;
    ExportWriter writer_;
    std::string buffer_; // written out in blocks, so memory stays flat
};

} // namespace dovrel
