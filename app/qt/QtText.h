#pragma once

#include <QString>
#include <QVariant>

#include <string>
#include <string_view>

#include "platform/Encoding.h"
#include "platform/Variant.h"

namespace dovrel {

// The edge between the core's code page 1255 texts and Qt's strings; every
// conversion goes through platform/Encoding.h.
QString ToQString(std::string_view cp1255);
QString ToQString(const Utf8& text);
std::string FromQString(const QString& text);

// Whether a text, spaces aside, is a number as the control writes them
// ("-1,234.50", "3").
bool IsPlainNumber(const QString& text);
// The text with a left-to-right mark before it, so that a number shown in a
// right-to-left place keeps its minus sign before the digits.
QString LeftToRight(const QString& text);
// A caption as it shows in a right-to-left label: a leading colon moves to
// the end of the text, where it shows at the label's left end. The other
// captions are shown as they are.
QString ShownCaption(const QString& caption);
// The text with each path or address in it set apart between the Unicode
// isolates U+2066 and U+2069, so it reads left to right inside a right-to-left
// message. A path starts with a slash, a drive ("c:\x") or a scheme
// ("file:///"), after a space, a colon, a quotation mark, a bracket or a
// hyphen; punctuation that ends the sentence or closes a quotation stays
// outside. A path already isolated is left as it is.
QString IsolatePaths(const QString& text);

// A host's value where the control takes a VARIANT, and back. An invalid
// QVariant is empty, a null one (std::nullptr_t) is null; strings, numbers and
// booleans keep their kinds. Other kinds are refused with an Error.
Variant FromQVariant(const QVariant& value);
QVariant ToQVariant(const Variant& value);

} // namespace dovrel
