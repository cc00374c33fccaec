#pragma once

#include "fixfiles/Document.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dovrel {

// How texts go out.
struct ExportTexts {
    // A CSV text cell that a spreadsheet would take for a formula gets a
    // leading apostrophe (CsvNeedsGuard); off, texts go out untouched.
    bool guardFormulas = true;
    // For a terminal: no control character goes out as it is (in CSV it
    // becomes U+FFFD; in JSON DEL is escaped, as the others already are).
    bool forTerminal = false;
};

// One document as it goes out to other programs: texts in UTF-8 and in the
// order people read them, numbers as numbers, the date in ISO 8601 (null
// when the stored date is no day of the calendar). Written straight into an
// output buffer, without a JSON tree: a JSON Lines record, or the CSV rows
// of one document with the same values. This is the one writer of those
// bytes: `dovrel export` writes its records, and `show --json` prints one of
// them laid out over lines. Keeps what repeats from one document to the
// next (the type titles, the file's name) so that it is worked out once.
class ExportWriter {
public:
    explicit ExportWriter(ExportTexts rules = {});

    // One record, ended by a line feed.
    void appendJson(const Document& document, std::string& out);
    // One row a line, or one row of the document's cells alone when it has
    // no lines.
    void appendCsv(const Document& document, std::string& out);

    // The CSV header, the names of the cells appendCsv writes.
    static const std::vector<std::string>& CsvColumns();

    // The Hebrew title of a document type code, UTF-8; empty for a code
    // that names no type.
    static std::string Title(uint8_t code);

    // An amount Dovrel works out itself (the total before VAT, the VAT, the
    // foreign-currency total) rounded to agorot, so that it goes out as
    // 102.41 and not as 102.40799999999999. Amounts as stored go out as they
    // are.
    static double Agorot(double amount);

private:
    const std::string& fileName(const Document& document);
    void appendJsonLine(const Document& document, const Document::Line& line, std::string& out);
    void appendCsvDocument(const Document& document, std::string& out);
    void appendCsvLine(const Document& document, const Document::Line& line, std::string& out);

    ExportTexts rules_;
    std::array<std::string, 256> titles_; // UTF-8 title of each type code
    std::string lastFile_;                // the native path of the last document's file
    std::string lastFileName_;            // and its name, UTF-8
};

} // namespace dovrel
