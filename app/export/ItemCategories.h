#pragma once

#include "fixfiles/Document.h"
#include "platform/Path.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dovrel {

// The category code of every item of a company, read once from its items
// file, for work over many documents: the items file is read once instead of
// once a document. A company without an items file has no categories.
class ItemCategories {
public:
    explicit ItemCategories(const Path& compDir);

    // Gives the document's lines the category codes of their items.
    void apply(Document& document) const;
    size_t size() const { return size_; }

private:
    static constexpr size_t kKeyBytes = 12;
    static constexpr size_t kCodeBytes = 3;
    static constexpr uint8_t kEmpty = 0xFF;
    // A folded key and its code in sixteen bytes, in a table open to every
    // slot: a lookup in a company of 200,000 items then costs one read of
    // memory rather than the three a node-based map takes.
    struct Slot {
        char key[kKeyBytes] = {};
        char code[kCodeBytes] = {};
        uint8_t length = kEmpty; // of the key
    };

    void add(const std::string& key, std::string_view code);
    size_t slotFor(std::string_view key) const;
    const std::string* find(std::string_view key, std::string& found) const;

    std::vector<Slot> slots_;
    std::unordered_map<std::string, std::string> others_; // keys or codes too long for a slot
    size_t size_ = 0;
};

} // namespace dovrel
