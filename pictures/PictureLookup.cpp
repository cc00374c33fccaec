/*
 * Builds collation sort keys for the four bounds of each range once, keeps them beside the ranges,
 * and tests a line's item key and category code against them, scanning from the last range
 * backward so the last containing range in the given order wins. FillPictures takes the lookup
 * from the cache and writes the found picture, cut and padded to the field size, into each
 * matching item.
 */
#include "pictures/PictureLookup.h"

#include "platform/Ascii.h"

#include "fixfiles/DocumentItems.h"
#include "pictures/PictureCache.h"
#include "pictures/PictureCollation.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace dovrel {

namespace {

// The order of two sort keys: their heads first, their bytes when the heads
// are equal. Sort keys hold no zero bytes, so a head padded with zeros keeps
// a shorter key first.
int Compare(const PictureLookup::SortKey& a, const PictureLookup::SortKey& b) {
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    // Reached only when the first eight bytes tie; the result's sign alone matters to callers.
    return a.bytes.compare(b.bytes);
}

// Whether the value lies within the bounds; a Null bound leaves its end open.
bool Within(const PictureLookup::SortKey& value, const PictureLookup::SortKey& from,
            const PictureLookup::SortKey& to) {
    return (from.null || Compare(value, from) >= 0) && (to.null || Compare(value, to) <= 0);
}

} // namespace

PictureLookup::SortKey PictureLookup::sortKeyOf(const std::optional<std::string>& text) {
    SortKey key;
    if (!text)
        return key;
    key.bytes = PictureCollation::instance().sortKey(*text);
    key.null = false;
    // Packs the first eight bytes big-endian, zero-padded, so a two-byte key 05 07 gives head
    // 0x0507000000000000.
    for (size_t i = 0; i < 8; ++i)
        key.head = key.head << 8 | (i < key.bytes.size() ? static_cast<uint8_t>(key.bytes[i]) : 0);
    return key;
}

PictureLookup::PictureLookup(std::vector<PictureRange> ranges) : ranges_(std::move(ranges)) {
    keys_.reserve(ranges_.size());
    for (const PictureRange& range : ranges_)
        keys_.push_back({sortKeyOf(range.FromItemKey), sortKeyOf(range.ToItemKey),
                         sortKeyOf(range.FromCatCode), sortKeyOf(range.ToCatCode)});
}

bool PictureLookup::contains(size_t range, const SortKey& key, const SortKey& code) const {
    const Keys& k = keys_[range];
    return Within(key, k.fromKey, k.toKey) && Within(code, k.fromCode, k.toCode);
}

const std::string* PictureLookup::pictureFor(std::string_view itemKey,
                                             std::string_view catCode) const {
    // A blank code matches nothing; the code is then kept with its spaces, while the item key is
    // trimmed.
    if (Trim(catCode).empty() || ranges_.empty())
        return nullptr;
    SortKey key = sortKeyOf(std::string(Trim(itemKey)));
    SortKey code = sortKeyOf(std::string(catCode));
    // Walking backward makes the first hit the last containing range in lookup order.
    for (size_t i = ranges_.size(); i-- > 0;) {
        if (!contains(i, key, code))
            continue;
        // The deciding range throws here instead of falling back to an earlier range.
        if (!ranges_[i].PicFile)
            throw Error("The picture range " + std::to_string(ranges_[i].RangeID) +
                        " has no picture file");
        // Points into ranges_, so it stays valid only while this lookup lives.
        return &*ranges_[i].PicFile;
    }
    return nullptr;
}

void FillPictures(const std::string& dbName, DocumentItems& items, PictureCache& cache,
                  const FileAccess& files) {
    // Returns before the cache is consulted, leaving every item's picture unchanged.
    if (!files.fileExists(PathFromCp1255(dbName)))
        return;
    // Holding the shared pointer keeps the lookup, and the strings pictureFor points into, alive
    // even if the cache drops it meanwhile.
    std::shared_ptr<const PictureLookup> found = cache.lookupOf(dbName, files);
    const PictureLookup& lookup = *found;
    for (auto& [key, item] : items.byKey()) {
        if (const std::string* picture = lookup.pictureFor(item.itemKey, item.categoryCode)) {
            // Cut first, then pad: "a.jpg" becomes itself followed by 45 spaces.
            item.pictureFile = picture->substr(0, PictureDb::kPicFileSize);
            item.pictureFile.resize(PictureDb::kPicFileSize, ' ');
        }
    }
}

} // namespace dovrel
