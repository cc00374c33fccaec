#include "platform/Path.h"

#include "platform/Ascii.h"
#include "platform/Encoding.h"

#include <filesystem>

namespace dovrel {

Utf8 Path::shown() const {
    return ValidUtf8(native_);
}

Path Path::plus(std::string_view cp1255) const {
    return Path(native_ + ToUtf8(cp1255).str());
}

namespace {

constexpr std::string_view kFileUrl = "file://";

// Undoes the percent-escapes of a URL's path; a '%' not followed by two hex
// digits stands for itself.
std::string Unescaped(std::string_view escaped) {
    std::string bytes;
    bytes.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        int high = i + 2 < escaped.size() && escaped[i] == '%' ? AsciiHexValue(escaped[i + 1]) : -1;
        int low = high >= 0 ? AsciiHexValue(escaped[i + 2]) : -1;
        if (low < 0) {
            bytes.push_back(escaped[i]);
            continue;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

bool KeptAsIs(unsigned char c) {
    return IsAsciiAlnum(static_cast<char>(c)) || c == '/' || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

} // namespace

Path PathFromCp1255(std::string_view cp1255) {
    // The escapes are ASCII; a name joined to the URL (a company's folder, a
    // file) is code page 1255 like the rest of the control's text.
    if (cp1255.starts_with(kFileUrl) && cp1255.substr(kFileUrl.size()).starts_with('/'))
        return Path(Unescaped(ToUtf8(cp1255.substr(kFileUrl.size())).view()));
    return Path(ToUtf8(cp1255).str());
}

bool HeldByCp1255(const Utf8& text) {
    return ToUtf8(FromUtf8(text)) == text;
}

std::string TextOrPath(const Utf8& text) {
    if (HeldByCp1255(text))
        return FromUtf8(text);
    if (text.view().starts_with('/'))
        return PathText(Path(text.str()));
    // A file URL being typed on: what follows its escapes joins its path.
    if (text.view().starts_with(kFileUrl) && text.view().substr(kFileUrl.size()).starts_with('/'))
        return PathText(Path(Unescaped(text.view().substr(kFileUrl.size()))));
    return FromUtf8(text);
}

std::string PathText(const Path& path) {
    Utf8 name(path.native());
    if (HeldByCp1255(name) && !path.native().starts_with(kFileUrl))
        return FromUtf8(name);
    // A URL names an absolute path.
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path.native(), ec).string();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url(kFileUrl);
    for (unsigned char c : ec ? path.native() : absolute) {
        if (KeptAsIs(c)) {
            url.push_back(static_cast<char>(c));
            continue;
        }
        url += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return url;
}

} // namespace dovrel
