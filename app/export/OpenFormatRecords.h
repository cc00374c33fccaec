#pragma once

#include "fixfiles/DateSerial.h"
#include "fixfiles/Document.h"
#include "platform/Error.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dovrel {

// The records of the Tax Authority's open format (version 1.31): fixed-width
// fields in ISO-8859-8, each record ended by CR LF. Texts go in logical order
// (the order people read them).

// A document type of the format's table of document types.
struct OpenFormatType {
    int code;
    const char* name; // Hebrew, UTF-8
};
// All of them, in the table's order.
std::span<const OpenFormatType> OpenFormatTypes();
// The format's type of a stock document type; 0 when it has none.
int OpenFormatTypeOf(int stockType);

// A value that does not fit its field: the document is left out.
class FieldTooWide : public Error {
public:
    using Error::Error;
};

// Code page 1255 text to ISO-8859-8: a character the code page lacks, and a
// control character, becomes "?" and is counted; code 0 (unfilled bytes of a
// record) becomes a space.
class Iso8859_8 {
public:
    Iso8859_8();
    std::string encode(std::string_view cp1255);
    int64_t replaced() const { return replaced_; }
    // Takes back the count to an earlier one, for records that were dropped.
    void setReplaced(int64_t count) { replaced_ = count; }

private:
    std::array<char, 256> table_{};
    std::array<bool, 256> lacking_{};
    int64_t replaced_ = 0;
};

// Appends the fields of one record.
class RecordFields {
public:
    RecordFields(std::string& out, Iso8859_8& encoder) : out_(out), encoder_(encoder) {}

    // Alphanumeric: code page 1255 text, encoded, cut at the width, padded
    // with spaces on the right.
    RecordFields& text(std::string_view cp1255, size_t width);
    // Numeric: leading zeros; a value wider than the field is FieldTooWide.
    RecordFields& number(uint64_t value, size_t width);
    // A date as YYYYMMDD.
    RecordFields& date(const Date& date);
    // A signed amount with implied decimals: the sign, then `digits` digits
    // (whole and decimal together), rounded to the last decimal.
    RecordFields& amount(double value, size_t digits, int decimals);
    // Unsigned, with implied decimals (the VAT rate, 9(2)v99).
    RecordFields& unsignedAmount(double value, size_t digits, int decimals);
    RecordFields& blank(size_t width);
    // Ends the record with CR LF.
    void end();

private:
    std::string& out_;
    Iso8859_8& encoder_;
};

// What every record of one run shares.
struct OpenFormatRun {
    uint64_t vatId = 0;     // 9 digits
    uint64_t primaryId = 0; // 15 digits
};

// The record lengths, CR LF not counted.
constexpr size_t kA000Length = 466, kSummaryLength = 19, kA100Length = 95, kC100Length = 444,
                 kD110Length = 339, kZ900Length = 110;

void AppendA100(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run, int64_t record);
void AppendZ900(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run, int64_t record,
                int64_t total);
void AppendSummary(std::string& out, Iso8859_8& encoder, std::string_view code, int64_t count);

// The header of INI.TXT (A000).
struct IniHeader {
    int64_t dataRecords = 0;  // of BKMVDATA.TXT, A100 and Z900 included
    std::string version;      // the software's, ASCII
    std::string folder;       // where the files are saved, code page 1255
    std::string businessName; // code page 1255
    Date from, to;            // the range written; serial 0 for none
    Date processDate;
    int hour = 0, minute = 0;
};
void AppendA000(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run,
                const IniHeader& header);

// One document: its C100 header and a D110 for each line, numbered from
// `record`, sharing the link number. FieldTooWide leaves `out` as it was.
struct DocumentRecords {
    int64_t lines = 0;
    int64_t totalCents = 0; // the total with VAT, as written
};
DocumentRecords AppendDocument(std::string& out, Iso8859_8& encoder, const OpenFormatRun& run,
                               const Document& document, int openType, int64_t record, int64_t link,
                               std::string_view phone);

// The ISO 4217 code of a line's currency; empty when unknown.
std::string CurrencyIsoCode(int currency, const Document& document);

} // namespace dovrel
