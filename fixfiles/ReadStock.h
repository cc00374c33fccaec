#pragma once

#include "fixfiles/CompanyFile.h"
#include "fixfiles/CurrentDocument.h"
#include "fixfiles/DocTypes.h"
#include "fixfiles/Document.h"
#include "fixfiles/DocumentView.h"
#include "platform/FileAccess.h"
#include "platform/Messages.h"
#include "platform/Path.h"
#include "platform/Variant.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dovrel {

constexpr size_t kDocRecordLength = 170;

// The shared data the document reader works with.
struct StockContext {
    const DocTypeTable& docTypes;
    const DocFileTable& docFiles;
    const CompanyRecord& company;
    CurrentDocument& doc;
    Messages& messages;
    // How the document file is opened; every file when not given.
    const FileAccess* files = nullptr;
};

// What one walk over a document file came to.
struct StockRead {
    enum class Outcome { Found, NotFound, FileMissing, Failed };
    Outcome outcome = Outcome::NotFound;
    // The record number where the scan stopped (for a document found, its
    // last line record); 0 when the file is missing or the read failed.
    int32_t stoppedAt = 0;
    std::optional<Document> document; // when found
    Utf8 error;                       // when failed: the description
};

// Finds the next document of the type in row pWizFile of the document-type
// table, walking the type's document file from the view's record position in
// the direction pStartFrom ("First", "Next", "Previous", "Last"), under the
// search (pSearchBy, pSearchValue) and the from-date text. The walk moves the
// view's record position and progress bar, reads its search boxes and fills
// the current document; it shows nothing and reports nothing.
StockRead WalkStock(DocumentView& view, const StockContext& context, const Path& pCompPath,
                    int16_t pWizFile, const std::string& pSearchBy, const Variant& pSearchValue,
                    const std::string& pStartFrom, const std::string& pFromDate);

// The walk, then what the control makes of it: the document found is shown
// in the view's boxes and grid, nothing found empties them, a missing file or
// a failure is reported in a message box. Returns the record number where
// the scan stopped, or 0 when the file is missing or an error was reported.
int32_t ReadStock(DocumentView& view, const StockContext& context, const Path& pCompPath,
                  int16_t pWizFile, const std::string& pSearchBy, const Variant& pSearchValue,
                  const std::string& pStartFrom, const std::string& pFromDate);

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
    struct Scan;
    std::unique_ptr<Scan> scan_;
    Types types_;
    int64_t position_ = 2;
    int64_t records_ = 0;
};

} // namespace dovrel
