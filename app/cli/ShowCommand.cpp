#include "app/cli/ShowCommand.h"

#include "app/cli/CompanyDir.h"
#include "app/cli/ExitCode.h"
#include "app/export/ExportWriter.h"
#include "app/export/ItemCategories.h"
#include "control/DocumentView.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/DateSerial.h"
#include "fixfiles/DocTypes.h"
#include "fixfiles/Formats.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/TerminalText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>

namespace dovrel {

namespace {

using Field = std::pair<std::string, std::string>; // caption, value; UTF-8

const char* const kNoDocument = "לא נמצא מסמך";
const char* const kFilesMissing = "קבצי מסמכים לא נמצאו";
// The control's from-date when no other is saved.
const char* const kFromDate = "01/01/1980";

// What the control shows in a message box, as a line on err.
void ReportError(const Utf8& text, std::ostream& err) {
    err << "dovrel: " << TerminalText(Utf8("שגיאה")) << ": " << TerminalText(text) << '\n';
}

std::string Pad(const std::string& text, size_t width) {
    size_t shown = ShowCommand::DisplayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Prints "caption: value" lines with the values in one column; a field
// without a caption continues the one above it.
void PrintFields(const std::vector<Field>& fields, std::ostream& out) {
    size_t width = 0;
    for (const auto& [caption, value] : fields)
        width = std::max(width, ShowCommand::DisplayWidth(caption) + 1);
    for (const auto& [caption, value] : fields)
        out << Pad(caption.empty() ? caption : caption + ":", width) << "  " << value << '\n';
}

std::string Utf8Trimmed(std::string_view cp1255) {
    return ToTerminal(TrimCopy(cp1255));
}

} // namespace

ShowCommand::ShowCommand(ShowOptions options, ModuleState& shared)
    : options_(std::move(options)), shared_(shared) {}

size_t ShowCommand::DisplayWidth(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

int ShowCommand::run(std::ostream& out, std::ostream& err) {
    if (options_.start < 1)
        throw Error("The start record must be 1 or more");
    Path compDir(options_.compDir);
    CheckCompanyDir(compDir);
    findRow();
    if (options_.json)
        return printWhole(compDir, out, err);
    ScanResult result = read(compDir);
    switch (result.outcome) {
    case ScanResult::Outcome::FileMissing:
        ReportError(Utf8(kFilesMissing), err);
        return kExitFailed;
    case ScanResult::Outcome::Failed:
        ReportError(result.error, err);
        return kExitFailed;
    case ScanResult::Outcome::NotFound:
        err << "dovrel: " << kNoDocument << ": no document of type " << options_.type
            << " at or after record " << options_.start << '\n';
        return kExitNotFound;
    case ScanResult::Outcome::Found:
        break;
    }
    printDocument(*result.document, out);
    return kExitDone;
}

void ShowCommand::findRow() {
    row_ = DocTypeIndex(FixedDocTypes(), options_.type);
    if (FixedDocTypes()[static_cast<size_t>(row_)].code != options_.type)
        throw CommandError(kExitUsage,
                           "there is no document type " + std::to_string(options_.type));
}

// What the control's ShowDoc reads, with the settings of a control that has
// none saved: the first document of the type after the record before the
// start, no search, the default from-date, texts as the control converts them.
ScanResult ShowCommand::read(const Path& compDir) {
    LoadCompany(compDir, shared_.Company);
    Query query;
    query.direction = Direction::Next;
    query.start = options_.start - 1;
    query.from = TextToDate(kFromDate);
    Progress progress;
    if (progress_ != nullptr)
        progress = [this](int64_t done, int64_t total) { showProgress(done, total); };
    ScanResult result = ScanCompany(compDir, row_, std::move(query), shared_.Company, progress);
    if (result.outcome != ScanResult::Outcome::FileMissing)
        showProgress(0, 0);
    return result;
}

// The percentage of the control's progress bar, 3015 twips wide, that the
// scan fills, shown when the filled width changes; the line is cleared when
// the bar is emptied.
void ShowCommand::showProgress(int64_t done, int64_t total) {
    constexpr int32_t kFrame = 3015;
    int32_t width = total <= 0 ? 0
                               : static_cast<int32_t>(std::nearbyint(static_cast<double>(kFrame) *
                                                                     static_cast<double>(done) /
                                                                     static_cast<double>(total)));
    if (progress_ == nullptr || width == progressWidth_)
        return;
    progressWidth_ = width;
    if (width == 0)
        *progress_ << "\r     \r" << std::flush;
    else
        *progress_ << '\r' << std::clamp(width * 100 / kFrame, 0, 100) << '%' << std::flush;
}

// --json: the document taken whole, every line of it, by the walk the export
// takes. The document is the one ShowDoc finds: the first of the type from
// the start record on, dated on or after the control's from-date as the
// control compares dates.
int ShowCommand::printWhole(const Path& compDir, std::ostream& out, std::ostream& err) {
    const DocTypeRow& type = FixedDocTypes()[static_cast<size_t>(row_)];
    Path file = compDir.plus(FixedDocFiles()[static_cast<size_t>(type.fileNumber)]);
    if (!FileExists(file)) {
        ReportError(Utf8(kFilesMissing), err);
        return kExitFailed;
    }
    Date from = TextToDate(kFromDate);
    CompanyRecord company;
    ReadAdf(compDir, company);
    DocumentWalk::Types types;
    types.set(static_cast<size_t>(type.code));
    DocumentWalk walk(ResolvePath(file), types, company, std::nullopt, std::nullopt,
                      options_.start);
    for (DocumentWalk::Step step = walk.next(); step.kind != DocumentWalk::Step::Kind::End;
         step = walk.next()) {
        if (step.kind == DocumentWalk::Step::Kind::Damaged) {
            err << "dovrel: " << TerminalText(Utf8("שגיאה")) << ": " << TerminalText(file.shown())
                << " record " << step.record << ", reference " << TerminalText(Utf8(step.reference))
                << ": " << TerminalText(Utf8(step.error)) << '\n';
            return kExitFailed;
        }
        if (step.document->date < from)
            continue;
        printJson(std::move(*step.document), compDir, out);
        return kExitDone;
    }
    err << "dovrel: " << kNoDocument << ": no document of type " << options_.type
        << " at or after record " << options_.start << '\n';
    return kExitNotFound;
}

// The document as one record of `dovrel export`, its lines with the
// categories of their items, laid out over lines: the export's own record,
// read back and written with an indent.
void ShowCommand::printJson(Document document, const Path& compDir, std::ostream& out) const {
    ItemCategories(compDir).apply(document);
    std::string record;
    ExportWriter().appendJson(document, record);
    // JSON escapes every control character but DEL, which may reach a
    // terminal here: escaped too, it is the same text.
    std::string text = nlohmann::ordered_json::parse(record).dump(2);
    for (size_t at = 0; (at = text.find('\x7F', at)) != std::string::npos;)
        text.replace(at, 1, "\\u007f");
    out << text << '\n';
}

void ShowCommand::printDocument(const Document& document, std::ostream& out) const {
    printHeader(document, out);
    out << '\n';
    Grid lines("DocLines");
    DocumentView::FillLines(lines, &document);
    printLines(lines, document, out);
    out << '\n';
    printTotals(document, out);
    printRemarks(document, out);
}

void ShowCommand::printHeader(const Document& document, std::ostream& out) const {
    if (!document.companyTitle.reading.empty())
        out << ToTerminal(document.companyTitle.reading) << "\n\n";
    const DocTypeRow& type = FixedDocTypes()[static_cast<size_t>(row_)];
    std::vector<Field> fields = {
        {"סוג מסמך", ToTerminal(type.hebrewTitle) + " (" + std::to_string(type.code) + ")"},
        {"אסמכתא", ToTerminal(document.reference.reading)},
        {"תאריך", FormatDate(document.date)},
        {"כרטיס", ToTerminal(document.accountKey.reading)},
        {"שם", ToTerminal(document.customer.reading)},
        {"כתובת", ToTerminal(document.address1.reading)}};
    if (!document.address2.reading.empty())
        fields.push_back({"", ToTerminal(document.address2.reading)});
    PrintFields(fields, out);
}

// The grid's cells, with the texts of the lines in reading order.
void ShowCommand::printLines(const Grid& grid, const Document& document, std::ostream& out) const {
    std::vector<std::vector<std::string>> table;
    for (int32_t row = 0; row < grid.Rows(); ++row) {
        std::vector<std::string> cells;
        bool empty = true;
        for (int32_t col = 0; col < grid.Cols(); ++col) {
            cells.push_back(Utf8Trimmed(grid.TextMatrix(row, col)));
            empty = empty && cells.back().empty();
        }
        if (row >= 1 && static_cast<size_t>(row) <= document.lines.size() && cells.size() > 3) {
            const Document::Line& line = document.lines[static_cast<size_t>(row - 1)];
            if (!cells[1].empty())
                cells[1] = Utf8Trimmed(line.itemKey.reading);
            cells[2] = Utf8Trimmed(line.description.reading);
            if (!cells[3].empty())
                cells[3] = Utf8Trimmed(line.details.reading);
            if (!line.textOnly && line.currency >= 10 && line.currency <= 18 && cells.size() > 6) {
                const DocumentText& name = document.currencyNames[line.currency - 10u];
                if (!name.reading.empty())
                    cells[6] = Utf8Trimmed(name.reading);
            }
        }
        if (row == 0 || !empty)
            table.push_back(std::move(cells));
    }
    std::vector<size_t> widths(static_cast<size_t>(std::max(grid.Cols(), 0)), 0);
    for (const auto& cells : table)
        for (size_t col = 0; col < cells.size(); ++col)
            widths[col] = std::max(widths[col], DisplayWidth(cells[col]));
    for (size_t row = 0; row < table.size(); ++row) {
        std::string line;
        for (size_t col = 0; col < widths.size(); ++col)
            line += Pad(table[row][col], widths[col]) + "  ";
        out << TrimRight(line) << '\n';
        if (row == 0) {
            std::string rule;
            for (size_t width : widths)
                rule += std::string(width, '-') + "  ";
            out << TrimRight(rule) << '\n';
        }
    }
}

void ShowCommand::printTotals(const Document& document, std::ostream& out) const {
    PrintFields({{"סה\"כ", FormatAmount(document.totals.beforeVat)},
                 {"מע\"מ", FormatAmount(document.totals.vat)},
                 {"סה\"כ כולל מע\"מ", FormatAmount(document.totals.withVat)}},
                out);
}

void ShowCommand::printRemarks(const Document& document, std::ostream& out) const {
    std::vector<std::string> remarks;
    for (const DocumentText& remark : document.remarks)
        if (!Trim(remark.reading).empty())
            remarks.push_back(Utf8Trimmed(remark.reading));
    if (remarks.empty())
        return;
    out << "\nהערות:\n";
    for (const std::string& remark : remarks)
        out << "  " << remark << '\n';
}

} // namespace dovrel
