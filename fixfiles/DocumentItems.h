#pragma once

#include "fixfiles/Document.h"

#include <map>
#include <string>
#include <string_view>

namespace dovrel {

// What the items file and the picture lookup give a document's item: its
// category code and foreign name, and the picture file of its range.
struct ItemDetails {
    std::string itemKey;                            // trimmed, as the first line has it
    std::string categoryCode = std::string(3, ' '); // as stored, spaces kept
    std::string foreignName;                        // trimmed
    std::string pictureFile = std::string(50, ' '); // padded to 50, as the lookup gives it
};

// The items of one document's lines, one entry for each item key (trimmed,
// compared without regard to the case of Latin letters; lines without an
// item share the blank key). The first line with a key stands for all the
// lines with it: the pages and the lookups ask for the key, never the line.
// The control keeps one beside the document it shows; reading another
// document starts it afresh.
class DocumentItems {
public:
    DocumentItems() = default;
    explicit DocumentItems(const Document& document);

    // The details of the key, nullptr when no line of the document has it.
    const ItemDetails* find(std::string_view itemKey) const;
    ItemDetails* find(std::string_view itemKey);
    // Whether line k of the document is the first line with its key, the one
    // that holds the details.
    bool holdsDetails(const Document& document, size_t k) const;

    std::map<std::string, ItemDetails>& byKey() { return byKey_; }
    const std::map<std::string, ItemDetails>& byKey() const { return byKey_; }

    // The key of the table: trimmed, Latin letters folded.
    static std::string KeyOf(std::string_view itemKey);

private:
    std::map<std::string, ItemDetails> byKey_;
};

} // namespace dovrel
