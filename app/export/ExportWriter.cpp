#include "app/export/ExportWriter.h"

#include "app/export/Csv.h"
#include "fixfiles/DocTypes.h"
#include "platform/Ascii.h"
#include "platform/Encoding.h"
#include "platform/TerminalText.h"

#include <algorithm>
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

// A finite double in the layout the export has always had, that of the
// JSON library: the shortest digits that read back as the same number,
// written out in full from 10^-4 up to 10^15 (a whole number with ".0", so
// that it stays a double to the reader), and as "1.5e+20" or "1e-07" beyond
// (two digits of the power at least); zero is "0.0".
void Number(std::string& out, double value) {
    if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    if (value < 0)
        out += '-';
    // "d.ddde+XX": the digits and the power of ten of the first of them.
    char text[32];
    char* end =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific)
            .ptr;
    const char* e = std::find(text, end, 'e');
    char digitText[24];
    size_t length = 0;
    for (const char* c = text; c != e; ++c)
        if (*c != '.')
            digitText[length++] = *c;
    std::string_view digits(digitText, length);
    const char* power = e + 1;
    if (*power == '+')
        ++power;
    int exponent = 0;
    std::from_chars(power, end, exponent);

    constexpr int kLongest = 15, kSmallest = -4;
    const int count = static_cast<int>(digits.size());
    const int whole = exponent + 1; // digits before the point
    if (count <= whole && whole <= kLongest) {
        out += digits;
        out.append(static_cast<size_t>(whole - count), '0');
        out += ".0";
    } else if (0 < whole && whole <= kLongest) {
        out += digits.substr(0, static_cast<size_t>(whole));
        out += '.';
        out += digits.substr(static_cast<size_t>(whole));
    } else if (kSmallest < whole && whole <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-whole), '0');
        out += digits;
    } else {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "e-" : "e+";
        if (std::abs(exponent) < 10)
            out += '0';
        Integer(out, std::abs(exponent));
    }
}

// What is not a number (damaged files hold such amounts) is null in JSON,
// which has no such number, and an empty cell in CSV.
void Amount(std::string& out, double value, bool json) {
    if (std::isfinite(value))
        Number(out, value);
    else if (json)
        out += "null";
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

const DocType* TypeRow(uint8_t code) {
    for (const DocType& type : kDocTypes)
        if (type.code == code)
            return &type;
    return nullptr;
}

// The document's fields and the line's fields, in the order of the columns.
const char* const kDocumentColumns[] = {"type",
                                        "title",
                                        "file",
                                        "record",
                                        "reference",
                                        "date",
                                        "account",
                                        "customer",
                                        "address1",
                                        "address2",
                                        "remark1",
                                        "remark2",
                                        "remark3",
                                        "warehouse",
                                        "discountPercent",
                                        "vatPercent",
                                        "totalBeforeDiscount",
                                        "totalBeforeVat",
                                        "totalVat",
                                        "totalWithVat",
                                        "totalForeign"};
const char* const kLineColumns[] = {
    "line",  "key",      "category",     "description",     "details",  "quantity",
    "price", "currency", "currencyName", "currencyPrinted", "discount", "total"};

} // namespace

ExportWriter::ExportWriter(ExportTexts rules) : rules_(rules) {
    for (size_t code = 0; code < titles_.size(); ++code)
        titles_[code] = Title(static_cast<uint8_t>(code));
}

double ExportWriter::Agorot(double amount) {
    // Beyond 10^13 shekels a double holds no agorot to round to.
    constexpr double kRoundable = 1e13;
    if (!std::isfinite(amount) || std::fabs(amount) >= kRoundable)
        return amount;
    double rounded = std::round(amount * 100) / 100;
    return rounded == 0 ? 0.0 : rounded; // never "-0.0"
}

const std::vector<std::string>& ExportWriter::CsvColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names(std::begin(kDocumentColumns), std::end(kDocumentColumns));
        names.insert(names.end(), std::begin(kLineColumns), std::end(kLineColumns));
        return names;
    }();
    return columns;
}

std::string ExportWriter::Title(uint8_t code) {
    const DocType* type = TypeRow(code);
    return type ? std::string(type->hebrewTitle) : std::string();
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
    Amount(out, d.discountPercent, true);
    out += ",\"vatPercent\":";
    Amount(out, d.vatPercent, true);
    out += ",\"totals\":{\"beforeDiscount\":";
    Amount(out, d.totals.beforeDiscount, true);
    out += ",\"beforeVat\":";
    Amount(out, Agorot(d.totals.beforeVat), true);
    out += ",\"vat\":";
    Amount(out, Agorot(d.totals.vat), true);
    out += ",\"withVat\":";
    Amount(out, d.totals.withVat, true);
    out += ",\"foreign\":";
    Amount(out, Agorot(d.totals.foreign), true);
    out += "},\"lines\":[";
    for (size_t i = 0; i < d.lines.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJsonLine(d, d.lines[i], out);
    }
    out += "]}\n";
}

// A text-only line ("*") has only its number and description; its amounts
// are not read, so they are null rather than a made-up zero.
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
    Amount(out, line.quantity, true);
    out += ",\"price\":";
    Amount(out, line.price, true);
    auto [name, printed] = CurrencyOf(d, line);
    out += ",\"currency\":{\"code\":";
    Integer(out, line.currency);
    out += ",\"name\":";
    JsonText(out, *name, jsonForms);
    out += ",\"printed\":";
    JsonText(out, *printed, jsonForms);
    out += "},\"discount\":";
    Amount(out, line.discount, true);
    out += ",\"total\":";
    Amount(out, line.total, true);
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
         {d.discountPercent, d.vatPercent, d.totals.beforeDiscount, Agorot(d.totals.beforeVat),
          Agorot(d.totals.vat), d.totals.withVat, Agorot(d.totals.foreign)}) {
        out += ',';
        Amount(out, value, false);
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
    Amount(out, line.quantity, false);
    out += ',';
    Amount(out, line.price, false);
    out += ',';
    Integer(out, line.currency);
    auto [name, printed] = CurrencyOf(d, line);
    out += ',';
    CsvText(out, *name, csvForms, guard);
    out += ',';
    CsvText(out, *printed, csvForms, guard);
    out += ',';
    Amount(out, line.discount, false);
    out += ',';
    Amount(out, line.total, false);
    out += "\r\n";
}

} // namespace dovrel
