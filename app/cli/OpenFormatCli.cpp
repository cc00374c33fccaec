/*
 * Registers the open-format subcommand with CLI11, binding its options into a shared
 * OpenFormatCliOptions. When the subcommand is parsed, the callback only sets the runner, and the
 * OpenFormatCommand is built when the runner is called.
 */
#include "app/cli/OpenFormatCommand.h"
#include "app/cli/Subcommands.h"

#include <iostream>
#include <memory>

#include <unistd.h>

namespace dovrel {

void AddOpenFormat(CLI::App& app, Runner& run) {
    auto options = std::make_shared<OpenFormatCliOptions>();
    // The version is not an option. The command reports it as part of the software name, "Dovrel"
    // followed by the version.
    options->version = DOVREL_VERSION;
    CLI::App* command = app.add_subcommand(
        "open-format",
        "Write the documents in the Tax Authority's open format (version 1.31): "
        "OUT/OPENFRMT/<VAT id>.<YY>/<MMDDhhmm>/ with INI.TXT and BKMVDATA.zip, and a report");
    command->add_option("COMPDIR", options->compDir, "Company directory")->required();
    // --vat-id and --out are required, so CLI11 refuses the command line without them.
    command
        ->add_option("--vat-id", options->vatId,
                     "The business's VAT id (osek murshe), nine digits with the check digit")
        ->required();
    command->add_option("--out", options->outDir, "The folder under which OPENFRMT is made")
        ->required();
    command->add_option("--from-date", options->fromDate, "Documents dated on or after this day")
        ->type_name("DD/MM/YYYY");
    command->add_option("--to-date", options->toDate, "Documents dated on or before this day")
        ->type_name("DD/MM/YYYY");
    command
        ->add_option("--now", options->now,
                     "The moment the files are made, for the folder's name (default: now)")
        ->type_name("YYYY-MM-DDTHH:MM");
    command->add_option("--report", options->report, "Also write the report as a page to print")
        ->type_name("FILE.htm");
    // The footer is shown at the end of this subcommand's help.
    command->footer(
        "Job instructions and quotations (types 36, 40, 41) have no type in the format and are "
        "counted, not written. B100, B110, D120 and M100 are not written: the files hold no "
        "journal entries, accounts, receipts or stock counts.");
    command->callback([options, &run] {
        run = [options] {
            OpenFormatCommand command(*options);
            // Progress is shown only when standard error is a terminal.
            if (isatty(STDERR_FILENO))
                command.setProgress(&std::cerr);
            return command.run(std::cout, std::cerr);
        };
    });
}

} // namespace dovrel
