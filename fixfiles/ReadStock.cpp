#include "fixfiles/ReadStock.h"

#include "fixfiles/DateSerial.h"
#include "fixfiles/DocTypes.h"
#include "fixfiles/FieldPrefilter.h"
#include "fixfiles/ReadingOrder.h"
#include "fixfiles/RecordFields.h"
#include "fixfiles/RecordFile.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace dovrel {
namespace {

using Record = std::array<unsigned char, kDocRecordLength>;

double Checked(double value) {
    if (!std::isfinite(value))
        throw Error("Overflow");
    return value;
}

// The characters a prefilter may insist on. Reading order mirrors brackets,
// so a bracket of the text may come from its twin in the field: brackets are
// left to the comparison itself.
std::string PrefilterText(std::string text, bool reading) {
    if (reading)
        for (char& c : text)
            if (std::string_view("()[]{}<>").find(c) != std::string_view::npos)
                c = ' ';
    return text;
}

struct Walk {
    int64_t first = 0;
    int64_t last = 0;
    int step = 1;
};

ScanResult Ended(ScanResult::Outcome outcome, int32_t stoppedAt = 0) {
    ScanResult result;
    result.outcome = outcome;
    result.stoppedAt = stoppedAt;
    return result;
}

// A scan that failed with the error, standing on the record given.
ScanResult Failure(const std::exception& failure, int32_t position) {
    ScanResult failed = Ended(ScanResult::Outcome::Failed);
    failed.error = ErrorText(failure);
    failed.position = position;
    return failed;
}

// The value of a name in a table, without regard to case.
template <typename Value, size_t N>
std::optional<Value> Named(const std::pair<const char*, Value> (&names)[N],
                           const std::string& name) {
    for (const auto& [text, value] : names)
        if (EqualsNoCase(name, text))
            return value;
    return std::nullopt;
}

// One read: the walk over the document file and the loading of the document
// it finds. Documents and lines are copied out of the file's block before they
// are decoded further, since the next record read may replace the block.
// A walk may test millions of records, so a record is decoded only as far as
// its test needs, and a searched field is decoded only when a FieldPrefilter
// says it may match.
class StockScan {
public:
    StockScan(const Query& query, const CompanyRecord& company)
        : query_(query), company_(company), position_(query.start) {
        for (const DocTypeRow& row : FixedDocTypes())
            if (!row.hebrewTitle.empty())
                headerTypes_.set(static_cast<uint8_t>(row.code));
    }

    ScanResult run(RecordFile& file, const Path& path, const Progress& progress);
    // The record the scan stands on.
    int32_t position() const { return position_; }

    struct Candidate {
        bool accepted = false;
        int64_t end = 0; // the last record the document consumed
    };

    // For a walk over every document of a file: the file and the dates that
    // bound the documents taken.
    void prepareWalk(const Path& file, std::optional<Date> from, std::optional<Date> to) {
        file_ = file;
        fromDate_ = from;
        toDate_ = to;
        walking_ = true;
    }
    // Texts decoded only in reading order (and the item key in every form).
    void readingOnly() { readingOnly_ = true; }
    // Tries the header at record `at`; the document accepted is then taken
    // with takeFound.
    Candidate tryAt(RecordFile& file, const unsigned char* headerRec, int64_t at) {
        position_ = static_cast<int32_t>(at);
        return tryDocument(file, headerRec, at);
    }
    std::optional<Document> takeFound() { return std::exchange(found_, std::nullopt); }

private:
    Walk planWalk(int64_t records);
    Candidate tryDocument(RecordFile& file, const unsigned char* headerRec, int64_t at);
    struct LineSpan {
        int records = 0; // the line records that are the document's own
        Document::Ending ending = Document::Ending::Whole;
        int64_t stop = 0; // where they stop early: a header's record, or the file's end
    };
    LineSpan lineSpan(RecordFile& file, int64_t cont, int lineRecords) const;
    bool passesHeader(const unsigned char* h, bool& matched);
    bool lineMatches(const unsigned char* rec);
    bool anyLineMatches(RecordFile& file, int64_t cont, int lineRecords, uint8_t docType);
    void processLine(const unsigned char* rec, uint8_t docType);
    void accept(const Record& header, const Record& cont, const Date& date);
    const std::string& searchText();
    const FieldPrefilter& filterFor(std::optional<FieldPrefilter>& filter, const std::string& text);
    bool reading() const { return query_.reading; }

    const Query& query_;
    const CompanyRecord& company_;
    int32_t position_;
    std::optional<std::string> searchText_;
    std::optional<FieldPrefilter> headerFilter_;
    std::optional<FieldPrefilter> lineFilter_;
    std::optional<Date> fromDate_;
    std::optional<Date> toDate_;
    uint8_t code_ = 0;
    Path file_;
    // The document being loaded.
    int accepted_ = 0;
    std::vector<Document::Line> lines_;
    double factor_ = 1;
    double foreignSum_ = 0;
    std::optional<Document> found_;
    bool dateValid_ = true;
    Document::Ending ending_ = Document::Ending::Whole;
    std::bitset<256> headerTypes_;         // the type codes a header record may carry
    std::optional<Document> companyTexts_; // only its company title and currency names
    // A walk's documents are whole: all their lines, past the 40 the control
    // holds.
    bool walking_ = false;
    bool readingOnly_ = false;
};

const std::string& StockScan::searchText() {
    if (!searchText_)
        searchText_ = query_.value.toText();
    return *searchText_;
}

// Made on first use, like the search text, so that a search whose value
// cannot be read fails only when a document is tested against it.
const FieldPrefilter& StockScan::filterFor(std::optional<FieldPrefilter>& filter,
                                           const std::string& text) {
    if (!filter)
        filter.emplace(PrefilterText(text, reading()));
    return *filter;
}

// The document date of a continuation record. Worked out only where it is
// used: a search tries many documents that neither the date nor the page needs.
Date DateOf(const std::array<unsigned char, kDocRecordLength>& cont) {
    return DateSerial(cont[102] + 1900, cont[103], cont[104]);
}

// Whether the stored day and month name a day of the calendar: a month 13 or
// a 30 February would be rolled over into a real-looking date.
bool IsCalendarDate(const std::array<unsigned char, kDocRecordLength>& cont) {
    namespace chr = std::chrono;
    return chr::year_month_day(chr::year(cont[102] + 1900), chr::month(cont[103]),
                               chr::day(cont[104]))
        .ok();
}

std::string StoredDateText(const std::array<unsigned char, kDocRecordLength>& cont) {
    return "day " + std::to_string(cont[104]) + ", month " + std::to_string(cont[103]) + ", year " +
           std::to_string(cont[102] + 1900);
}

// Whether the item key field, trimmed, is "#". Asked of every line a search
// meets, so it looks at the bytes instead of trimming: a key that starts
// with anything but a space or "#" is answered at once.
bool IsHiddenLine(const unsigned char* rec) {
    bool hash = false;
    for (size_t i = 1; i <= 12; ++i) {
        if (rec[i] == ' ')
            continue;
        if (rec[i] != '#' || hash)
            return false;
        hash = true;
    }
    return hash;
}

// The text a search compares: as the control shows the field, trimmed.
std::string SearchedText(std::string_view field, bool reading) {
    return reading ? ReadingOrderText(field) : TrimCopy(LogicalText(field));
}

std::string AccountKeyOf(const unsigned char* header, bool reading = false) {
    return SearchedText(Field(header, 2, 8), reading);
}

// A text field as stored (trimmed), as the control shows it and as people
// read it.
DocumentText TextOf(std::string_view field) {
    return {MappedLetters(Trim(field)), TrimCopy(LogicalText(field)), ReadingOrderText(field)};
}

// The company's title and currency names; bytes of code 0 (a record never
// read) count as spaces.
void TakeCompany(Document& doc, const CompanyRecord& company) {
    auto blank = [](std::string text) {
        std::replace(text.begin(), text.end(), '\0', ' ');
        return text;
    };
    doc.companyTitle = TextOf(blank(company.title()));
    for (size_t i = 0; i < doc.currencyNames.size(); ++i) {
        auto code = static_cast<int16_t>(10 + i);
        std::string name = blank(company.currencyName(code - 9));
        doc.currencyNames[i] = {MappedLetters(Trim(name)), CurrencyNames(code, company).first,
                                ReadingOrderText(name)};
    }
}

// A text field in reading order only, for work that needs no other form.
DocumentText ReadingOf(std::string_view field) {
    return {{}, {}, ReadingOrderText(field)};
}

// One line record. The amounts of a text-only line are not examined. Its
// line number runs from 1 to highest: 40 in the control, any the byte can
// hold in a walk.
Document::Line LineOf(const unsigned char* rec, const CompanyRecord& company, bool readingOnly,
                      int highest) {
    auto text = readingOnly ? ReadingOf : TextOf;
    Document::Line line;
    line.lineNumber = rec[162];
    line.textOnly = Trim(Field(rec, 1, 12)) == "*";
    line.itemKey = TextOf(Field(rec, 1, 12));
    line.description = text(Field(rec, 13, 40));
    line.details = text(Trim(Field(rec, 64, 8)));
    if (line.textOnly)
        return line;
    // Checked here, so that showing the line cannot fail.
    line.quantity = Checked(DoubleAt(rec, 124));
    line.price = Checked(DoubleAt(rec, 108));
    line.total = Checked(DoubleAt(rec, 116));
    line.currency = rec[72];
    std::tie(line.currencyName, line.currencyPrinted) = CurrencyNames(line.currency, company);
    line.discount = Int16At(rec, 156) / 100.0;
    if (!line.itemKey.logical.empty() && (line.lineNumber < 1 || line.lineNumber > highest))
        throw Error(LineNumberText(line.lineNumber, highest));
    return line;
}

ScanResult StockScan::run(RecordFile& file, const Path& path, const Progress& progress) {
    code_ = query_.type;
    fromDate_ = query_.from;
    file_ = path;
    double exact = static_cast<double>(file.length()) / kDocRecordLength;
    auto records = static_cast<int64_t>(std::nearbyint(exact));
    if (records > std::numeric_limits<int32_t>::max() - 1024)
        throw Error("The document file " + file.path() + " is too large");
    Walk walk = planWalk(records);

    if (progress)
        progress(0, 0);
    int64_t p = walk.first;
    bool found = false;
    while (walk.step > 0 ? p <= walk.last : p >= walk.last) {
        const unsigned char* rec = file.record(p);
        position_ = static_cast<int32_t>(p);
        if (rec != nullptr && rec[0] == 1 && rec[1] == code_) {
            Candidate doc = tryDocument(file, rec, p);
            if (doc.accepted) {
                found = true;
                p = doc.end;
                break;
            }
            // Forward, the walk goes on after the records the document took;
            // backward, before its header, so no header is ever tested twice.
            if (walk.step > 0)
                p = doc.end;
        }
        if (p % 5 == 0 && progress)
            progress(std::min(p, records), records);
        p += walk.step;
    }
    ScanResult result = Ended(found ? ScanResult::Outcome::Found : ScanResult::Outcome::NotFound,
                              static_cast<int32_t>(p));
    result.document = std::move(found_);
    result.position = position_;
    return result;
}

Walk StockScan::planWalk(int64_t records) {
    int64_t position = position_;
    switch (query_.direction) {
    case Direction::First:
        position_ = 2;
        return {2, records, 1};
    case Direction::Next: {
        // An empty file has no last record to stop at; the walk finds nothing.
        int64_t next = records == 0 && position >= 0 ? 1 : std::min(position + 1, records);
        position_ = static_cast<int32_t>(next);
        return {next, records, 1};
    }
    // Records past the end of the file hold nothing, so a backward walk from
    // far beyond it starts at the last record (and takes no time getting there).
    case Direction::Previous:
        return {std::min(position - 1, records), 2, -1};
    case Direction::Last:
        position_ = static_cast<int32_t>(records);
        return {records, 2, -1};
    }
    throw Error("Unknown direction");
}

StockScan::Candidate StockScan::tryDocument(RecordFile& file, const unsigned char* headerRec,
                                            int64_t at) {
    // Tested where it lies, copied only when it passes: most headers of a
    // search fail.
    bool matched = false;
    if (!passesHeader(headerRec, matched))
        return {false, at};
    Record header;
    std::memcpy(header.data(), headerRec, header.size());
    int lineRecords = header[158];

    // A header whose continuation record is not in the file yet is a document
    // still being written; the control passes it over, a walk names it.
    const unsigned char* contRec = file.record(at + 1);
    if (contRec == nullptr) {
        if (walking_)
            throw Error("It is cut short by the end of the file, before its continuation record");
        return {false, at + 1};
    }
    Record cont;
    std::memcpy(cont.data(), contRec, cont.size());
    dateValid_ = IsCalendarDate(cont);
    if (fromDate_ || toDate_) {
        // A walk's date range passes over a date that is no day at all.
        if (walking_ && !dateValid_)
            throw Error("Its date (" + StoredDateText(cont) +
                        ") is not a day of the calendar, so it cannot be within the dates asked "
                        "for");
        if ((fromDate_ && DateOf(cont) < *fromDate_) || (toDate_ && DateOf(cont) > *toDate_))
            return {false, at + 1};
    }

    // The lines end early at another document's header or at the end of the
    // file. A walk names such a document and leaves it out; the control
    // shows the lines it has, and says how it ends.
    LineSpan span = lineSpan(file, at + 1, lineRecords);
    if (walking_ && span.ending == Document::Ending::RunsIntoHeader)
        throw Error("Its line count (" + std::to_string(lineRecords) +
                    ") runs into the header of another document at record " +
                    std::to_string(span.stop));
    if (walking_ && span.ending == Document::Ending::CutShort)
        throw Error("It is cut short by the end of the file: its line count is " +
                    std::to_string(lineRecords) + ", the file holds " +
                    std::to_string(span.records) + " of its line records");
    ending_ = span.ending;
    // Records a document cut short claims beyond the file are passed over
    // with it; a document that runs into a header ends before that header.
    int64_t end =
        span.ending == Document::Ending::RunsIntoHeader ? span.stop - 1 : at + 1 + lineRecords;

    // A line search looks for its line first; the document it finds is then
    // shown whole, from its first line.
    if (!matched && !anyLineMatches(file, at + 1, span.records, header[1]))
        return {false, end};
    lines_.clear();
    factor_ = (100 - DoubleAt(cont.data(), 112)) / 100;
    accepted_ = 0;
    foreignSum_ = 0;
    int64_t p = at + 1;
    for (int i = 0; i < span.records; ++i) {
        // A record a writer has meanwhile cut off produces nothing.
        if (const unsigned char* rec = file.record(++p)) {
            // Asked again, as a writer may have changed the lines meanwhile.
            if (!matched)
                matched = rec[93] == header[1] && !IsHiddenLine(rec) && lineMatches(rec);
            processLine(rec, header[1]);
        }
    }
    if (!matched)
        return {false, end};
    accept(header, cont, DateOf(cont));
    return {true, end};
}

StockScan::LineSpan StockScan::lineSpan(RecordFile& file, int64_t cont, int lineRecords) const {
    for (int i = 0; i < lineRecords; ++i) {
        int64_t at = cont + 1 + i;
        const unsigned char* rec = file.record(at);
        if (rec == nullptr)
            return {i, Document::Ending::CutShort, at};
        if (rec[0] == 1 && headerTypes_.test(rec[1]))
            return {i, Document::Ending::RunsIntoHeader, at};
    }
    return {lineRecords, Document::Ending::Whole, 0};
}

bool StockScan::passesHeader(const unsigned char* h, bool& matched) {
    matched = true;
    switch (query_.field) {
    case SearchField::None:
        return true;
    case SearchField::AccountKey:
        return EqualsNoCase(AccountKeyOf(h, reading()), searchText());
    case SearchField::Reference: {
        std::string_view stored = Field(h, 100, 5);
        return EqualsNoCase(reading() ? ReadingOrderText(stored) : std::string(Trim(stored)),
                            searchText());
    }
    case SearchField::CustomerName: {
        std::string_view stored = Field(h, 10, 30);
        return filterFor(headerFilter_, searchText()).mayContain(stored) &&
               ContainsNoCase(SearchedText(stored, reading()), searchText());
    }
    case SearchField::ItemKey:
    case SearchField::Details:
        matched = false;
        return query_.account.empty() || EqualsNoCase(query_.account, AccountKeyOf(h, reading()));
    }
    return true;
}

// Whether the line makes a document of an item-key or details search match.
bool StockScan::lineMatches(const unsigned char* rec) {
    if (query_.field == SearchField::ItemKey) {
        std::string_view stored = Field(rec, 1, 12);
        const std::string& wanted = searchText();
        return filterFor(lineFilter_, wanted).mayEqual(stored) &&
               EqualsNoCase(SearchedText(stored, reading()), wanted);
    }
    if (query_.field == SearchField::Details) {
        std::string_view stored = Trim(Field(rec, 64, 8));
        const std::string& wanted = searchText();
        return filterFor(lineFilter_, wanted).mayContain(stored) &&
               ContainsNoCase(SearchedText(stored, reading()), wanted);
    }
    return false;
}

bool StockScan::anyLineMatches(RecordFile& file, int64_t cont, int lineRecords, uint8_t docType) {
    for (int64_t p = cont + 1; p <= cont + lineRecords; ++p) {
        const unsigned char* rec = file.record(p);
        if (rec != nullptr && rec[93] == docType && !IsHiddenLine(rec) && lineMatches(rec))
            return true;
    }
    return false;
}

void StockScan::processLine(const unsigned char* rec, uint8_t docType) {
    if (rec[93] != docType || IsHiddenLine(rec))
        return;
    // The control holds 40 lines; a walk takes the document whole.
    if (++accepted_ > kMaxDocLines && !walking_)
        throw Error(TooManyLinesText());
    Document::Line line = LineOf(rec, company_, readingOnly_, walking_ ? 255 : kMaxDocLines);
    if (!line.textOnly && !line.itemKey.logical.empty())
        foreignSum_ =
            Checked(foreignSum_ + line.price * line.quantity * (100 - line.discount) / 100);
    lines_.push_back(std::move(line));
}

void StockScan::accept(const Record& header, const Record& cont, const Date& date) {
    const unsigned char* h = header.data();
    const unsigned char* c = cont.data();
    Document doc;
    doc.type = h[1];
    doc.file = file_;
    doc.record = position_;
    auto text = readingOnly_ ? ReadingOf : TextOf;
    doc.accountKey = text(Field(h, 2, 8));
    doc.reference =
        readingOnly_ ? ReadingOf(Field(h, 100, 5))
                     : DocumentText{MappedLetters(Trim(Field(h, 100, 5))),
                                    TrimCopy(Field(h, 100, 5)), ReadingOrderText(Field(h, 100, 5))};
    doc.customer = text(Field(h, 10, 30));
    doc.address1 = text(Field(h, 40, 30));
    doc.address2 = text(Field(h, 70, 30));
    doc.date = date;
    doc.dateValid = dateValid_;
    doc.ending = ending_;
    const std::string_view remarks[3] = {Trim(Field(h, 110, 48)), Trim(Field(c, 5, 48)),
                                         Trim(Field(c, 53, 48))};
    for (size_t i = 0; i < 3; ++i)
        doc.remarks[i] = readingOnly_
                             ? ReadingOf(remarks[i])
                             : DocumentText{MappedLetters(remarks[i]), LogicalText(remarks[i]),
                                            ReadingOrderText(remarks[i])};
    doc.warehouse = c[138];
    doc.discountPercent = DoubleAt(c, 112);
    doc.vatPercent = DoubleAt(c, 128);
    // Checked before anything changes, so that a damaged amount leaves the
    // document shown as it was and showing the totals cannot fail.
    Document::Totals& totals = doc.totals;
    totals.beforeDiscount = DoubleAt(c, 154);
    totals.beforeVat = Checked(totals.beforeDiscount * factor_);
    totals.vat = Checked(totals.beforeDiscount * factor_ * doc.vatPercent / 100);
    totals.withVat = Checked(DoubleAt(c, 120));
    totals.foreign = std::fabs(doc.discountPercent) >= 0.01 ? foreignSum_ * factor_ : foreignSum_;
    doc.lines = std::move(lines_);
    // The company's texts are the same for every document of a walk.
    if (!companyTexts_)
        TakeCompany(companyTexts_.emplace(), company_);
    doc.companyTitle = companyTexts_->companyTitle;
    doc.currencyNames = companyTexts_->currencyNames;

    found_ = std::move(doc);
}

} // namespace

SearchField SearchFieldNamed(const std::string& name) {
    static const std::pair<const char*, SearchField> names[] = {
        {"AccountKey", SearchField::AccountKey},
        {"Reference1", SearchField::Reference},
        {"CustomerName", SearchField::CustomerName},
        {"ItemKey", SearchField::ItemKey},
        {"Details", SearchField::Details}};
    return Named(names, name).value_or(SearchField::None);
}

Direction DirectionNamed(const std::string& name) {
    static const std::pair<const char*, Direction> names[] = {{"First", Direction::First},
                                                              {"Next", Direction::Next},
                                                              {"Previous", Direction::Previous},
                                                              {"Last", Direction::Last}};
    if (std::optional<Direction> direction = Named(names, name))
        return *direction;
    throw Error("Unknown direction \"" + ToUtf8(name).str() + "\"");
}

ScanResult Scan(RecordFile& file, const Path& path, const Query& query,
                const CompanyRecord& company, const Progress& progress) {
    StockScan scan(query, company);
    try {
        return scan.run(file, path, progress);
    } catch (const std::exception& e) {
        return Failure(e, scan.position());
    }
}

ScanResult ScanCompany(const Path& pCompPath, int16_t pWizFile, Query query,
                       const CompanyRecord& company, const Progress& progress,
                       const FileAccess& files) {
    try {
        if (pWizFile < 0 || pWizFile >= kDocTypeRows)
            throw Error("Document type row " + std::to_string(pWizFile) + " is outside the table");
        const DocTypeRow& row = FixedDocTypes()[static_cast<size_t>(pWizFile)];
        // A row without a file would name only the company directory; it is
        // treated as a missing file, never opened.
        bool hasFile = row.fileNumber >= 1 && row.fileNumber <= 4;
        Path path =
            hasFile ? pCompPath.plus(FixedDocFiles()[static_cast<size_t>(row.fileNumber)]) : Path();
        if (!hasFile || !files.fileExists(path)) {
            ScanResult missing = Ended(ScanResult::Outcome::FileMissing);
            missing.position = query.start;
            return missing;
        }
        query.type = static_cast<uint8_t>(row.code);
        path = ResolvePath(path);
        RecordFile file(files, path, kDocRecordLength);
        return Scan(file, path, query, company, progress);
    } catch (const std::exception& e) {
        return Failure(e, query.start);
    }
}

// What a walk holds: the file and the scan that decodes its documents, under
// a query that searches nothing.
struct DocumentWalk::Walker {
    Walker(const Path& path, const CompanyRecord& company, const FileAccess& files)
        : file(files, path, kDocRecordLength), scan(query, company) {}

    RecordFile file;
    Query query;
    StockScan scan;
};

DocumentWalk::DocumentWalk(const Path& path, Types types, const CompanyRecord& company,
                           std::optional<Date> from, std::optional<Date> to, int64_t start,
                           const FileAccess& files)
    : walker_(std::make_unique<Walker>(path, company, files)), types_(types),
      position_(std::max<int64_t>(start, 1)) {
    walker_->scan.prepareWalk(path, from, to);
    double exact = static_cast<double>(walker_->file.length()) / kDocRecordLength;
    records_ = static_cast<int64_t>(std::nearbyint(exact));
}

DocumentWalk::~DocumentWalk() = default;

void DocumentWalk::setReadingOnly() {
    walker_->scan.readingOnly();
}

DocumentWalk::Step DocumentWalk::next() {
    Step step;
    while (position_ <= records_) {
        int64_t at = position_++;
        const unsigned char* rec = walker_->file.record(at);
        if (rec == nullptr || rec[0] != 1 || !types_.test(rec[1]))
            continue;
        step.record = static_cast<int32_t>(at);
        step.type = rec[1];
        step.reference = ToUtf8(ReadingOrderText(Field(rec, 100, 5))).str();
        // A document taken goes on after its records. Otherwise the walk goes
        // on with the record after the header and looks for the next header:
        // the line count of a damaged document cannot be trusted, and line
        // records are never taken for headers (their kind byte is not 1).
        try {
            StockScan::Candidate document = walker_->scan.tryAt(walker_->file, rec, at);
            if (!document.accepted)
                continue;
            position_ = document.end + 1;
            step.kind = Step::Kind::Document;
            step.document = walker_->scan.takeFound();
        } catch (const std::exception& e) {
            step.kind = Step::Kind::Damaged;
            step.error = e.what();
        }
        return step;
    }
    return {};
}

} // namespace dovrel
