#include "fixfiles/ReadingOrder.h"

#include "fixfiles/TextDecoding.h"
#include "platform/Ascii.h"

#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dovrel {

namespace {

constexpr unsigned char kDosAlef = 0x80;
constexpr unsigned char kDosTav = 0x9A;
constexpr char16_t kAlef = 0x05D0;
constexpr char16_t kTav = 0x05EA;
constexpr unsigned char kWindowsAlef = 0xE0;

bool IsDosHebrew(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= kDosAlef && u <= kDosTav;
}

// A field whose every character is a Hebrew letter or a printable ASCII
// character that is neither letter nor digit: in a right-to-left paragraph
// all of it is read right to left, so the reading order is the stored order
// reversed, with the brackets mirrored.
bool OnlyRightToLeft(std::string_view field) {
    return std::all_of(field.begin(), field.end(), [](char c) {
        return IsDosHebrew(c) || (c >= 0x20 && c < 0x7F && !IsAsciiAlnum(c));
    });
}

std::string ReversedRightToLeft(std::string_view field) {
    std::string out(field.rbegin(), field.rend());
    for (char& c : out)
        c = VisualChar(c); // Hebrew letters mapped, brackets mirrored
    return out;
}

// The field as UTF-16 when it holds only ASCII and Hebrew letters, whose code
// points are known without a converter.
std::optional<std::u16string> QuickUtf16(std::string_view field) {
    std::u16string out(field.size(), u'\0');
    for (size_t i = 0; i < field.size(); ++i) {
        auto u = static_cast<unsigned char>(field[i]);
        if (IsDosHebrew(field[i]))
            out[i] = static_cast<char16_t>(kAlef + (u - kDosAlef));
        else if (u < 0x80)
            out[i] = u;
        else
            return std::nullopt;
    }
    return out;
}

// The reverse of QuickUtf16, as code page 1255.
std::optional<std::string> QuickCp1255(const UChar* text, int32_t length) {
    std::string out(static_cast<size_t>(length), '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        UChar c = text[i];
        if (c < 0x80)
            out[i] = static_cast<char>(c);
        else if (c >= kAlef && c <= kTav)
            out[i] = static_cast<char>(kWindowsAlef + (c - kAlef));
        else
            return std::nullopt;
    }
    return out;
}

struct BidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// One bidirectional object a thread, set up once: opening one for every
// field cost more than the reordering.
UBiDi* InverseBidi() {
    thread_local std::unique_ptr<UBiDi, BidiCloser> bidi = [] {
        std::unique_ptr<UBiDi, BidiCloser> made(ubidi_open());
        ubidi_setReorderingMode(made.get(), UBIDI_REORDER_INVERSE_NUMBERS_AS_L);
        return made;
    }();
    return bidi.get();
}

// The visual UTF-16 text in logical order, or nothing when ICU refuses it
// (it does not for text of a field's length).
std::optional<std::vector<UChar>> InverseReorder(const UChar* visual, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = InverseBidi();
    ubidi_setPara(bidi, visual, length, UBIDI_RTL, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Inverse reordering may add marks; room for twice the text is ample.
    std::vector<UChar> out(static_cast<size_t>(length) * 2 + 8);
    int32_t written =
        ubidi_writeReordered(bidi, out.data(), static_cast<int32_t>(out.size()),
                             UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string ToCp1255(const icu::UnicodeString& text) {
    std::string result(static_cast<size_t>(text.length()) * 2 + 1, '\0');
    int32_t length = text.extract(0, text.length(), result.data(),
                                  static_cast<uint32_t>(result.size()), "windows-1255");
    result.resize(static_cast<size_t>(std::max<int32_t>(length, 0)));
    return result;
}

// Hebrew letters to their code page 1255 bytes, everything else as stored,
// then through ICU's converter to UTF-16.
icu::UnicodeString ConvertedVisual(std::string_view field) {
    std::string cp1255 = MappedLetters(field);
    return icu::UnicodeString(cp1255.data(), static_cast<int32_t>(cp1255.size()), "windows-1255");
}

std::string ThroughIcu(std::string_view field) {
    icu::UnicodeString visual = ConvertedVisual(field);
    std::optional<std::vector<UChar>> logical = InverseReorder(visual.getBuffer(), visual.length());
    if (!logical)
        return ToCp1255(visual);
    return ToCp1255(icu::UnicodeString(logical->data(), static_cast<int32_t>(logical->size())));
}

std::string MixedDirections(std::string_view field) {
    // ASCII and Hebrew letters need no converter either way.
    std::optional<std::u16string> visual = QuickUtf16(field);
    if (!visual)
        return ThroughIcu(field);
    std::optional<std::vector<UChar>> logical =
        InverseReorder(visual->data(), static_cast<int32_t>(visual->size()));
    if (!logical)
        return ThroughIcu(field);
    std::optional<std::string> text =
        QuickCp1255(logical->data(), static_cast<int32_t>(logical->size()));
    return text ? *text : ThroughIcu(field);
}

// The fields that go through ICU last put in reading order: the same names,
// addresses and item descriptions come back document after document. Emptied
// when full, so that it stays small whatever is read.
class RecentTexts {
public:
    const std::string& get(std::string_view field) {
        auto found = texts_.find(field);
        if (found != texts_.end())
            return found->second;
        if (texts_.size() >= kMaxTexts)
            texts_.clear();
        return texts_.emplace(std::string(field), MixedDirections(field)).first->second;
    }

private:
    static constexpr size_t kMaxTexts = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

} // namespace

std::string ReadingOrderText(std::string_view dosField) {
    std::string_view field = Trim(dosField);
    if (field.empty())
        return {};
    if (std::none_of(field.begin(), field.end(), IsDosHebrew))
        return std::string(field);
    if (OnlyRightToLeft(field))
        return ReversedRightToLeft(field);
    thread_local RecentTexts recent;
    return recent.get(field);
}

std::string IcuReadingOrderText(std::string_view dosField) {
    std::string_view field = Trim(dosField);
    if (field.empty())
        return {};
    if (std::none_of(field.begin(), field.end(), IsDosHebrew))
        return std::string(field);
    return ThroughIcu(field);
}

} // namespace dovrel
