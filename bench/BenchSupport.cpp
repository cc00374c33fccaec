/*
 * Holds what the benchmark programs share: the two data directories Init takes from the command
 * line, registration helpers for Google Benchmark, a control to drive the readers, plain pread
 * baselines, and a peak-memory probe. Init must run before any registered body calls Data(), which
 * is empty until then. Register reports the fastest of several repetitions. RegisterPair times two
 * works in CPU milliseconds in alternating order. RegisterPeakMemory runs each work in a forked
 * child, and MeasureInChild reads the child's resident memory back through a pipe.
 */
#include "BenchSupport.h"

#include "app/export/DocumentExport.h"

#include "platform/Encoding.h"
#include "platform/Error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <vector>

namespace dovrel::bench {
namespace {

DataSets g_data;

// The readers' block is 256 KiB; the baseline reads whole records, so it uses
// the largest multiple of the record length that fits.
size_t BlockFor(size_t recordLength) {
    // The baseline reads whole records; for a 170-byte record this gives 1542 × 170 = 262140
    // bytes.
    return (size_t{256} * 1024 / recordLength) * recordLength;
}

class Fd {
public:
    explicit Fd(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0)
            ThrowSystemError("Cannot open", path, errno);
    }
    // Copying is deleted so each descriptor is closed once.
    ~Fd() { ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A field of /proc/self/status in bytes ("VmHWM:   1234 kB"), or -1.
int64_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field must start the line. std::stoll skips the spaces and stops at " kB", so
        // "VmHWM:   1234 kB" gives 1263616.
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    // A missing file or field gives -1.
    return -1;
}

} // namespace

const DataSets& Data() {
    return g_data;
}

bool Init(int argc, char** argv) {
    // Initialize removes the flags it knows and lowers argc, so 3 means the program name and the
    // two directories.
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " [benchmark flags] MEDIUM_DIR BIG_DIR\n"
                  << "Run through bench/run, which makes the data.\n";
        return false;
    }
    g_data = {argv[1], argv[2]};
    return true;
}

benchmark::internal::Benchmark*
Register(const std::string& name, std::function<void(benchmark::State&)> body, int repetitions) {
    auto fastest = [](const std::vector<double>& runs) {
        return *std::min_element(runs.begin(), runs.end());
    };
    // Only the aggregates are reported, the "min" among them.
    return benchmark::RegisterBenchmark(name.c_str(), std::move(body))
        ->Repetitions(repetitions)
        ->ComputeStatistics("min", fastest)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

namespace {

double CpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

benchmark::internal::Benchmark*
RegisterPair(const std::string& name, std::function<std::pair<Work, Work>()> make, int rounds) {
    auto body = [make](benchmark::State& state) {
        // make runs inside the body, after Init, so the works can use Data().
        std::pair<Work, Work> works = make();
        const Work* both[2] = {&works.first, &works.second};
        double fastest[2] = {1e300, 1e300};
        int round = 0;
        for (auto _ : state) {
            for (int k = 0; k < 2; ++k) {
                // The order alternates: round 0 runs first then second, and round 1 runs second
                // then first.
                int which = (round + k) % 2;
                double start = CpuMilliseconds();
                if (!(*both[which])()) {
                    state.SkipWithError("a work of the pair went wrong");
                    // Returning leaves the state loop, and the counters are not set.
                    return;
                }
                fastest[which] = std::min(fastest[which], CpuMilliseconds() - start);
            }
            ++round;
        }
        state.counters["first_ms"] = fastest[0];
        state.counters["second_ms"] = fastest[1];
    };
    return benchmark::RegisterBenchmark(name.c_str(), std::move(body))
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);
}

// card_ holds references to messages_ and state_, which are declared before it, so they are built
// before card_ and destroyed after it.
BenchCard::BenchCard() : card_(std::make_unique<Card>(messages_, state_)) {}

int32_t BenchCard::read(const std::string& compPath, int16_t row, const std::string& direction,
                        const std::string& fromDate) {
    int16_t wizFile = row;
    std::string start = direction;
    std::string from = fromDate;
    // The search set by search() or searchItemKey() must come first; this read uses it.
    return card_->ReadStock(FromUtf8(Utf8(compPath)), wizFile, card_->PubSearchBy,
                            card_->PubSearchValue, start, from);
}

void BenchCard::search(const std::string& by, const std::string& utf8Value) {
    card_->PubSearchBy = by;
    card_->PubSearchValue = Variant(FromUtf8(Utf8(utf8Value)));
}

void BenchCard::searchItemKey(const std::string& utf8Key) {
    search("ItemKey", utf8Key);
    card_->txtItemKey.setText(FromUtf8(Utf8(utf8Key)));
}

uint64_t PlainBlockRead(const std::string& path, size_t recordLength) {
    Fd fd(path);
    std::vector<unsigned char> block(BlockFor(recordLength));
    uint64_t sum = 0;
    off_t offset = 0;
    for (;;) {
        ssize_t got = ::pread(fd.get(), block.data(), block.size(), offset);
        if (got <= 0)
            break;
        // The bound skips a trailing partial record.
        for (size_t at = 0; at + recordLength <= static_cast<size_t>(got); at += recordLength)
            sum += block[at];
        offset += got;
    }
    return sum;
}

uint64_t ReadPerRecord(const std::string& path, size_t recordLength) {
    Fd fd(path);
    std::vector<unsigned char> record(recordLength);
    uint64_t sum = 0;
    off_t offset = 0;
    // Any short read ends the loop, whether at the end of the file or on an error.
    while (::pread(fd.get(), record.data(), recordLength, offset) ==
           static_cast<ssize_t>(recordLength)) {
        sum += record[0];
        offset += static_cast<off_t>(recordLength);
    }
    return sum;
}

int64_t FileBytes(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

ResidentMemory MeasureInChild(const std::function<void()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    // The work runs in a fork so that its peak is not mixed with what this process reached before.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ResidentMemory measured;
        measured.atStart = StatusBytes("VmRSS");
        // Starts the peak afresh at what the child holds now ("5" resets it).
        std::ofstream("/proc/self/clear_refs") << "5";
        try {
            work();
            // If work throws, peak stays -1 and the benchmark is skipped with an error.
            measured.peak = StatusBytes("VmHWM");
        } catch (...) {
        }
        // The struct is sent as raw bytes, which the parent can read because both processes run
        // the same binary.
        ssize_t ignored = ::write(pipeFds[1], &measured, sizeof measured);
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ResidentMemory measured;
    // If the fork fails or the read is short, both figures are -1.
    if (child < 0 || ::read(pipeFds[0], &measured, sizeof measured) != sizeof measured)
        measured = {};
    ::close(pipeFds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return measured;
}

void RegisterPeakMemory(const std::string& prefix,
                        std::function<void(const std::string& dir)> work) {
    for (const auto& [name, dir] :
         {std::pair{"100MiB", &DataSets::medium}, std::pair{"1GiB", &DataSets::big}}) {
        auto peak = [work, dir](benchmark::State& state) {
            ResidentMemory memory;
            for (auto _ : state)
                memory = MeasureInChild([&work, dir] { work(Data().*dir); });
            if (memory.peak < 0)
                state.SkipWithError("the peak resident memory could not be measured");
            state.counters["peak_rss_bytes"] = static_cast<double>(memory.peak);
            state.counters["start_rss_bytes"] = static_cast<double>(memory.atStart);
        };
        Register(prefix + name, peak, 1)->Iterations(1);
    }
}

bool ExportAll(const std::string& dir) {
    std::ofstream out("/dev/null", std::ios::binary);
    ExportSummary summary = DocumentExport(ExportOptions{}).run(Path(dir), out);
    return summary.documents > 0 && summary.skippedCount == 0;
}

} // namespace dovrel::bench
