#pragma once

#include "fixfiles/Document.h"

#include <array>
#include <string>

namespace dovrel {

// Writes ExportRecord's values straight into an output buffer, without the
// JSON tree: a JSON Lines record, or the CSV rows of one document. The bytes
// are those the tree's dump and ExportRecord's CSV cells give; the export
// goes through here because building and freeing a tree for every document
// cost most of its time. Keeps what repeats from one document to the next
// (the type titles, the file's name) so that it is worked out once.
class ExportWriter {
public:
    ExportWriter();

    void appendJson(const Document& document, std::string& out);
    // One row a line, or one row of the document's cells alone when it has
    // no lines.
    void appendCsv(const Document& document, std::string& out);

private:
    const std::string& fileName(const Document& document);
    void appendJsonLine(const Document& document, const Document::Line& line, std::string& out);
    void appendCsvDocument(const Document& document, std::string& out);
    void appendCsvLine(const Document& document, const Document::Line& line, std::string& out);

    std::array<std::string, 256> titles_; // UTF-8 title of each type code
    std::string lastFile_;                // the native path of the last document's file
    std::string lastFileName_;            // and its name, UTF-8
};

} // namespace dovrel
