#pragma once

#include "platform/Encoding.h"

#include <string>
#include <string_view>

namespace dovrel {

// A file-system path as the system names it: native bytes, never converted,
// so any name the system allows reaches open() as it was given. It is made
// only on purpose (explicit constructor) and never turns into text by itself.
class Path {
public:
    Path() = default;
    explicit Path(std::string native) : native_(std::move(native)) {}

    const std::string& native() const { return native_; }
    const char* c_str() const { return native_.c_str(); }
    bool empty() const { return native_.empty(); }

    // The name for people (messages, the terminal, JSON): UTF-8, with bytes
    // that are not UTF-8 shown as U+FFFD.
    Utf8 shown() const;

    // This path followed by a name of the control's kind (code page 1255,
    // usually "\NAME.FIX").
    Path plus(std::string_view cp1255) const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    std::string native_;
};

// The native path a path of the control's kind (code page 1255 text) names:
// the system's names are UTF-8. A "file:///" URL names the path its
// percent-escapes spell, byte for byte (see PathText).
Path PathFromCp1255(std::string_view cp1255);

// A path as the control's text, for paths that are kept (settings, the
// picture form): the code page 1255 text when the code page holds the name,
// and otherwise its "file:///" URL with every other byte percent-escaped, so
// the name survives the code page exactly, reads back through
// PathFromCp1255, and still works as the src of a printed page's picture.
std::string PathText(const Path& path);

// Text given from outside (UTF-8: a host, a page, a box typed in) as the
// control's text: an absolute path or a file URL whose name the code page
// lacks becomes its PathText, so typing a folder's name on keeps it whole;
// other text is converted as it stands.
std::string TextOrPath(const Utf8& text);

// True when code page 1255 holds every character of the text.
bool HeldByCp1255(const Utf8& text);

} // namespace dovrel
