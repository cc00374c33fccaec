#include "control/StockPresenter.h"

#include "control/ProgressBar.h"
#include "fixfiles/DateSerial.h"
#include "platform/Error.h"

#include <utility>

namespace dovrel {

Query QueryOf(const DocumentView& view, const std::string& pSearchBy, const Variant& pSearchValue,
              const std::string& pStartFrom, const std::string& pFromDate) {
    Query query;
    query.field = SearchFieldNamed(pSearchBy);
    if (query.field == SearchField::ItemKey)
        query.value = Variant(view.txtItemKey.Text());
    else if (query.field == SearchField::Details)
        query.value = Variant(view.txtDetails.Text());
    else
        query.value = pSearchValue;
    query.account = view.txtAccountKey.Text();
    query.direction = DirectionNamed(pStartFrom);
    if (pFromDate.size() >= 6)
        query.from = TextToDate(pFromDate);
    query.start = view.PubACTLocation;
    query.reading = view.ReadingOrder() != 0;
    return query;
}

int32_t ShowScan(DocumentView& view, Messages& messages, ScanResult result) {
    // Kept, nothing moves: the next step starts from the document still shown.
    if (result.outcome == ScanResult::Outcome::NotFound && view.KeepShown() != 0) {
        view.ProgressFill.setWidth(0);
        view.keepShown();
        return result.stoppedAt;
    }
    view.PubACTLocation = result.position;
    switch (result.outcome) {
    case ScanResult::Outcome::Found:
        view.PubPrevLocation = result.position;
        view.showDocument(std::move(*result.document));
        break;
    case ScanResult::Outcome::NotFound:
        view.showNothing();
        break;
    case ScanResult::Outcome::FileMissing:
        messages.show(MsgIcon::Critical, MsgButtons::Ok, Utf8("שגיאה"),
                      Utf8("קבצי מסמכים לא נמצאו"));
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
    try {
        Query query = QueryOf(view, pSearchBy, pSearchValue, pStartFrom, pFromDate);
        result = ScanCompany(pCompPath, pWizFile, std::move(query), company,
                             ProgressBar{view.ProgressFrame, view.ProgressFill}.steps(), files);
    } catch (const std::exception& e) {
        result.outcome = ScanResult::Outcome::Failed;
        result.error = ErrorText(e);
        result.position = view.PubACTLocation;
    }
    return ShowScan(view, messages, std::move(result));
}

} // namespace dovrel
