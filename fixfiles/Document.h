#pragma once

#include "fixfiles/DateSerial.h"
#include "platform/Path.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dovrel {

// The lines the control holds of one document.
constexpr int kMaxDocLines = 40;

// One text field of a stored document, trimmed, in code page 1255: as stored
// (the stored visual order, only the Hebrew letters mapped), as the control
// shows it (LogicalText), and in the order people read it (ReadingOrderText),
// which is what goes out to people outside the control.
struct DocumentText {
    std::string stored;
    std::string logical;
    std::string reading;
};

// A document as the document reader accepted it: where it lies, its header,
// its lines with their amounts, its totals, and the names the company gives
// its own currencies. Front ends build on this value, never on what the
// control's boxes show at the moment.
struct Document {
    struct Line {
        int lineNumber = 0;    // as stored, counted from 1
        bool textOnly = false; // item key "*": only the number and description count
        DocumentText itemKey;
        // Not in the document file: filled from the items file when it is read.
        std::string categoryCode;
        DocumentText description;
        DocumentText details;
        double quantity = 0;
        double price = 0; // in the line's currency
        uint8_t currency = 0;
        std::string currencyName;    // the Hebrew abbreviation the control shows
        std::string currencyPrinted; // the code the English page prints
        double discount = 0;         // percent
        double total = 0;            // in shekels
    };

    struct Totals {
        double beforeDiscount = 0;
        double beforeVat = 0; // after the document discount
        double vat = 0;
        double withVat = 0; // as stored
        double foreign = 0; // the lines in their currencies, less their discounts
    };

    // How the document's line records end. Its header's line count may run
    // past its own lines: into the header of another document (its lines end
    // before that header) or past the end of the file (cut short).
    enum class Ending { Whole, RunsIntoHeader, CutShort };

    uint8_t type = 0;
    Path file;          // the document file it was read from
    int32_t record = 0; // the header record's number
    DocumentText accountKey;
    DocumentText reference; // shown as stored: `logical` keeps its bytes unconverted
    DocumentText customer;
    DocumentText address1;
    DocumentText address2;
    Date date;
    // False when the stored day or month is not one of the calendar (month
    // 13, 30 February, all zero bytes): `date` is then rolled over into a
    // real-looking day and must not go out as the document's date.
    bool dateValid = true;
    Ending ending = Ending::Whole;
    std::array<DocumentText, 3> remarks;
    int16_t warehouse = 0;
    double discountPercent = 0;
    double vatPercent = 0;
    std::vector<Line> lines; // in the order they were accepted, all of them
    Totals totals;
    DocumentText companyTitle;
    std::array<DocumentText, 9> currencyNames; // currency codes 10 to 18
};

// The reader's messages for a document the control cannot hold.
std::string TooManyLinesText();
std::string LineNumberText(int lineNumber, int highest = kMaxDocLines);

// True when a line carries an item and its amounts: not text-only, with an
// item key.
bool HasAmounts(const Document::Line& line);
// The line whose amounts stand under a line number: the last line with that
// number that has amounts; nullptr when none has.
const Document::Line* AmountsOfNumber(const Document& document, int lineNumber);
// The item key as the 12-character field the lookups compare: cut at 12 and
// padded with spaces; twelve spaces for a line without amounts.
std::string ItemKeyField(const Document::Line& line);
// A document the control cannot hold (more than 40 lines, a line with amounts
// numbered above 40) is an error with the reader's own message.
void CheckControlHolds(const Document& document);

// The texts the control shows for a document, as the control converts them
// or in reading order: the eight cells of a line's grid row (a text-only
// line shows only its number and description), and the nine header boxes
// (account key, reference, customer, date, address lines 1 and 2, total
// before VAT, VAT, total with VAT).
using LineCells = std::array<std::string, 8>;
LineCells CellsOfLine(const Document::Line& line, bool reading);
std::array<std::string, 9> HeaderCells(const Document& document, bool reading);

} // namespace dovrel
