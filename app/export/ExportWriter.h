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

// Writes ExportRecord's values straight into an output buffer, without the
// JSON tree: a JSON Lines record, or the CSV rows of one document. The bytes
// are those the tree's dump and ExportRecord's CSV cells give; the export
// goes through here because building and freeing a tree for every document
// cost most of its time. Keeps what repeats from one document to the next
// (the type titles, the file's name) so that it is worked out once.
class ExportWriter {
public:
    explicit ExportWriter(ExportTexts rules = {});

    void appendJson(const Document& document, std::string& out);
    // One row a line, or one row of the document's cells alone when it has
    // no lines.
    void appendCsv(const Document& document, std::string& out);

private:
    const std::string& fileName(const Document& document);
    void number(std::string& out, double value, bool json);
    void appendJsonLine(const Document& document, const Document::Line& line, std::string& out);
    void appendCsvDocument(const Document& document, std::string& out);
    void appendCsvLine(const Document& document, const Document::Line& line, std::string& out);

    ExportTexts rules_;
    std::array<std::string, 256> titles_; // UTF-8 title of each type code
    std::string lastFile_;                // the native path of the last document's file
    std::string lastFileName_;            // and its name, UTF-8

    // The texts of recent numbers that are not whole, by their bits: prices
    // and rates come back line after line, and their conversion is slow.
    // Those of equal place replace each other, so the table never grows.
    struct NumberText {
        uint64_t bits = ~uint64_t{0}; // not a number: never looked up
        uint8_t length = 0;
        char text[32] = {};
    };
    static constexpr int kNumberBits = 10;
    static constexpr size_t kNumberTexts = size_t{1} << kNumberBits;
    std::vector<NumberText> numbers_;
};

} // namespace dovrel
