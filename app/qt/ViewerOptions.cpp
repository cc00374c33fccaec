/*
 * Reads the viewer's command line into ViewerOptions and builds its help text. Both go through
 * Describe, so the help lists exactly the options that Parse accepts. Number checks each numeric
 * option and throws an Error that names the option and the text it was given.
 */
#include "app/qt/ViewerOptions.h"

#include "app/qt/QtText.h"
#include "platform/Error.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <limits>

namespace dovrel {

namespace {

// The default is given as text, so an absent --type yields "20" and goes through the same check in
// Number as a typed value.
const QCommandLineOption kType("type", "The document type code (default 20).", "CODE", "20");
// Answered in main before the window system is reached; listed here for --help.
const QCommandLineOption kVersion("version", "Prints the version and stops.");
const QCommandLineOption kStart("start", "The record to start from, 1 or more (default 2).", "N",
                                "2");

void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription("Shows the stock documents of a company.");
    parser.addHelpOption();
    parser.addPositionalArgument("COMPDIR", "The company directory to open.", "[COMPDIR]");
    parser.addOption(kType);
    parser.addOption(kStart);
    parser.addOption(kVersion);
}

// The range is checked in long long before narrowing, so the cast to int cannot overflow. Empty or
// non-digit text sets ok to false. For example, "--start 0" fails because 0 < 1, with the message:
// --start takes a record number of 1 or more, not "0".
int Number(const QString& text, long long low, long long high, const char* what) {
    bool ok = false;
    long long number = text.trimmed().toLongLong(&ok);
    if (!ok || number < low || number > high)
        throw Error(std::string(what) + ", not \"" + FromQString(text) + "\"");
    return static_cast<int>(number);
}

} // namespace

ViewerOptions ViewerOptions::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    Describe(parser);
    // parse() only records --help and does not exit, unlike process(), so the caller decides what
    // to print.
    if (!parser.parse(arguments))
        throw Error(FromQString(parser.errorText()));
    ViewerOptions options;
    options.help = parser.isSet("help");
    QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        throw Error("Give at most one company directory");
    // Made absolute against the folder the viewer was started in: the path
    // is kept with the settings and must mean the same folder next time.
    if (!positional.isEmpty() && !positional.front().isEmpty())
        options.compDir = QFileInfo(positional.front()).absoluteFilePath();
    // Kept to 16 bits because main later narrows the type to short.
    options.type = Number(parser.value(kType), std::numeric_limits<int16_t>::min(),
                          std::numeric_limits<int16_t>::max(), "--type takes a document type code");
    options.start = Number(parser.value(kStart), 1, std::numeric_limits<int32_t>::max(),
                           "--start takes a record number of 1 or more");
    return options;
}

QString ViewerOptions::HelpText() {
    QCommandLineParser parser;
    Describe(parser);
    return parser.helpText();
}

} // namespace dovrel
