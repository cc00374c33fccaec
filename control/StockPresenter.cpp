/*
 * Turns the control's read into a query, runs the company scan with the progress bar, and shows
 * what it came to in the view. ReadIntoView builds the query with QueryOf and calls ScanCompany.
 * Any error thrown on the way becomes a Failed result at the view's current position. For a front
 * end, it also asks MissingFilesDetail why a file is missing. ShowScan then moves the record
 * positions, fills or empties the view, and shows the message boxes.
 */
#include "control/StockPresenter.h"

#include "control/ProgressBar.h"
#include "fixfiles/CompanyFolder.h"
#include "fixfiles/DateSerial.h"
#include "fixfiles/DocTypes.h"
#include "platform/Error.h"
#include "platform/TerminalText.h"

#include <utility>

namespace dovrel {

Query QueryOf(const DocumentView& view, const std::string& pSearchBy, const Variant& pSearchValue,
              const std::string& pStartFrom, const std::string& pFromDate) {
    Query query;
    query.field = SearchFieldNamed(pSearchBy);
    // An item-key or details search compares what the view's box holds, so pSearchValue is used
    // only for the other fields.
    if (query.field == SearchField::ItemKey)
        query.value = Variant(view.txtItemKey.Text());
    else if (query.field == SearchField::Details)
        query.value = Variant(view.txtDetails.Text());
    else
        query.value = pSearchValue;
    query.account = view.txtAccountKey.Text();
    query.direction = DirectionNamed(pStartFrom);
    // A from-date of fewer than six characters leaves query.from unset, which means no date
    // filter; a longer text that is no date makes TextToDate raise an error.
    if (pFromDate.size() >= 6)
        query.from = TextToDate(pFromDate);
    query.start = view.PubACTLocation;
    query.reading = view.ReadingOrder() != 0;
    return query;
}

namespace {

// A path or file name inside a Hebrew line: between the left-to-right
// isolates, so it reads in its own order, with control characters and the
// marks that would reorder the line or end the isolate early replaced.
Utf8 Isolated(const Utf8& text) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so the path keeps its own order
    // inside the right-to-left message.
    return Utf8("\u2066" + LineText(text) + "\u2069");
}

} // namespace

Utf8 MissingFilesDetail(const Path& pCompPath, std::string_view fileName, const FileAccess& files) {
    // With no company folder, the detail says so without looking at the files.
    if (pCompPath.empty())
        return Utf8("לא נבחרה תיקיית חברה");
    Utf8 folder = Isolated(pCompPath.shown());
    switch (WhyFilesMissing(pCompPath, files)) {
    case FolderLack::Folder:
        return Utf8("התיקייה ") + folder + Utf8(" לא נמצאה");
    case FolderLack::AllFiles:
        return Utf8("בתיקייה ") + folder + Utf8(" אין קובצי מסמכים");
    case FolderLack::OneFile:
        // Only when the folder holds some of the document files does the detail go on to name the
        // one file that was asked for.
        break;
    }
    if (fileName.empty())
        return Utf8();
    // A leading backslash is dropped, so "\IORDR.FIX" is shown as "IORDR.FIX".
    if (fileName.front() == '\\')
        fileName.remove_prefix(1);
    return Utf8("בתיקייה ") + folder + Utf8(" אין קובץ ") + Isolated(ToUtf8(fileName));
}

int32_t ShowScan(DocumentView& view, Messages& messages, ScanResult result,
                 const Utf8& missingDetail) {
    // Kept, nothing moves: the next step starts from the document still shown.
    if (result.outcome == ScanResult::Outcome::NotFound && view.KeepShown() != 0) {
        view.ProgressFill.setWidth(0);
        view.keepShown();
        return result.stoppedAt;
    }
    // Every other outcome moves the read position, a missing file and a failure included; a Failed
    // result from ReadIntoView carries the view's own position, so it stays put.
    view.PubACTLocation = result.position;
    switch (result.outcome) {
    case ScanResult::Outcome::Found:
        // The previous location follows only a document actually found.
        view.PubPrevLocation = result.position;
        // A Found result must hold its document; it is moved into the view.
        view.showDocument(std::move(*result.document));
        break;
    case ScanResult::Outcome::NotFound:
        view.showNothing();
        break;
    case ScanResult::Outcome::FileMissing:
        messages.show(MsgIcon::Critical, MsgButtons::Ok, Utf8("שגיאה"),
                      missingDetail.empty() ? Utf8("קבצי מסמכים לא נמצאו")
                                            : Utf8("קבצי מסמכים לא נמצאו\n") + missingDetail);
        return 0;
    case ScanResult::Outcome::Failed:
        view.ProgressFill.setWidth(0);
        messages.show(MsgIcon::Critical, MsgButtons::Ok, Utf8("שגיאה"), result.error);
        return 0;
    }
    view.ProgressFill.setWidth(0);
    return result.stoppedAt;
}

int32_t ReadIntoView(DocumentView& view, Messages& messages, const CompanyRecord& company,
                     const Path& pCompPath, int16_t pWizFile, const std::string& pSearchBy,
                     const Variant& pSearchValue, const std::string& pStartFrom,
                     const std::string& pFromDate, const FileAccess& files) {
    ScanResult result;
    // QueryOf sits inside the try as well, so an unknown direction or a bad date is reported like
    // a scan failure.
    try {
        Query query = QueryOf(view, pSearchBy, pSearchValue, pStartFrom, pFromDate);
        result = ScanCompany(pCompPath, pWizFile, std::move(query), company,
                             ProgressBar{view.ProgressFrame, view.ProgressFill}.steps(), files);
    } catch (const std::exception& e) {
        result.outcome = ScanResult::Outcome::Failed;
        result.error = ErrorText(e);
        result.position = view.PubACTLocation;
    }
    Utf8 detail;
    if (result.outcome == ScanResult::Outcome::FileMissing && view.frontEnd()) {
        // A row outside the document-type table names no file, and neither does a row whose file
        // number is 0. The detail then names only the folder problem, or nothing when the folder
        // holds some document files.
        bool named = pWizFile >= 0 && pWizFile < kDocTypeRows;
        int16_t file = named ? FixedDocTypes()[static_cast<size_t>(pWizFile)].fileNumber : 0;
        detail = MissingFilesDetail(
            pCompPath, file > 0 ? FixedDocFiles()[static_cast<size_t>(file)] : "", files);
    }
    return ShowScan(view, messages, std::move(result), detail);
}

} // namespace dovrel
