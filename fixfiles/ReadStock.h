#pragma once

#include "fixfiles/CompanyFile.h"
#include "fixfiles/DateSerial.h"
#include "fixfiles/Document.h"
#include "fixfiles/Progress.h"
#include "fixfiles/RecordFile.h"
#include "platform/Encoding.h"
#include "platform/FileAccess.h"
#include "platform/Path.h"
#include "platform/Variant.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dovrel {

constexpr size_t kDocRecordLength = 170;

// The field a search compares: a header field (account key, reference,
// customer name) or a field of the lines (item key, details).
enum class SearchField { None, AccountKey, Reference, CustomerName, ItemKey, Details };
// Where a scan goes: from the file's first record or last, or on from the
// record it starts at.
enum class Direction { First, Next, Previous, Last };

// The names the control's interface gives them ("AccountKey", "Reference1",
// "CustomerName", "ItemKey", "Details"; "First", "Next", "Previous",
// "Last"), without regard to case. Any other field name is no search; any
// other direction is an Error ("Unknown direction \"...\"").
SearchField SearchFieldNamed(const std::string& name);
Direction DirectionNamed(const std::string& name);

// What a scan looks for and where it starts. Texts are code page 1255.
struct Query {
    uint8_t type = 0; // the document type
    SearchField field = SearchField::None;
    // The value searched, taken as text the first time a document is tested
    // against it, so that a value that has no text fails only then.
    Variant value = Variant(std::string());
    // A line search takes only documents of this account key, when not empty.
    std::string account;
    std::optional<Date> from; // only documents dated on or after it
    Direction direction = Direction::First;
    int32_t start = 2; // the record a Next or Previous scan moves on from
    // Texts compared as people read them instead of as the control converts
    // them (the control's ReadingOrder).
    bool reading = false;
};

// What a scan came to.
struct ScanResult {
    enum class Outcome { Found, NotFound, FileMissing, Failed };
    Outcome outcome = Outcome::NotFound;
    std::optional<Document> document; // when found
    Utf8 error;                       // when failed: the description
    // The record number where the scan stopped (for a document found, its
    // last line record); 0 when the file is missing or the scan failed.
    int32_t stoppedAt = 0;
    // The record the scan stands on at its end: the header of the document
    // found, else the last record it tested (where it failed, when it did).
    int32_t position = 0;
};

// Finds the first document of the query's type in the document file at path,
// walking it from the query's start in its direction, under its search and
// from-date. The document found carries the path.
// The document found may have at most 40 lines, numbered 1 to 40, as the
// control shows them. Every error of the walk is the Failed result.
ScanResult Scan(RecordFile& file, const Path& path, const Query& query,
                const CompanyRecord& company, const Progress& progress = {});

// The scan of the document file of row pWizFile of the document-type table
// in the company directory, the file being opened here. The row's type is
// the query's. A row without a file, or a file that is not there, is
// FileMissing; a row outside the table is Failed.
// The file is opened through files.
ScanResult ScanCompany(const Path& pCompPath, int16_t pWizFile, Query query,
                       const CompanyRecord& company, const Progress& progress = {},
                       const FileAccess& files = FileAccess());

// Every document of a set of types in one document file, in the order of the
// file, each decoded as the reader accepts it and taken whole (all its lines,
// past the 40 the control holds), for work over many documents (export,
// printing a batch). The file stays open for the walk; memory does not grow
// with the file. After a document the walk goes on after its records.
//
// A damaged document is given as a Damaged step with its error, and the walk
// goes on with the next header record after its header, so that one damaged
// document never costs the intact ones after it. Damaged are: an amount that
// is not a number, a line number 0, a line count that runs into the header
// of another document or past the end of the file, and, when a date range is
// asked for, a date that is no day of the calendar. A document given whole
// may still have such a date: Document::dateValid says so.
class DocumentWalk {
public:
    struct Step {
        enum class Kind { Document, Damaged, End };
        Kind kind = Kind::End;
        std::optional<Document> document; // a Document
        int32_t record = 0;               // the header record
        uint8_t type = 0;
        std::string reference; // as people read it, UTF-8
        std::string error;     // a Damaged document's description, UTF-8
    };
    using Types = std::bitset<256>;

    // Opens the document file at path through files (an error when it cannot
    // be opened). Only documents dated from `from` to `to` (when given) are
    // taken, and only headers from record `start` on.
    DocumentWalk(const Path& path, Types types, const CompanyRecord& company,
                 std::optional<Date> from = std::nullopt, std::optional<Date> to = std::nullopt,
                 int64_t start = 2, const FileAccess& files = FileAccess());
    ~DocumentWalk();
    DocumentWalk(const DocumentWalk&) = delete;
    DocumentWalk& operator=(const DocumentWalk&) = delete;

    // Documents whose texts are decoded only in the order people read them
    // (`reading`; the item key in every form): for work that sends them out,
    // which needs no other form and goes faster without.
    void setReadingOnly();

    Step next();
    // The record the walk is at and the records of the file, for progress.
    int64_t position() const { return position_; }
    int64_t records() const { return records_; }

private:
    struct Walker;
    std::unique_ptr<Walker> walker_;
    Types types_;
    int64_t position_ = 2;
    int64_t records_ = 0;
};

} // namespace dovrel
