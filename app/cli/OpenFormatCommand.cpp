/*
 * Checks the typed options, runs OpenFormatExport, and prints its report on standard output,
 * optionally also writing it as a page. Errors in the VAT id, dates, moment or report path surface
 * as usage errors before any file is written.
 */
#include "app/cli/OpenFormatCommand.h"

#include "app/cli/CompanyDir.h"
#include "app/cli/ExitCode.h"
#include "app/cli/PercentLine.h"
#include "app/export/OpenFormatReport.h"
#include "platform/SafeFile.h"
#include "platform/TerminalText.h"

#include <chrono>
#include <cstdio>
#include <ostream>

namespace dovrel {

Moment OpenFormatCommand::ParseMoment(const std::string& text) {
    Moment m;
    char tail = 0;
    namespace chr = std::chrono;
    // A result of 5 means the trailing %c found nothing after the minutes. Together with the
    // 16-character length, "2024-03-05T09:07" passes, "2024-03-05T09:07Z" fails with 6, and
    // "2024-3-5T9:07" fails on length. year_month_day refuses days such as 2023-02-29.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &m.year, &m.month, &m.day, &m.hour,
                    &m.minute, &tail) != 5 ||
        text.size() != 16 || m.year < 1980 || m.month < 1 || m.day < 1 || m.hour < 0 ||
        m.hour > 23 || m.minute < 0 || m.minute > 59 ||
        !chr::year_month_day(chr::year(m.year), chr::month(static_cast<unsigned>(m.month)),
                             chr::day(static_cast<unsigned>(m.day)))
             .ok())
        throw CommandError(kExitUsage, "Not a moment (YYYY-MM-DDTHH:MM): " + text);
    return m;
}

OpenFormatOptions OpenFormatCommand::exportOptions() const {
    if (options_.outDir.empty())
        throw CommandError(kExitUsage, "No folder given for the files (--out)");
    OpenFormatOptions options;
    try {
        options = OptionsFor({options_.vatId, options_.fromDate, options_.toDate},
                             Path(options_.compDir), Path(options_.outDir), options_.version);
    } catch (const Error& wrong) {
        // Any error from OptionsFor becomes a usage error, with its text made safe for a terminal.
        throw CommandError(kExitUsage, TerminalText(ErrorText(wrong)));
    }
    if (!options_.now.empty())
        options.now = ParseMoment(options_.now);
    // The report's path is checked here, so an unwritable report stops the command before the
    // export makes anything.
    if (!options_.report.empty())
        CheckWriteTarget(Path(options_.report), "the report");
    return options;
}

int OpenFormatCommand::run(std::ostream& out, std::ostream& err) {
    OpenFormatOptions options = exportOptions();
    CheckCompanyDir(options.compDir);
    OpenFormatExport exporter(options);
    if (progress_)
        exporter.setProgress(PercentLine(*progress_, "open-format"));
    OpenFormatSummary summary = exporter.run();
    if (progress_)
        ClearPercentLine(*progress_, "open-format");
    for (const std::string& name : summary.missingFiles)
        err << "dovrel: the company has no " << name << '\n';
    // An empty folder means nothing was made. The missing file names are printed first, and the
    // report is neither printed nor written.
    if (summary.folder.empty())
        return kExitNotFound;
    for (const SkippedDocument& skipped : summary.skipped)
        err << "dovrel: left out a document: " << TerminalText(Utf8(skipped.naming())) << ": "
            << TerminalText(Utf8(skipped.error)) << '\n';
    std::string software = "Dovrel " + options_.version;
    out << OpenFormatText(summary, software);
    if (!options_.report.empty())
        WriteFileAtomically(Path(options_.report), OpenFormatPage(summary, software), "the report");
    // Documents left out for having no type in the format do not change the exit code.
    return summary.skippedCount > 0 ? kExitSkipped : kExitDone;
}

} // namespace dovrel
