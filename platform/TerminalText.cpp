/*
 * Replaces control characters in UTF-8 text with the three-byte U+FFFD. LineText also replaces the
 * bidirectional embedding, override and isolate marks.
 */
#include "platform/TerminalText.h"

namespace dovrel {

std::string TerminalText(const Utf8& text) {
    std::string_view utf8 = text.view();
    const char* const replacement = "\xEF\xBF\xBD";
    std::string safe;
    safe.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        // Single-byte controls are replaced. Every other byte of 0x80 or above passes unchanged,
        // except a C1 control.
        if (c < 0x20 || c == 0x7F) {
            safe += replacement;
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            safe += replacement; // a C1 control, two bytes in UTF-8
            ++i;
        } else {
            safe += static_cast<char>(c);
        }
    }
    return safe;
}

std::string LineText(const Utf8& utf8) {
    std::string text = TerminalText(utf8);
    const std::string_view replacement = "\xEF\xBF\xBD";
    std::string safe;
    safe.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8, U+202A to U+202E are E2 80 AA..AE and U+2066 to U+2069
        // are E2 81 A6..A9.
        if (i + 2 < text.size() && text[i] == '\xE2') {
            auto b1 = static_cast<unsigned char>(text[i + 1]);
            auto b2 = static_cast<unsigned char>(text[i + 2]);
            if ((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) ||
                (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9)) {
                safe += replacement;
                i += 2;
                continue;
            }
        }
        safe += text[i];
    }
    return safe;
}

} // namespace dovrel
