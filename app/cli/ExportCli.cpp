/*
 * Registers the export subcommand with CLI11 and binds its options into a shared ExportCliOptions.
 * When that subcommand is parsed, its callback only sets the runner. The ExportCommand is built
 * and run later, once all parsing is done.
 */
#include "app/cli/ExportCommand.h"
#include "app/cli/Subcommands.h"

#include <iostream>
#include <memory>

#include <unistd.h>

namespace dovrel {

void AddExport(CLI::App& app, Runner& run) {
    // Shared pointers keep the options and the flag alive inside the callbacks after this function
    // returns.
    auto options = std::make_shared<ExportCliOptions>();
    auto allTypes = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(
        "export", "Write every document of the chosen types as JSON Lines or CSV");
    command->add_option("COMPDIR", options->compDir, "Company directory")->required();
    AddTypesOption(*command, options->types);
    command->add_flag("--all-types", *allTypes, "Every document type (the default)");
    command->add_option("--from-date", options->fromDate, "Documents dated on or after this day")
        ->type_name("DD/MM/YYYY");
    command->add_option("--to-date", options->toDate, "Documents dated on or before this day")
        ->type_name("DD/MM/YYYY");
    command->add_option("--format", options->format, "jsonl (default) or csv")
        ->check(CLI::IsMember({"jsonl", "csv"}));
    command->add_option("--output", options->output,
                        "The file to write (default: standard output)");
    command->add_flag_callback(
        "--no-bom", [options] { options->bom = false; }, "CSV without the UTF-8 byte-order mark");
    command->add_flag("--csv-raw", options->csvRaw,
                      "CSV texts as they are, without the apostrophe that keeps a spreadsheet "
                      "from taking a text beginning with = + - @ for a formula");
    command->callback([options, allTypes, &run] {
        // --all-types overrides any --type given: an empty list means every type.
        if (*allTypes)
            options->types.clear();
        run = [options] {
            // Tested when the command runs, not when it is parsed. A terminal on standard output
            // decides whether texts are made fit for it.
            options->stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
            ExportCommand exporter(*options);
            // Progress is shown only when standard error is a terminal, so redirected errors get
            // no "\r" lines.
            if (isatty(STDERR_FILENO))
                exporter.setProgress(&std::cerr);
            return exporter.run(std::cout, std::cerr);
        };
    });
}

} // namespace dovrel
