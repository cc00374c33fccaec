/*
 * Builds the open format's fixed-width records into a string the caller owns. RecordFields appends
 * one field at a time: text is cut and padded, numbers are zero-padded, and amounts become a sign
 * followed by digits with implied decimals. A value that does not fit throws FieldTooWide before
 * anything of that field is appended. Text passes through an Iso8859_8 table, which is built once
 * per encoder and counts each byte it replaces. The A000, summary, A100 and Z900 writers fill the
 * run-level records. AppendDocument writes a C100 and a D110 per line, and undoes all of them on
 * FieldTooWide. Stock types map to the format's type codes, and currency numbers to ISO codes.
 */
#include "app/export/OpenFormatRecords.h"

#include "platform/Ascii.h"
#include "platform/Encoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

namespace dovrel {

namespace {

// Kept in ascending code order; OpenFormatTypes hands out this order, and the reports print their
// rows in it.
constexpr OpenFormatType kTypes[] = {
    {100, "הזמנה"},
    {200, "תעודת משלוח"},
    {205, "תעודת משלוח סוכן"},
    {210, "תעודת החזרה"},
    {300, "חשבונית/חשבונית עסקה"},
    {305, "חשבונית-מס"},
    {310, "חשבונית ריכוז"},
    {320, "חשבונית מס / קבלה"},
    {330, "חשבונית מס זיכוי"},
    {340, "חשבונית שריון"},
    {345, "חשבונית סוכן"},
    {400, "קבלה"},
    {405, "קבלה על תרומות"},
    {410, "יציאה מקופה"},
    {420, "הפקדת בנק"},
    {500, "הזמנת רכש"},
    {600, "תעודת משלוח רכש"},
    {610, "החזרת רכש"},
    {700, "חשבונית מס רכש"},
    {710, "זיכוי רכש"},
    {800, "יתרת פתיחה"},
    {810, "כניסה כללית למלאי"},
    {820, "יציאה כללית מהמלאי"},
    {830, "העברה בין מחסנים"},
    {840, "עדכון בעקבות ספירה"},
    {900, "דוח ייצור-כניסה"},
    {910, "דוח ייצור-יציאה"},
};

constexpr const char* kSystemConstant = "&OF1.31&";
// The currency number of lines already priced in shekels; AmountsOf and CurrencyIsoCode treat it
// apart from the others.
constexpr int kShekel = 21;

// Each byte of code page 1255 and what ISO-8859-8 has for it, through ICU.
void FillTable(std::array<char, 256>& table, std::array<bool, 256>& lacking) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> iso(ucnv_open("ISO-8859-8", &status),
                                                           ucnv_close);
    if (U_FAILURE(status))
        throw Error("The ISO-8859-8 converter is missing");
    // The stop callback makes a character that ISO-8859-8 lacks fail the conversion instead of
    // being swapped for a substitute byte, so a lacking byte can be told from a mapped one.
    ucnv_setFromUCallBack(iso.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        // Each byte goes alone through UTF-8 and UTF-16 to the target set; one byte yields at most
        // one code point, so four UTF-16 units and eight output bytes are enough room.
        std::string utf8 = ToUtf8(std::string_view(reinterpret_cast<char*>(&byte), 1)).str();
        UChar unicode[4];
        int32_t units = 0;
        char out[8];
        // Cleared for every byte, and the converter is reset at the end of the loop, so a failure
        // on one byte does not carry into the next.
        status = U_ZERO_ERROR;
        u_strFromUTF8(unicode, 4, &units, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
        int32_t written = U_SUCCESS(status)
                              ? ucnv_fromUChars(iso.get(), out, sizeof out, unicode, units, &status)
                              : 0;
        // C0 controls, DEL and the C1 range are marked lacking even where they convert, so any
        // such byte in the data is written as '?' and counted.
        bool control = b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0);
        lacking[static_cast<size_t>(b)] = U_FAILURE(status) || written != 1 || control;
        table[static_cast<size_t>(b)] = lacking[static_cast<size_t>(b)] ? '?' : out[0];
        ucnv_reset(iso.get());
    }
    // Byte 0 overrides the control rule: unfilled bytes of a record come out as spaces and are not
    // counted as replaced.
    table[0] = ' ';
    lacking[0] = false;
}

// A phone list cut at its first separator when the whole does not fit.
std::string FirstPhone(std::string_view phones, size_t width) {
    // A list that fits is kept whole; otherwise only the text before the first comma or semicolon
    // is kept, trimmed. With no separator, find_first_of gives npos, substr keeps the whole
    // string, and text() then cuts it at the field's width.
    if (phones.size() <= width)
        return std::string(phones);
    size_t end = phones.find_first_of(",;");
    return TrimCopy(phones.substr(0, end));
}

} // namespace

std::span<const OpenFormatType> OpenFormatTypes() {
    return kTypes;
}

int OpenFormatTypeOf(int stockType) {
    // Several stock types share one code, e.g. 1 and 6 both give 305; any stock type not listed
    // gives 0, meaning no type in the format.
    switch (stockType) {
    case 1:
    case 6:
        return 305;
    case 2:
        return 320;
    case 3:
        return 345;
    case 4:
        return 310;
    case 5:
        return 330;
    case 7:
        return 700;
    case 9:
        return 810;
    case 10:
        return 900;
    case 12:
        return 830;
    case 14:
        return 800;
    case 15:
        return 840;
    case 19:
        return 820;
    case 20:
        return 200;
    case 21:
        return 205;
    case 22:
        return 210;
    case 23:
        return 600;
    case 30:
    case 31:
    case 32:
        return 100;
    case 33:
        return 340;
    case 34:
    case 35:
        return 500;
    default:
        return 0; // 36, 40, 41: job instructions and quotations have no type there
    }
}

Iso8859_8::Iso8859_8() {
    FillTable(table_, lacking_);
}

std::string Iso8859_8::encode(std::string_view cp1255) {
    // One byte in gives one byte out, so the result is exactly as long as the input.
    std::string out(cp1255.size(), ' ');
    for (size_t i = 0; i < cp1255.size(); ++i) {
        auto b = static_cast<unsigned char>(cp1255[i]);
        out[i] = table_[b];
        // Counted per occurrence, so a text with three unmapped bytes adds three.
        replaced_ += lacking_[b] ? 1 : 0;
    }
    return out;
}

RecordFields& RecordFields::text(std::string_view cp1255, size_t width) {
    // The input is cut to the width before encoding; since encode keeps the length, width minus
    // the encoded size never underflows and the field is always exactly width bytes.
    std::string encoded = encoder_.encode(cp1255.substr(0, width));
    out_ += encoded;
    out_.append(width - encoded.size(), ' ');
    return *this;
}

RecordFields& RecordFields::number(uint64_t value, size_t width) {
    // Only unsigned values reach this, so no sign is written: number(42, 5) gives 00042, and
    // number(123456, 5) throws FieldTooWide.
    std::string digits = std::to_string(value);
    if (digits.size() > width)
        throw FieldTooWide("The value " + digits + " is wider than its field of " +
                           std::to_string(width) + " digits");
    out_.append(width - digits.size(), '0');
    out_ += digits;
    return *this;
}

RecordFields& RecordFields::date(const Date& day) {
    // Serial 0 (no date) is written as eight zeros; otherwise the date becomes year*10000 +
    // month*100 + day, zero-padded to eight digits.
    if (day.serial == 0)
        return number(0, 8);
    return number(static_cast<uint64_t>(day.year()) * 10000 +
                      static_cast<uint64_t>(day.month()) * 100 + static_cast<uint64_t>(day.day()),
                  8);
}

RecordFields& RecordFields::amount(double value, size_t digits, int decimals) {
    // Rounds to the last implied decimal, half away from zero: amount(-12.346, 14, 2) scales to
    // -1234.6 and rounds to -1235, which is written as '-' and then 00000000001235, a field of
    // digits+1 characters.
    double scaled = std::round(value * std::pow(10.0, decimals));
    // NaN, infinity, or a magnitude of 10^digits or more throws before the sign is appended, so a
    // failed field leaves out_ as it was.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= std::pow(10.0, static_cast<double>(digits)))
        throw FieldTooWide("The amount " + std::to_string(value) + " does not fit its field");
    // Zero, and -0.0 too, get '+', because only a value below zero takes '-'.
    out_ += scaled < 0 ? '-' : '+';
    return number(static_cast<uint64_t>(std::fabs(scaled)), digits);
}

RecordFields& RecordFields::unsignedAmount(double value, size_t digits, int decimals) {
    // A negative rate is refused as well. With 4 digits and 2 decimals, a rate of 17 gives 1700,
    // while 100 would scale to 10000 and not fit.
    double scaled = std::round(value * std::pow(10.0, decimals));
    if (!std::isfinite(scaled) || scaled < 0 ||
        scaled >= std::pow(10.0, static_cast<double>(digits)))
        throw FieldTooWide("The rate " + std::to_string(value) + " does not fit its field");
    return number(static_cast<uint64_t>(scaled), digits);
}

RecordFields& RecordFields::blank(size_t width) {
    out_.append(width, ' ');
    return *this;
}

void RecordFields::end() {
    out_ += "\r\n";
}

void AppendA000(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run,
                const IniHeader& header) {
    // The widths below add up to kA000Length, 466; a change to any field width must keep that sum.
    RecordFields f(out, encoder);
    // dataRecords counts BKMVDATA.TXT records with A100 and Z900 included, so it must be known
    // before this record is written.
    f.text("A000", 4).blank(5).number(static_cast<uint64_t>(header.dataRecords), 15);
    f.number(run.vatId, 9).number(run.primaryId, 15).text(kSystemConstant, 8);
    f.number(0, 8).text("Dovrel", 20).text(header.version, 20);
    f.number(0, 9).text("Dovrel", 20);
    f.number(2, 1); // multi-year software: the documents are cut by a range of dates
    f.text(header.folder, 50);
    f.number(0, 1).number(0, 1); // no bookkeeping module
    f.number(0, 9).number(0, 9).blank(10);
    f.text(header.businessName, 50).blank(50).blank(10).blank(30).blank(8);
    f.number(0, 4).date(header.from).date(header.to).date(header.processDate);
    // The time as hhmm: 9:05 gives 905, written 0905.
    f.number(static_cast<uint64_t>(header.hour * 100 + header.minute), 4);
    f.number(0, 1).number(1, 1); // Hebrew, ISO-8859-8-i
    f.text("Dovrel", 20).text("ILS", 3).number(0, 1).blank(46);
    f.end();
}

void AppendSummary(std::string& out, Iso8859_8& encoder, std::string_view code, int64_t count) {
    // Four characters of code plus a 15-digit count make kSummaryLength, 19.
    RecordFields(out, encoder).text(code, 4).number(static_cast<uint64_t>(count), 15).end();
}

void AppendA100(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run, int64_t record) {
    RecordFields f(out, encoder);
    // 4+9+9+15+8+50 = 95 characters, kA100Length.
    f.text("A100", 4).number(static_cast<uint64_t>(record), 9).number(run.vatId, 9);
    f.number(run.primaryId, 15).text(kSystemConstant, 8).blank(50).end();
}

void AppendZ900(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run, int64_t record,
                int64_t total) {
    RecordFields f(out, encoder);
    // With total as a 15-digit count, the widths sum to kZ900Length, 110.
    f.text("Z900", 4).number(static_cast<uint64_t>(record), 9).number(run.vatId, 9);
    f.number(run.primaryId, 15).text(kSystemConstant, 8).number(static_cast<uint64_t>(total), 15);
    f.blank(50).end();
}

std::string CurrencyIsoCode(int currency, const Document& document) {
    static constexpr const char* kFixed[] = {"",    "USD", "GBP", "DEM", "EUR",
                                             "BEF", "CHF", "FRF", "ITL", "JPY"};
    // Numbers 1 to 9 come from the fixed table, whose index 0 is unused. kShekel is ILS, and 10 to
    // 18 are the company's own currencies. Any other number gives an empty code.
    if (currency >= 1 && currency <= 9)
        return kFixed[currency];
    if (currency == kShekel)
        return "ILS";
    if (currency < 10 || currency > 18)
        return {};
    // The company's own currencies: a name that is an ISO code is taken as one.
    const std::string& name = document.currencyNames[static_cast<size_t>(currency - 10)].reading;
    // Currency 10 reads currencyNames[0] and 18 reads currencyNames[8]; only a name of exactly
    // three ASCII capital letters is returned, anything else gives an empty code.
    bool iso = name.size() == 3;
    for (char c : name)
        iso = iso && c >= 'A' && c <= 'Z';
    return iso ? name : std::string();
}

namespace {

// The first priced line's currency: what an export invoice's total abroad is in.
int DocumentCurrency(const Document& document) {
    // A text-only line, or one with an empty item key, carries no price and is passed over; with
    // no priced line the result is 0, for which CurrencyIsoCode gives an empty code.
    for (const Document::Line& line : document.lines)
        if (!line.textOnly && !line.itemKey.reading.empty())
            return line.currency;
    return 0;
}

void AppendHeader(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run,
                  const Document& doc, int openType, int64_t record, int64_t link,
                  std::string_view phone) {
    const Document::Totals& t = doc.totals;
    RecordFields f(out, encoder);
    // The widths add up to kC100Length, 444, in both branches of the currency field below.
    f.text("C100", 4).number(static_cast<uint64_t>(record), 9).number(run.vatId, 9);
    f.number(static_cast<uint64_t>(openType), 3).text(doc.reference.reading, 20);
    f.date(doc.date).number(0, 4);
    f.text(doc.customer.reading, 50).text(doc.address1.reading, 50).blank(10);
    f.text(doc.address2.reading, 30).blank(8).blank(30).blank(2);
    f.text(FirstPhone(phone, 15), 15).number(0, 9).number(0, 8);
    // Only stock type 6 writes the foreign total and its currency code; every other type writes a
    // zero amount and three blanks of the same width.
    if (doc.type == 6) {
        int currency = DocumentCurrency(doc);
        f.amount(t.foreign, 14, 2).text(CurrencyIsoCode(currency, doc), 3);
    } else {
        f.amount(0, 14, 2).blank(3);
    }
    // The discount is derived as beforeVat - beforeDiscount, so a total of 100 cut to 90 is
    // written as -10.00.
    f.amount(t.beforeDiscount, 14, 2).amount(t.beforeVat - t.beforeDiscount, 14, 2);
    f.amount(t.beforeVat, 14, 2).amount(t.vat, 14, 2).amount(t.withVat, 14, 2);
    f.amount(0, 11, 2).text(doc.accountKey.reading, 15).blank(10).blank(1);
    // The link number is the one shared with the document's lines; the document date is written
    // here a second time.
    f.date(doc.date).blank(7).blank(9).number(static_cast<uint64_t>(link), 7).blank(13);
    f.end();
}

// A line's amounts in shekels: the unit price before the line's discount, the
// discount (negative) and the total after it.
struct LineAmounts {
    double price = 0, discount = 0, total = 0;
};

LineAmounts AmountsOf(const Document::Line& line) {
    LineAmounts a;
    a.total = line.total;
    double before = line.price * line.quantity;
    if (line.currency != kShekel) {
        // The stored total is in shekels after the discount; the price is in
        // the line's currency, whose rate the file does not keep.
        double left = 1 - line.discount / 100;
        // The price before discount is rebuilt from the shekel total. With a 10% discount and a
        // total of 90, left is 0.9 and before is 100, which gives a price of 33.33 for three
        // units. A 100% discount leaves nothing to divide by, so before becomes 0.
        before = std::fabs(left) > 1e-9 ? line.total / left : 0;
        a.price = line.quantity != 0 ? before / line.quantity : 0;
    } else {
        a.price = line.price;
    }
    // Each value is rounded to agorot before subtracting; a line with no discount keeps 0.
    if (line.discount != 0)
        a.discount = std::round(a.total * 100) / 100 - std::round(before * 100) / 100;
    return a;
}

void AppendLine(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run, const Document& doc,
                const Document::Line& line, int openType, int64_t record, int64_t link) {
    RecordFields f(out, encoder);
    // The widths add up to kD110Length, 339; the text-only and priced branches each fill 216
    // characters, so both give the same length.
    f.text("D110", 4).number(static_cast<uint64_t>(record), 9).number(run.vatId, 9);
    f.number(static_cast<uint64_t>(openType), 3).text(doc.reference.reading, 20);
    // A negative line number is written as 0, since number takes only unsigned values.
    f.number(static_cast<uint64_t>(std::max(line.lineNumber, 0)), 4).number(0, 3).blank(20);
    f.number(0, 1);
    if (line.textOnly) {
        f.blank(20).text(line.description.reading, 30).blank(50).blank(30).blank(20);
        f.amount(0, 16, 4).amount(0, 14, 2).amount(0, 14, 2).amount(0, 14, 2).number(0, 4);
    } else {
        // Converted once, on first use, into the code page that text() expects.
        static const std::string kUnit = FromUtf8(Utf8("יחידה"));
        LineAmounts a = AmountsOf(line);
        f.text(line.itemKey.reading, 20).text(line.description.reading, 30).blank(50).blank(30);
        f.text(kUnit, 20).amount(line.quantity, 16, 4).amount(a.price, 14, 2);
        f.amount(a.discount, 14, 2).amount(a.total, 14, 2);
        // Every priced line carries the document's VAT rate.
        f.unsignedAmount(doc.vatPercent, 4, 2);
    }
    f.blank(7).date(doc.date).number(static_cast<uint64_t>(link), 7).blank(7).blank(21);
    f.end();
}

} // namespace

DocumentRecords AppendDocument(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run,
                               const Document& document, int openType, int64_t record, int64_t link,
                               std::string_view phone) {
    // The string length and the replaced count are saved so that a FieldTooWide in any of the
    // document's records can undo all of them.
    size_t mark = out.size();
    int64_t replaced = encoder.replaced();
    DocumentRecords written;
    try {
        AppendHeader(out, encoder, run, document, openType, record, link, phone);
        // The lines are numbered right after the header, at record+1, record+2 and so on;
        // written.lines holds their count when the loop ends.
        for (const Document::Line& line : document.lines)
            AppendLine(out, encoder, run, document, line, openType, record + 1 + written.lines++,
                       link);
    } catch (const FieldTooWide&) {
        // Only FieldTooWide is caught: the string and the count go back to what they were before
        // the call, and the exception is rethrown.
        out.resize(mark);
        encoder.setReplaced(replaced);
        throw;
    }
    // Computed only after every record is written, in whole agorot rounded half away from zero.
    written.totalCents = static_cast<int64_t>(std::llround(document.totals.withVat * 100));
    return written;
}

} // namespace dovrel
