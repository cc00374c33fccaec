/*
 * Converts between the core's code page 1255 strings and Variants and Qt's QString and QVariant,
 * with all text passing through UTF-8. It also holds display helpers for right-to-left text:
 * recognising plain numbers, prefixing a left-to-right mark, moving a caption's leading colon, and
 * wrapping paths in Unicode isolates.
 */
#include "app/qt/QtText.h"

#include "platform/Encoding.h"
#include "platform/Error.h"

#include <QRegularExpression>

namespace dovrel {

QString ToQString(std::string_view cp1255) {
    return ToQString(ToUtf8(cp1255));
}

QString ToQString(const Utf8& text) {
    // The explicit length keeps embedded null bytes and avoids scanning for a terminator.
    return QString::fromUtf8(text.str().data(), static_cast<qsizetype>(text.str().size()));
}

std::string FromQString(const QString& text) {
    return FromUtf8(Utf8(text.toUtf8().toStdString()));
}

Variant FromQVariant(const QVariant& value) {
    if (!value.isValid())
        return Variant();
    // Dispatches on the stored type, so a number held as a string stays text.
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return Variant::Null();
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return Variant(FromQString(value.toString()));
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        // Every integer and floating kind becomes a double; 64-bit integers beyond 2^53 lose
        // precision.
        return Variant(value.toDouble());
    default:
        // Any other type, such as a date or a list, is refused with an Error.
        throw Error(std::string("Type mismatch: a value of type ") + value.typeName() +
                    " cannot be passed to the control");
    }
}

QVariant ToQVariant(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Empty:
        return QVariant();
    case Variant::Kind::Null:
        return QVariant::fromValue(nullptr);
    case Variant::Kind::Text:
        return ToQString(value.toText());
    case Variant::Kind::Number:
        return value.toNumber();
    case Variant::Kind::Boolean:
        return value.toBool();
    }
    return QVariant();
}

bool IsPlainNumber(const QString& text) {
    // Matches "-1,234.50" and " 3 ", but not "+3" or ".5"; commas are accepted anywhere after the
    // first digit.
    static const QRegularExpression number(QStringLiteral("^\\s*-?[0-9][0-9,]*(\\.[0-9]+)?\\s*$"));
    return number.match(text).hasMatch();
}

QString LeftToRight(const QString& text) {
    // U+2066 is not used here; the character is the left-to-right mark.
    return QChar(0x200E) + text;
}

QString ShownCaption(const QString& caption) {
    if (!caption.startsWith(u':'))
        return caption;
    QString shown = caption.mid(1);
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown + u':';
}

QString IsolatePaths(const QString& text) {
    // Before: the start, a space, a colon, a quotation mark, an opening
    // bracket or a hyphen (a Hebrew prefix: "מ-/tmp"). The path: a drive
    // ("c:\"), a scheme ("file:/") then a slash, or a slash with more after
    // it; then anything but spaces and isolates, as little as leaves only
    // closing punctuation before the next space or the end.
    static const QRegularExpression path(QStringLiteral(
        "(^|[\\s:\"'(\\[-])"
        "((?:[A-Za-z]:[\\\\/]|(?:[A-Za-z][A-Za-z0-9+.-]*:/)?[\\\\/](?=[^\\s\\x{2066}-\\x{2069}]))"
        "[^\\s\\x{2066}-\\x{2069}]*?)"
        "(?=[.,;:!?)\\]\"']*(?:\\s|$))"));
    // Copies the text between matches unchanged, prefix characters included, and wraps only group
    // 2, the path.
    QString isolated;
    qsizetype from = 0;
    for (auto it = path.globalMatch(text); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        isolated += QStringView(text).mid(from, match.capturedStart(2) - from);
        // "see /tmp/a.txt." becomes "see " + U+2066 + "/tmp/a.txt" + U+2069 + "."; the lookahead
        // leaves the final period outside.
        isolated += QChar(0x2066) + match.captured(2) + QChar(0x2069);
        from = match.capturedEnd(2);
    }
    return isolated + text.mid(from);
}

} // namespace dovrel
