#pragma once

#include "app/export/OpenFormatExport.h"

#include <iosfwd>
#include <string>

namespace dovrel {

struct OpenFormatCliOptions {
    std::string compDir; // UTF-8, as typed
    std::string vatId;
    std::string outDir;
    std::string fromDate; // DD/MM/YYYY, or empty
    std::string toDate;
    std::string now;    // YYYY-MM-DDTHH:MM, or empty for the local time
    std::string report; // an HTML file, or empty
    std::string version;
};

// `dovrel open-format`: the company's documents as the Tax Authority's open
// format files, with the report on standard output (and as a page to print).
class OpenFormatCommand {
public:
    explicit OpenFormatCommand(OpenFormatCliOptions options) : options_(std::move(options)) {}

    // Exit code: 0 when every document went out or was left out for having
    // no type in the format, 4 when damaged ones were left out, 3 when the
    // company has none of the document files; 2 for a wrong VAT id, date or
    // moment, with nothing written.
    int run(std::ostream& out, std::ostream& err);
    void setProgress(std::ostream* terminal) { progress_ = terminal; }

    // "YYYY-MM-DDTHH:MM", a real minute; a usage error otherwise.
    static Moment ParseMoment(const std::string& text);

private:
    OpenFormatOptions exportOptions() const;

    OpenFormatCliOptions options_;
    std::ostream* progress_ = nullptr;
};

} // namespace dovrel
