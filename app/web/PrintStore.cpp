/*
 * Keeps byte strings (printed pages, reports, archives) in a map under random 32-hex-digit names,
 * each tagged with an owner id, a serial and a kind. add draws the name before taking the mutex
 * and evicts the owner's oldest entry when it already holds kPerOwner. find returns bytes only
 * when their kind matches the one asked for. All three members take the same mutex.
 */
#include "app/web/PrintStore.h"

#include "platform/Error.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

namespace dovrel {

std::string PrintStore::RandomName() {
    std::array<unsigned char, 16> bytes{};
    size_t got = 0;
    // getrandom may fill fewer bytes than asked or fail with EINTR, so the loop calls again until
    // all 16 are in and throws on any other error.
    while (got < bytes.size()) {
        ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno != EINTR)
            throw Error("The system's random source cannot be read");
        if (n > 0)
            got += static_cast<size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char byte : bytes) {
        // Each byte gives two digits, high nibble first: 0xa7 gives "a7", so 16 bytes make 32
        // characters.
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return name;
}

std::string PrintStore::add(uint64_t owner, std::string page, Kind kind) {
    std::string name = RandomName();
    std::lock_guard lock(mutex_);
    size_t count = 0;
    auto oldest = pages_.end();
    for (auto it = pages_.begin(); it != pages_.end(); ++it)
        if (it->second.owner == owner) {
            ++count;
            if (oldest == pages_.end() || it->second.serial < oldest->second.serial)
                oldest = it;
        }
    // With kPerOwner (8) entries already held, the one with the lowest serial goes, so an owner
    // keeps at most 8 after each add.
    if (count >= kPerOwner)
        pages_.erase(oldest);
    // serial_ rises on every add, across all owners, so the lowest serial among one owner's
    // entries marks its oldest.
    pages_[name] = Entry{owner, ++serial_, std::move(page), kind};
    return name;
}

std::optional<std::string> PrintStore::find(const std::string& name, Kind kind) const {
    std::lock_guard lock(mutex_);
    auto found = pages_.find(name);
    if (found == pages_.end() || found->second.kind != kind)
        return std::nullopt;
    return found->second.page;
}

void PrintStore::dropOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(pages_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

} // namespace dovrel
