#pragma once

#include "fixfiles/Document.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/Signal.h"
#include "platform/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dovrel {

// The part of the control that the document reader fills and moves: the
// record position and search, the header boxes, the search boxes it reads,
// the lines grid and the progress bar. The control is made of this and more.
class DocumentView {
public:
    DocumentView();
    virtual ~DocumentView() = default;
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    // Resets the lines grid: the heading row and one empty row, eight
    // columns, every column right-aligned.
    void InitDocLines();

    // Shows a document the reader accepted: its lines in the grid, its header
    // and totals in the boxes. It is kept as the document shown.
    void showDocument(Document document);
    // Shows that nothing was found: empty boxes and grid, no document.
    void showNothing();
    // A walk that found nothing while KeepShown is 1: the boxes, the grid and
    // the document shown stay as they are, and found() is false until the
    // next document is shown.
    void keepShown();
    // Told after every document shown and every walk that found nothing, so
    // a host can say what the last step did from document() and found().
    Signal<> documentShown;
    // Whether the last walk found a document (false before the first).
    bool found() const { return found_; }

    // 0, the default: a step or search that finds nothing empties the boxes
    // and the grid. 1: it leaves them, and the document shown, as they were,
    // so the next step goes on from that document. Anything but 0 or 1 is an
    // Error.
    int16_t KeepShown() const { return keepShown_; }
    void setKeepShown(int16_t value);

    // Off, the default: the control's own texts and lines, as a host and the
    // commands rely on them. On, set by the desktop viewer and the served
    // page for the people at the desk: messages say more (which folder, and
    // why), printed pages name their language and title, and a change of
    // company or type shows its first document. Not a member of the
    // interface and not saved.
    bool frontEnd() const { return frontEnd_; }
    void setFrontEnd(bool on) { frontEnd_ = on; }

    // 0, the default: the boxes, the grid and the searches use the texts as
    // the control converts them (LogicalText). 1: they use the reading-order
    // texts, so what is shown reads as typed and can be searched for as
    // shown. Keys matched against other files keep LogicalText either way.
    // Anything but 0 or 1 is an Error; a change shows the document again.
    int16_t ReadingOrder() const { return readingOrder_; }
    void setReadingOrder(int16_t value);
    // The text of a field as the boxes and the grid show it.
    const std::string& shownText(const DocumentText& text) const {
        return readingOrder_ != 0 ? text.reading : text.logical;
    }
    // The last document shown; none before the first and after a walk that
    // found nothing.
    const std::optional<Document>& document() const { return document_; }
    using BoxText = std::pair<TextBox DocumentView::*, std::string>;
    // The header boxes with the texts a document (or none) puts into them,
    // in reading order when asked.
    static std::vector<BoxText> HeaderTexts(const Document* document, bool reading = false);
    // Fills a lines grid as the control shows a document (or none).
    static void FillLines(Grid& grid, const Document* document, bool reading = false);

    int32_t PubACTLocation = 2;
    int32_t PubPrevLocation = 0;
    std::string PubSearchBy;
    Variant PubSearchValue = Variant(std::string());

    TextBox txtAccountKey{"txtAccountKey"};
    TextBox txtReference1{"txtReference1"};
    TextBox txtCustomerName{"txtCustomerName"};
    TextBox txtDate{"txtDate"};
    TextBox txtAddress1{"txtAddress1"};
    TextBox txtAddress2{"txtAddress2"};
    TextBox txtTotalVat{"txtTotalVat"};
    TextBox txtVatValue{"txtVatValue"};
    TextBox txtTotal1{"txtTotal1"};

    TextBox txtItemKey{"txtItemKey"};
    TextBox txtDetails{"txtDetails"};
    TextBox txtFromDate{"txtFromDate", "01/01/1980"};

    Grid DocLines{"DocLines"};
    Shape ProgressFrame{"ProgressFrame", 3720, 4680, 3015, 495};
    Shape ProgressFill{"ProgressFill", 3720, 4680, 0, 495};

private:
    static void InitLines(Grid& grid);

    void present(const Document& document);

    std::optional<Document> document_;
    int16_t readingOrder_ = 0;
    int16_t keepShown_ = 0;
    bool frontEnd_ = false;
    bool found_ = false;
};

} // namespace dovrel
