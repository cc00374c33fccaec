/*
 * Builds one document as an ordered JSON object, with keys in a fixed order. Texts are converted
 * from code page 1255 to UTF-8, and amounts that are not finite become null. The three derived
 * totals are rounded to agorot. Line fills each line with nulls for a text-only line. Currency
 * swaps in the names the company gives its own currencies. CsvColumns and Title give the CSV
 * header and the type titles from kDocTypes.
 */
#include "app/export/ExportRecord.h"

#include "fixfiles/DocTypes.h"
#include "platform/Ascii.h"
#include "platform/Encoding.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace dovrel {

using json = nlohmann::ordered_json;

namespace {

// Damaged files can hold amounts that are not numbers; JSON has no such
// number, so they go out as null.
json Number(double value) {
    return std::isfinite(value) ? json(value) : json();
}

std::string IsoDate(const Date& date) {
    // Sixteen bytes hold the ten characters of a four-digit year plus the terminator; a year below
    // 1000 is padded with zeros, so year 5 prints as "0005".
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

// A linear search in table order; the first row with the code wins, and null means no type has it.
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
// Twelve names, the twelve empty cells ExportWriter writes for a document with no lines. The
// currency object splits into three columns: the code, the name and the printed code.
const char* const kLineColumns[] = {
    "line",  "key",      "category",     "description",     "details",  "quantity",
    "price", "currency", "currencyName", "currencyPrinted", "discount", "total"};

} // namespace

std::string ExportRecord::Text(const std::string& cp1255) {
    return ToUtf8Defined(cp1255).str();
}

// For example, 102.40799999999999 times 100 is about 10240.8, which rounds to 10241, giving
// 102.41.
double ExportRecord::Agorot(double amount) {
    // Beyond 10^13 shekels a double holds no agorot to round to.
    constexpr double kRoundable = 1e13;
    if (!std::isfinite(amount) || std::fabs(amount) >= kRoundable)
        return amount;
    double rounded = std::round(amount * 100) / 100;
    // The comparison is true for -0.0 as well, so a tiny negative amount such as -0.004 comes back
    // as positive zero.
    return rounded == 0 ? 0.0 : rounded; // never "-0.0"
}

json ExportRecord::Json(const Document& document) {
    json remarks = json::array();
    for (const DocumentText& remark : document.remarks)
        remarks.push_back(Text(remark.reading));
    json lines = json::array();
    for (const Document::Line& line : document.lines)
        lines.push_back(Line(document, line));
    // Only the file name goes out, not the directory.
    std::string file = std::filesystem::path(document.file.native()).filename().string();
    // An ordered_json built from a braced list keeps the keys in the order written. Each
    // two-element pair with a string first becomes a key and its value, which is how "totals"
    // becomes a nested object.
    return {{"type", document.type},
            {"title", Title(document.type)},
            {"file", Path(file).shown().str()},
            {"record", document.record},
            {"reference", Text(document.reference.reading)},
            {"date", document.dateValid ? json(IsoDate(document.date)) : json()},
            {"account", Text(document.accountKey.reading)},
            {"customer", Text(document.customer.reading)},
            {"address1", Text(document.address1.reading)},
            {"address2", Text(document.address2.reading)},
            {"remarks", remarks},
            {"warehouse", document.warehouse},
            {"discountPercent", Number(document.discountPercent)},
            {"vatPercent", Number(document.vatPercent)},
            {"totals",
             {{"beforeDiscount", Number(document.totals.beforeDiscount)},
              {"beforeVat", Number(Agorot(document.totals.beforeVat))},
              {"vat", Number(Agorot(document.totals.vat))},
              {"withVat", Number(document.totals.withVat)},
              {"foreign", Number(Agorot(document.totals.foreign))}}},
            {"lines", lines}};
}

// A text-only line ("*") has only its number and description; its amounts
// are not read, so they are null rather than a made-up zero.
json ExportRecord::Line(const Document& document, const Document::Line& line) {
    // Every key is set here first, so a text-only line has the same keys in the same order; the
    // assignments below replace the nulls in place.
    json out = {{"line", line.lineNumber},
                {"key", Text(line.itemKey.reading)},
                {"category", Text(TrimCopy(line.categoryCode))},
                {"description", Text(line.description.reading)},
                {"details", Text(line.details.reading)},
                {"quantity", nullptr},
                {"price", nullptr},
                {"currency", nullptr},
                {"discount", nullptr},
                {"total", nullptr}};
    if (line.textOnly)
        return out;
    out["quantity"] = Number(line.quantity);
    out["price"] = Number(line.price);
    out["currency"] = Currency(document, line);
    out["discount"] = Number(line.discount);
    out["total"] = Number(line.total);
    return out;
}

// The company's own currencies (codes 10 to 18) are named by the company,
// and their names go out in reading order like every other text.
json ExportRecord::Currency(const Document& document, const Document::Line& line) {
    std::string name = line.currencyName, printed = line.currencyPrinted;
    // Codes 10 to 18 index currencyNames 0 to 8; code 12 reads currencyNames[2]. An empty company
    // name keeps the line's own names.
    if (line.currency >= 10 && line.currency <= 18) {
        const DocumentText& own = document.currencyNames[static_cast<size_t>(line.currency - 10)];
        if (!own.reading.empty())
            name = printed = own.reading;
    }
    return {{"code", line.currency}, {"name", Text(name)}, {"printed", Text(printed)}};
}

const std::vector<std::string>& ExportRecord::CsvColumns() {
    // Built once on the first call: the 21 document names followed by the 12 line names, 33 in
    // all.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names(std::begin(kDocumentColumns), std::end(kDocumentColumns));
        names.insert(names.end(), std::begin(kLineColumns), std::end(kLineColumns));
        return names;
    }();
    return columns;
}

std::string ExportRecord::Title(uint8_t code) {
    const DocType* type = TypeRow(code);
    // An unknown code gives an empty title, not an error.
    return type ? std::string(type->hebrewTitle) : std::string();
}

} // namespace dovrel
