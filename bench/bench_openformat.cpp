// `dovrel open-format` of a whole company against `dovrel export` of the same
// company to JSON Lines, measured in turn, and the memory the open format
// holds.

#include "BenchSupport.h"

#include "app/export/OpenFormatExport.h"

#include <filesystem>
#include <string>
#include <utility>

#include <unistd.h>

namespace dovrel::bench {
namespace {

// The files go to memory (/dev/shm), as the export's go to /dev/null: the
// figure is the work of making them, not the disk's.
std::string OutFolder() {
    static const std::string folder = [] {
        std::string path = "/dev/shm/dovrel-bench-openformat-" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The open format files of the company; false when a document was left out
// as damaged or none was written. The run's folder is removed afterwards.
bool OpenFormatAll(const std::string& dir) {
    OpenFormatOptions options;
    options.compDir = Path(dir);
    options.outDir = Path(OutFolder());
    options.vatId = 123456782;
    options.now = {2026, 12, 7, 9, 5};
    options.version = "bench";
    OpenFormatSummary summary = OpenFormatExport(options).run();
    std::filesystem::remove_all(summary.folder.native());
    return summary.headers > 0 && summary.skippedCount == 0;
}

} // namespace
} // namespace dovrel::bench

int main(int argc, char** argv) {
    using namespace dovrel::bench;
    if (!Init(argc, argv))
        return 2;
    OutFolder(); // made here, so that the children measuring memory share it
    RegisterPair(
        "Pair/OpenFormatVsExport/1GiB",
        [] {
            Work openFormat = [] { return OpenFormatAll(Data().big); };
            Work exportAll = [] { return ExportAll(Data().big); };
            return std::pair{openFormat, exportAll};
        },
        3);
    RegisterPeakMemory("PeakRss/OpenFormat/", [](const std::string& dir) { OpenFormatAll(dir); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(OutFolder());
    return 0;
}
