/*
 * Turns the typed export options into ExportOptions and runs DocumentExport, either to standard
 * output or to a file. It then reports on standard error and picks the exit code. Dates, range and
 * format are checked before the company folder is touched. Writing to a file goes through an
 * atomic file guarded against signals, so the target is replaced only when the export is whole and
 * something was found.
 */
#include "app/cli/ExportCommand.h"

#include "app/cli/CompanyDir.h"
#include "app/cli/ExitCode.h"
#include "app/cli/Interruption.h"
#include "app/cli/PercentLine.h"
#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "platform/TerminalText.h"

#include <cstdio>
#include <ostream>

namespace dovrel {

Date ExportCommand::ParseDate(const std::string& text) {
    std::optional<Date> day = ParseDayMonthYear(text);
    if (!day)
        throw CommandError(kExitUsage, "Not a date (DD/MM/YYYY): " + text);
    return *day;
}

ExportOptions ExportCommand::exportOptions() const {
    ExportOptions options;
    // Codes outside 0 to 255 have no bit in the type set and are dropped.
    for (int16_t type : options_.types)
        if (type >= 0 && type < 256)
            options.types.set(static_cast<size_t>(type));
    if (!options_.fromDate.empty())
        options.from = ParseDate(options_.fromDate);
    if (!options_.toDate.empty())
        options.to = ParseDate(options_.toDate);
    // For example, from 10/05/2024 to 01/05/2024 stops here with the not-found code, before the
    // company folder is checked.
    if (options.from && options.to && *options.from > *options.to)
        throw CommandError(kExitNotFound, "No document can be dated from " + options_.fromDate +
                                              " to " + options_.toDate + ": the range is empty");
    if (options_.format == "csv")
        options.format = ExportOptions::Format::Csv;
    else if (options_.format != "jsonl")
        throw CommandError(kExitUsage, "The format is jsonl or csv, not " + options_.format);
    options.bom = options_.bom;
    options.texts.guardFormulas = !options_.csvRaw;
    // Only standard output that is a terminal gets terminal-safe texts; a named file gets them as
    // the export makes them.
    options.texts.forTerminal = options_.output.empty() && options_.stdoutIsTerminal;
    return options;
}

int ExportCommand::run(std::ostream& out, std::ostream& err) {
    ExportOptions options = exportOptions();
    Path compDir(options_.compDir);
    CheckCompanyDir(compDir);
    DocumentExport exporter(options);
    if (progress_)
        exporter.setProgress(PercentLine(*progress_, "export"));
    ExportSummary summary =
        options_.output.empty() ? exporter.run(compDir, out) : exportToFile(exporter, compDir);
    if (progress_)
        ClearPercentLine(*progress_, "export");
    report(summary, err);
    // This also holds when no file was chosen at all, since 0 equals 0.
    if (summary.missingFiles.size() == summary.chosenFiles)
        return kExitNotFound;
    // Tested after the missing-files case, so a company lacking every chosen file reports that and
    // not the dates.
    if (nothingDated(summary)) {
        err << "dovrel: no document of the chosen types is dated "
            << (options.from ? "from " + options_.fromDate + " " : std::string())
            << (options.to ? "to " + options_.toDate : std::string()) << '\n';
        return kExitNotFound;
    }
    // Left out: damaged documents, and document files of a chosen type.
    bool leftOut = summary.skippedCount > 0 || !summary.missingFiles.empty();
    return leftOut ? kExitSkipped : kExitDone;
}

// No document was found in the date range asked for, and none was damaged.
bool ExportCommand::nothingDated(const ExportSummary& summary) const {
    // A damaged document counts as something found, so the date message is held back.
    return summary.documents == 0 && summary.skippedCount == 0 &&
           (!options_.fromDate.empty() || !options_.toDate.empty());
}

// The file is written beside its target and put in its place only when the
// whole export is there; a failure or an interruption leaves the old file.
ExportSummary ExportCommand::exportToFile(DocumentExport& exporter, const Path& compDir) const {
    Path target(options_.output);
    const std::string notWritten = "the export was not written";
    try {
        // The export is written to the atomic file's partial path. RemoveOnInterrupt deletes that
        // path if a signal arrives before the commit.
        AtomicFile file(target, "the export");
        // The leading newline moves the message off the progress line, which has no newline of its
        // own.
        RemoveOnInterrupt interrupt(file.partialPath(), std::string(progress_ ? "\n" : "") +
                                                            "dovrel: interrupted; " + notWritten +
                                                            " and " + TerminalText(target.shown()) +
                                                            " is unchanged\n");
        ExportSummary summary = exporter.run(compDir, file.stream());
        // Nothing found is no export: the target keeps what it held.
        bool found = summary.missingFiles.size() < summary.chosenFiles && !nothingDated(summary);
        // The commit runs with the signals held back, so an interruption cannot fall between
        // writing and renaming.
        interrupt.finish([&file, found] {
            if (found)
                file.commit();
        });
        return summary;
    } catch (const CommandError& e) {
        throw CommandError(e.code(), std::string(e.what()) + "; " + notWritten);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + "; " + notWritten);
    }
}

void ExportCommand::report(const ExportSummary& summary, std::ostream& err) const {
    for (const std::string& name : summary.missingFiles)
        err << "dovrel: the company has no " << TerminalText(Utf8(name))
            << ", so its documents are left out\n";
    for (const SkippedDocument& skipped : summary.skipped)
        err << "dovrel: skipped a damaged document: " << TerminalText(Utf8(skipped.naming()))
            << ": " << TerminalText(Utf8(skipped.error)) << '\n';
    // Only some skipped documents are listed. If 12 were skipped and 10 listed, this prints "and 2
    // more damaged documents".
    if (summary.skippedCount > static_cast<int64_t>(summary.skipped.size()))
        err << "dovrel: and " << summary.skippedCount - static_cast<int64_t>(summary.skipped.size())
            << " more damaged documents\n";
    for (const SkippedDocument& undated : summary.undated)
        err << "dovrel: " << TerminalText(Utf8(undated.naming())) << ": "
            << TerminalText(Utf8(undated.error)) << '\n';
    if (summary.undatedCount > static_cast<int64_t>(summary.undated.size()))
        err << "dovrel: and " << summary.undatedCount - static_cast<int64_t>(summary.undated.size())
            << " more documents whose date is not a day of the calendar\n";
    // "1 document, 1 line" in the singular; any other count, 0 included, takes the plural.
    err << "dovrel: exported " << summary.documents
        << (summary.documents == 1 ? " document, " : " documents, ") << summary.lines
        << (summary.lines == 1 ? " line" : " lines");
    if (summary.skippedCount > 0)
        err << "; skipped " << summary.skippedCount << " damaged";
    err << '\n';
}

} // namespace dovrel
