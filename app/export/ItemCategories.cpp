#include "app/export/ItemCategories.h"

#include "fixfiles/ItemsFile.h"
#include "fixfiles/RecordFields.h"
#include "fixfiles/RecordFile.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Ascii.h"
#include "platform/FileSystem.h"

#include <bit>
#include <cstring>

namespace dovrel {

namespace {
constexpr size_t kItemKeyOffset = 0, kItemKeyWidth = 12;
constexpr size_t kCategoryOffset = 52, kCategoryWidth = 3;

size_t HashOf(std::string_view key) {
    return std::hash<std::string_view>()(key);
}
} // namespace

// The records the items reader reads (2 to the one before the last); when a
// key comes twice, the later record holds, as it does for the reader.
ItemCategories::ItemCategories(const Path& compDir) {
    Path path = compDir.plus("\\ITM.fix");
    if (!FileExists(path))
        return;
    RecordFile file(ResolvePath(path), kItmRecordLength);
    int64_t last = LastScanRecord(file.length(), kItmRecordLength);
    // At most half the slots full, so that a lookup rarely goes past its own.
    slots_.resize(std::bit_ceil(static_cast<size_t>(std::max<int64_t>(last, 1)) * 2));
    for (int64_t n = 2; n <= last; ++n) {
        const unsigned char* record = file.record(n);
        if (record == nullptr)
            break;
        std::string key =
            AsciiFold(Trim(LogicalText(Field(record, kItemKeyOffset, kItemKeyWidth))));
        add(key, Field(record, kCategoryOffset, kCategoryWidth));
    }
}

size_t ItemCategories::slotFor(std::string_view key) const {
    size_t mask = slots_.size() - 1;
    for (size_t at = HashOf(key) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.length == kEmpty || std::string_view(slot.key, slot.length) == key)
            return at;
    }
}

void ItemCategories::add(const std::string& key, std::string_view code) {
    if (key.size() > kKeyBytes || code.size() != kCodeBytes) {
        size_ += others_.insert_or_assign(key, std::string(code)).second ? 1 : 0;
        return;
    }
    Slot& slot = slots_[slotFor(key)];
    if (slot.length == kEmpty) {
        ++size_;
        slot.length = static_cast<uint8_t>(key.size());
        std::memcpy(slot.key, key.data(), key.size());
    }
    std::memcpy(slot.code, code.data(), kCodeBytes);
}

const std::string* ItemCategories::find(std::string_view key, std::string& found) const {
    if (key.size() <= kKeyBytes && !slots_.empty()) {
        const Slot& slot = slots_[slotFor(key)];
        if (slot.length != kEmpty) {
            found.assign(slot.code, kCodeBytes);
            return &found;
        }
    }
    if (others_.empty())
        return nullptr;
    auto other = others_.find(std::string(key));
    return other == others_.end() ? nullptr : &other->second;
}

void ItemCategories::apply(Document& document) const {
    // The slots of all the lines are asked for first, so that in a large
    // table their reads from memory overlap instead of following each other.
    if (!slots_.empty()) {
        for (const Document::Line& line : document.lines)
            if (!line.textOnly && !line.itemKey.logical.empty())
                __builtin_prefetch(
                    &slots_[HashOf(AsciiFold(Trim(line.itemKey.logical))) & (slots_.size() - 1)]);
    }
    std::string code;
    for (Document::Line& line : document.lines) {
        if (line.textOnly || line.itemKey.logical.empty())
            continue;
        if (const std::string* found = find(AsciiFold(Trim(line.itemKey.logical)), code))
            line.categoryCode = *found;
    }
}

} // namespace dovrel
