// `dovrel export` of a whole company to JSON Lines, against the forward scan
// of its 1 GiB document file for an item key no item has, and the memory the
// export holds.

#include "BenchSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace dovrel::bench {
namespace {

constexpr size_t kDocRecord = 170;
constexpr int16_t kInvoiceRow = 0; // type 1, the most common type in IMV.FIX
constexpr char kNoItem[] = "ZZ-0";

// The forward scan that comes nearest to an export's reading: every invoice
// and every one of its line records is tested. It stops after the last record.
bool ScanForItemKey(BenchCard& scan, const std::string& dir) {
    int64_t records = (FileBytes(dir + "/IMV.FIX") + kDocRecord / 2) / kDocRecord;
    return scan.read(dir, kInvoiceRow, "First") == records + 1 && scan.messages() == 0;
}

void RegisterExport() {
    RegisterPair(
        "Pair/ExportVsItemKeyScan/1GiB",
        [] {
            auto scan = std::make_shared<BenchCard>();
            scan->searchItemKey(kNoItem);
            Work exportAll = [] { return ExportAll(Data().big); };
            Work forward = [scan] { return ScanForItemKey(*scan, Data().big); };
            return std::pair{exportAll, forward};
        },
        3);
}

} // namespace
} // namespace dovrel::bench

int main(int argc, char** argv) {
    using namespace dovrel::bench;
    if (!Init(argc, argv))
        return 2;
    RegisterExport();
    RegisterPeakMemory("PeakRss/Export/", [](const std::string& dir) { ExportAll(dir); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
