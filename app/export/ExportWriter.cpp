#include "app/export/ExportWriter.h"

#include "app/export/Csv.h"
#include "app/export/ExportRecord.h"
#include "platform/Ascii.h"
#include "platform/Encoding.h"
#include "platform/TerminalText.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace dovrel {

namespace {

// A byte's form in the output, at most six bytes ("\u001f"), copied as
// eight bytes at once and then counted by its length.
struct Form {
    char bytes[7] = {};
    uint8_t length = 0;
};
static_assert(sizeof(Form) == 8);

Form FormOf(std::string_view text) {
    Form form;
    std::memcpy(form.bytes, text.data(), text.size());
    form.length = static_cast<uint8_t>(text.size());
    return form;
}

// Each byte of code page 1255 as it stands inside a JSON string (quotes,
// backslashes and the controls below U+0020 escaped as the JSON library
// escapes them), and inside a CSV cell (quotes doubled; a cell with one is
// quoted); a byte the code page leaves undefined is U+FFFD. For a terminal,
// DEL is escaped in JSON too, and every control is U+FFFD in CSV.
struct ByteTables {
    std::array<Form, 256> json;
    std::array<Form, 256> jsonTerminal;
    std::array<Form, 256> csv;
    std::array<Form, 256> csvTerminal;
};

std::string JsonEscaped(unsigned char c) {
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", c);
    return text;
}

const ByteTables& Tables() {
    static const ByteTables tables = [] {
        ByteTables t;
        for (size_t b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            std::string u = ToUtf8Defined(std::string_view(&c, 1)).str();
            bool escaped = u.size() == 1 &&
                           (static_cast<unsigned char>(u[0]) < 0x20 || u[0] == '"' || u[0] == '\\');
            t.json[b] = FormOf(escaped ? JsonEscaped(static_cast<unsigned char>(u[0])) : u);
            t.jsonTerminal[b] = c == 0x7F ? FormOf("\\u007f") : t.json[b];
            t.csv[b] = FormOf(c == '"' ? "\"\"" : u);
            t.csvTerminal[b] = FormOf(c == '"' ? "\"\"" : TerminalText(Utf8(u)));
        }
        return t;
    }();
    return tables;
}

// The text through a table of forms, written where the output ends.
void Append(std::string& out, std::string_view cp1255, const std::array<Form, 256>& forms) {
    size_t at = out.size();
    out.resize(at + cp1255.size() * 6 + sizeof(Form));
    char* p = out.data() + at;
    for (char c : cp1255) {
        const Form& form = forms[static_cast<unsigned char>(c)];
        std::memcpy(p, &form, sizeof form);
        p += form.length;
    }
    out.resize(static_cast<size_t>(p - out.data()));
}

// A code page 1255 text as a JSON string.
void JsonText(std::string& out, std::string_view cp1255, const std::array<Form, 256>& forms) {
    out += '"';
    Append(out, cp1255, forms);
    out += '"';
}

bool PlainAscii(unsigned char b) {
    return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
}

// A UTF-8 text as a JSON string.
void JsonUtf8(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || PlainAscii(b))
            out += c;
        else
            out += JsonEscaped(b);
    }
    out += '"';
}

// A code page 1255 text as a CSV cell, quoted when it holds a comma, a
// quote, CR or LF (which the conversion keeps as they are), after the
// apostrophe that keeps a spreadsheet from taking it for a formula.
void CsvText(std::string& out, std::string_view cp1255, const std::array<Form, 256>& forms,
             bool guard) {
    bool quoted = cp1255.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted)
        out += '"';
    if (guard && CsvNeedsGuard(cp1255))
        out += '\'';
    Append(out, cp1255, forms);
    if (quoted)
        out += '"';
}

// The forms of the bytes under the rules.
const std::array<Form, 256>& JsonForms(const ExportTexts& rules) {
    return rules.forTerminal ? Tables().jsonTerminal : Tables().json;
}

const std::array<Form, 256>& CsvForms(const ExportTexts& rules) {
    return rules.forTerminal ? Tables().csvTerminal : Tables().csv;
}

template <typename Int> void Integer(std::string& out, Int value) {
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void IsoDate(std::string& out, const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    out += text;
}

// The line's currency name and printed code: the company's own currencies
// (codes 10 to 18) by the names the company gives them.
std::pair<const std::string*, const std::string*> CurrencyOf(const Document& document,
                                                             const Document::Line& line) {
    if (line.currency >= 10 && line.currency <= 18) {
        const DocumentText& own = document.currencyNames[static_cast<size_t>(line.currency - 10)];
        if (!own.reading.empty())
            return {&own.reading, &own.reading};
    }
    return {&line.currencyName, &line.currencyPrinted};
}

} // namespace

ExportWriter::ExportWriter(ExportTexts rules) : rules_(rules), numbers_(kNumberTexts) {
    for (size_t code = 0; code < titles_.size(); ++code)
        titles_[code] = ExportRecord::Title(static_cast<uint8_t>(code));
}

// A number as the JSON library writes a double; what is not a number is
// null in JSON and an empty cell in CSV.
void ExportWriter::number(std::string& out, double value, bool json) {
    if (!std::isfinite(value)) {
        if (json)
            out += "null";
        return;
    }
    // A whole number below 10^15 is written as its digits and ".0", as the
    // library writes it; anything else by the library's own conversion.
    constexpr double kWholeDigits = 1e15;
    if (value == std::trunc(value) && std::fabs(value) < kWholeDigits) {
        if (std::signbit(value))
            out += '-';
        Integer(out, static_cast<int64_t>(std::fabs(value)));
        out += ".0";
        return;
    }
    uint64_t bits = std::bit_cast<uint64_t>(value);
    NumberText& kept = numbers_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kNumberBits)];
    if (kept.bits != bits) {
        char* end = nlohmann::detail::to_chars(kept.text, kept.text + sizeof kept.text, value);
        kept.bits = bits;
        kept.length = static_cast<uint8_t>(end - kept.text);
    }
    out.append(kept.text, kept.length);
}

const std::string& ExportWriter::fileName(const Document& document) {
    if (lastFileName_.empty() || document.file.native() != lastFile_) {
        lastFile_ = document.file.native();
        std::string file = std::filesystem::path(lastFile_).filename().string();
        lastFileName_ = Path(file).shown().str();
    }
    return lastFileName_;
}

void ExportWriter::appendJson(const Document& d, std::string& out) {
    const auto& jsonForms = JsonForms(rules_);
    out += "{\"type\":";
    Integer(out, d.type);
    out += ",\"title\":";
    JsonUtf8(out, titles_[d.type]);
    out += ",\"file\":";
    JsonUtf8(out, fileName(d));
    out += ",\"record\":";
    Integer(out, d.record);
    out += ",\"reference\":";
    JsonText(out, d.reference.reading, jsonForms);
    out += ",\"date\":";
    if (d.dateValid) {
        out += '"';
        IsoDate(out, d.date);
        out += '"';
    } else {
        out += "null";
    }
    out += ",\"account\":";
    JsonText(out, d.accountKey.reading, jsonForms);
    out += ",\"customer\":";
    JsonText(out, d.customer.reading, jsonForms);
    out += ",\"address1\":";
    JsonText(out, d.address1.reading, jsonForms);
    out += ",\"address2\":";
    JsonText(out, d.address2.reading, jsonForms);
    out += ",\"remarks\":[";
    for (size_t i = 0; i < d.remarks.size(); ++i) {
        if (i > 0)
            out += ',';
        JsonText(out, d.remarks[i].reading, jsonForms);
    }
    out += "],\"warehouse\":";
    Integer(out, d.warehouse);
    out += ",\"discountPercent\":";
    number(out, d.discountPercent, true);
    out += ",\"vatPercent\":";
    number(out, d.vatPercent, true);
    out += ",\"totals\":{\"beforeDiscount\":";
    number(out, d.totals.beforeDiscount, true);
    out += ",\"beforeVat\":";
    number(out, ExportRecord::Agorot(d.totals.beforeVat), true);
    out += ",\"vat\":";
    number(out, ExportRecord::Agorot(d.totals.vat), true);
    out += ",\"withVat\":";
    number(out, d.totals.withVat, true);
    out += ",\"foreign\":";
    number(out, ExportRecord::Agorot(d.totals.foreign), true);
    out += "},\"lines\":[";
    for (size_t i = 0; i < d.lines.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJsonLine(d, d.lines[i], out);
    }
    out += "]}\n";
}

// A text-only line ("*") has only its number and description; its amounts
// are null, as in ExportRecord.
void ExportWriter::appendJsonLine(const Document& d, const Document::Line& line, std::string& out) {
    const auto& jsonForms = JsonForms(rules_);
    out += "{\"line\":";
    Integer(out, line.lineNumber);
    out += ",\"key\":";
    JsonText(out, line.itemKey.reading, jsonForms);
    out += ",\"category\":";
    JsonText(out, Trim(line.categoryCode), jsonForms);
    out += ",\"description\":";
    JsonText(out, line.description.reading, jsonForms);
    out += ",\"details\":";
    JsonText(out, line.details.reading, jsonForms);
    if (line.textOnly) {
        out += ",\"quantity\":null,\"price\":null,\"currency\":null,\"discount\":null,"
               "\"total\":null}";
        return;
    }
    out += ",\"quantity\":";
    number(out, line.quantity, true);
    out += ",\"price\":";
    number(out, line.price, true);
    auto [name, printed] = CurrencyOf(d, line);
    out += ",\"currency\":{\"code\":";
    Integer(out, line.currency);
    out += ",\"name\":";
    JsonText(out, *name, jsonForms);
    out += ",\"printed\":";
    JsonText(out, *printed, jsonForms);
    out += "},\"discount\":";
    number(out, line.discount, true);
    out += ",\"total\":";
    number(out, line.total, true);
    out += '}';
}

void ExportWriter::appendCsv(const Document& d, std::string& out) {
    if (d.lines.empty()) {
        appendCsvDocument(d, out);
        out += ",,,,,,,,,,,,\r\n"; // the line's twelve cells, empty
        return;
    }
    for (const Document::Line& line : d.lines) {
        appendCsvDocument(d, out);
        appendCsvLine(d, line, out);
    }
}

// The document's 21 cells, each followed by nothing: the caller adds the rest.
void ExportWriter::appendCsvDocument(const Document& d, std::string& out) {
    const auto& csvForms = CsvForms(rules_);
    bool guard = rules_.guardFormulas;
    Integer(out, d.type);
    out += ',';
    AppendCsvCell(out, titles_[d.type], false);
    out += ',';
    AppendCsvCell(out, fileName(d), false);
    out += ',';
    Integer(out, d.record);
    out += ',';
    CsvText(out, d.reference.reading, csvForms, guard);
    out += ',';
    if (d.dateValid)
        IsoDate(out, d.date);
    for (const DocumentText* text : {&d.accountKey, &d.customer, &d.address1, &d.address2,
                                     &d.remarks[0], &d.remarks[1], &d.remarks[2]}) {
        out += ',';
        CsvText(out, text->reading, csvForms, guard);
    }
    out += ',';
    Integer(out, d.warehouse);
    for (double value :
         {d.discountPercent, d.vatPercent, d.totals.beforeDiscount,
          ExportRecord::Agorot(d.totals.beforeVat), ExportRecord::Agorot(d.totals.vat),
          d.totals.withVat, ExportRecord::Agorot(d.totals.foreign)}) {
        out += ',';
        number(out, value, false);
    }
}

void ExportWriter::appendCsvLine(const Document& d, const Document::Line& line, std::string& out) {
    const auto& csvForms = CsvForms(rules_);
    bool guard = rules_.guardFormulas;
    out += ',';
    Integer(out, line.lineNumber);
    for (std::string_view text :
         {std::string_view(line.itemKey.reading), Trim(line.categoryCode),
          std::string_view(line.description.reading), std::string_view(line.details.reading)}) {
        out += ',';
        CsvText(out, text, csvForms, guard);
    }
    if (line.textOnly) {
        out += ",,,,,,,\r\n";
        return;
    }
    out += ',';
    number(out, line.quantity, false);
    out += ',';
    number(out, line.price, false);
    out += ',';
    Integer(out, line.currency);
    auto [name, printed] = CurrencyOf(d, line);
    out += ',';
    CsvText(out, *name, csvForms, guard);
    out += ',';
    CsvText(out, *printed, csvForms, guard);
    out += ',';
    number(out, line.discount, false);
    out += ',';
    number(out, line.total, false);
    out += "\r\n";
}

} // namespace dovrel
