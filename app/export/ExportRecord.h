#pragma once

#include "fixfiles/Document.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dovrel {

// One document as it goes out to other programs: texts in UTF-8 and in the
// order people read them, numbers as numbers, the date in ISO 8601 (null
// when the stored date is no day of the calendar). The
// same object is one record of `dovrel export` and what `show --json`
// prints; its CSV rows (one per line, the document's fields repeated) are
// written with the same values by ExportWriter, which `dovrel export` uses.
class ExportRecord {
public:
    static nlohmann::ordered_json Json(const Document& document);

    // The CSV header; ExportWriter writes the rows, one a document line.
    static const std::vector<std::string>& CsvColumns();

    // The Hebrew title of a document type code, UTF-8; empty for a code
    // that names no type.
    static std::string Title(uint8_t code);

    // A text of the control (code page 1255) as UTF-8, an undefined byte as
    // U+FFFD.
    static std::string Text(const std::string& cp1255);

    // An amount Dovrel works out itself (the total before VAT, the VAT, the
    // foreign-currency total) rounded to agorot, so that it goes out as
    // 102.41 and not as 102.40799999999999. Amounts as stored go out as they
    // are.
    static double Agorot(double amount);

private:
    static nlohmann::ordered_json Line(const Document& document, const Document::Line& line);
    static nlohmann::ordered_json Currency(const Document& document, const Document::Line& line);
};

} // namespace dovrel
