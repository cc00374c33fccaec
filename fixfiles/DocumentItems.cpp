/*
 * Builds one details entry per folded item key from a document's lines, and answers lookups and
 * first-line questions against that map.
 */
#include "fixfiles/DocumentItems.h"

#include "platform/Ascii.h"

namespace dovrel {

DocumentItems::DocumentItems(const Document& document) {
    for (const Document::Line& line : document.lines) {
        std::string key = ItemKeyField(line);
        ItemDetails details;
        details.itemKey = TrimCopy(key);
        // try_emplace leaves an existing entry alone, so the first line with a key supplies the
        // stored itemKey; text-only and keyless lines all share the blank key.
        byKey_.try_emplace(KeyOf(key), std::move(details));
    }
}

std::string DocumentItems::KeyOf(std::string_view itemKey) {
    return AsciiFold(Trim(itemKey));
}

const ItemDetails* DocumentItems::find(std::string_view itemKey) const {
    auto found = byKey_.find(KeyOf(itemKey));
    return found == byKey_.end() ? nullptr : &found->second;
}

ItemDetails* DocumentItems::find(std::string_view itemKey) {
    auto found = byKey_.find(KeyOf(itemKey));
    return found == byKey_.end() ? nullptr : &found->second;
}

bool DocumentItems::holdsDetails(const Document& document, size_t k) const {
    // at throws for a k beyond the lines.
    std::string key = KeyOf(ItemKeyField(document.lines.at(k)));
    for (size_t i = 0; i < k; ++i)
        if (KeyOf(ItemKeyField(document.lines[i])) == key)
            return false;
    return byKey_.contains(key);
}

} // namespace dovrel
