/*
 * Runs a company's export. It reads the company record and the item categories and picks the
 * document files that hold a chosen type. It sums their records to get a progress total. Then it
 * walks each present file with DocumentWalk. Each readable document gets its categories and goes
 * into a buffer as JSON Lines or CSV, and the buffer is written out in blocks. Damaged and undated
 * documents are counted in full but listed only up to kMaxListed. Any failed write throws.
 */
#include "app/export/DocumentExport.h"

#include "app/export/Csv.h"
#include "app/export/ItemCategories.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/DocTypes.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <ostream>

#include <sys/stat.h>

namespace dovrel {

// With an empty reference the name reads, for example, "ISHP.FIX record 3, reference (none) (type
// 20)".
std::string SkippedDocument::naming() const {
    return file + " record " + std::to_string(record) + ", reference " +
           (reference.empty() ? std::string("(none)") : reference) + " (type " +
           std::to_string(type) + ")";
}

namespace {

// The files to walk: those holding a chosen type, each with its chosen types.
struct FileToWalk {
    Path path;
    std::string name; // as in the file table, UTF-8
    DocumentWalk::Types types;
};

std::vector<FileToWalk> FilesToWalk(const Path& compDir, const DocumentWalk::Types& chosen) {
    std::vector<FileToWalk> walks;
    // Table entry 0 is never walked. The file's name drops the first character of its table entry.
    for (size_t number = 1; number < kDocFiles.size(); ++number) {
        FileToWalk walk{
            compDir.plus(kDocFiles[number]), std::string(kDocFiles[number].substr(1)), {}};
        for (const DocType& type : kDocTypes)
            if (type.fileNumber == static_cast<int16_t>(number) &&
                (chosen.none() || chosen.test(static_cast<size_t>(type.code))))
                walk.types.set(static_cast<size_t>(type.code));
        if (walk.types.any())
            walks.push_back(std::move(walk));
    }
    return walks;
}

// Whole records only: the size is divided and rounded down, so a partial record at the end is not
// counted. A file that cannot be stat'ed counts 0.
int64_t RecordsOf(const Path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<int64_t>(info.st_size) / static_cast<int64_t>(kDocRecordLength);
}

// The output is handed to the stream in blocks of about this size.
constexpr size_t kOutputBlock = 256 * 1024;

void CheckWritten(const std::ostream& out) {
    if (!out)
        throw Error("Cannot write the export");
}

} // namespace

ExportSummary DocumentExport::run(const Path& compDir, std::ostream& out) {
    ExportSummary summary;
    CompanyRecord company;
    ReadAdf(compDir, company);
    ItemCategories categories(compDir);
    std::vector<FileToWalk> walks = FilesToWalk(compDir, options_.types);
    summary.chosenFiles = walks.size();
    int64_t total = 0;
    for (FileToWalk& walk : walks) {
        // A missing file stays in walks so it is still counted in chosenFiles, but its types are
        // cleared so the second loop passes it by.
        if (!FileExists(walk.path)) {
            summary.missingFiles.push_back(walk.name);
            walk.types.reset();
            continue;
        }
        // The resolved path is the one counted and later walked.
        walk.path = ResolvePath(walk.path);
        total += RecordsOf(walk.path);
    }
    // The CSV header is written even when no document follows.
    writeHeader(out);
    int64_t done = 0;
    for (const FileToWalk& file : walks) {
        if (file.types.none())
            continue;
        DocumentWalk walk(file.path, file.types, company, options_.from, options_.to);
        walk.setReadingOnly();
        for (DocumentWalk::Step step = walk.next(); step.kind != DocumentWalk::Step::Kind::End;
             step = walk.next()) {
            if (step.kind == DocumentWalk::Step::Kind::Damaged) {
                if (summary.skipped.size() < ExportSummary::kMaxListed)
                    summary.skipped.push_back(
                        {file.name, step.record, step.type, step.reference, step.error});
                ++summary.skippedCount;
            } else {
                if (!step.document->dateValid) {
                    if (summary.undated.size() < ExportSummary::kMaxListed)
                        summary.undated.push_back(
                            {file.name, step.record, step.type, step.reference,
                             "its date is not a day of the calendar; written as null"});
                    ++summary.undatedCount;
                }
                categories.apply(*step.document);
                write(*step.document, out, summary);
            }
            // The position is capped at the file's record count, so done plus the position stays
            // within what this file adds.
            if (progress_)
                progress_(done + std::min(walk.position(), walk.records()), total);
        }
        // The next file's progress starts after all of this file's records.
        done += walk.records();
    }
    // The last partial block is written before the stream flush and the check; only then is
    // progress reported as complete.
    flush(out);
    out.flush();
    CheckWritten(out);
    if (progress_)
        progress_(total, total);
    return summary;
}

void DocumentExport::writeHeader(std::ostream& out) const {
    if (options_.format != ExportOptions::Format::Csv)
        return;
    if (options_.bom)
        out << "\xEF\xBB\xBF";
    out << CsvLine(ExportWriter::CsvColumns());
    CheckWritten(out);
}

void DocumentExport::write(const Document& document, std::ostream& out, ExportSummary& summary) {
    if (options_.format == ExportOptions::Format::Csv)
        writer_.appendCsv(document, buffer_);
    else
        writer_.appendJson(document, buffer_);
    // The buffer is written once it reaches kOutputBlock, so it holds at most one block plus one
    // document.
    if (buffer_.size() >= kOutputBlock)
        flush(out);
    // lines counts document lines, not CSV rows; a CSV document with no lines still writes one
    // row.
    ++summary.documents;
    summary.lines += static_cast<int64_t>(document.lines.size());
}

void DocumentExport::flush(std::ostream& out) {
    // The buffer is cleared before the check, so a failed write throws with nothing kept to retry.
    out.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
    CheckWritten(out);
}

} // namespace dovrel
