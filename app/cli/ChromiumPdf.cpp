/*
 * Prints HTML pages to PDF by running headless Chromium, with at most a set number of processes at
 * once. pagePath gives each page its own numbered folder under one temporary root. print patches
 * the page for A4 and starts Chromium in that folder. reap collects finished or overdue jobs, and
 * complete copies a good PDF to its target. finish waits for every job and hands back the made
 * files and the failures; the destructor kills whatever still runs and removes the root.
 */
#include "app/cli/ChromiumPdf.h"

#include "platform/Error.h"
#include "platform/SafeFile.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn, so Chromium inherits this process's environment.
extern char** environ;

namespace dovrel {

namespace fs = std::filesystem;

namespace {

// A file URL for an absolute path: every byte but the unreserved ones and
// "/" written as %XX, so that any name reaches Chromium unchanged.
std::string FileUrl(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            // Each escaped byte becomes two hex digits, the high four bits first. A space (0x20)
            // gives "%20", and a byte 0xD7 gives "%D7".
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The most a page or a PDF made of it may take.
constexpr size_t kMaxFileBytes = size_t{512} * 1024 * 1024;

// The page asks for A4 paper: Chromium's own default is US Letter.
void AskForA4(const Path& page) {
    std::string text = ReadWholeFile(page, kMaxFileBytes, "the page for Chromium");
    const std::string style = "<style>@page { size: A4; }</style>";
    // Only the capitalised "<HEAD>" is looked for. Without it the style goes at the very start of
    // the page; with it, the style goes right after the tag's six characters.
    size_t head = text.find("<HEAD>");
    text.insert(head == std::string::npos ? 0 : head + 6, style);
    WriteFileAtomically(page, text, "the page for Chromium");
}

std::string MakeRoot() {
    // mkdtemp fills in the trailing XXXXXX in place, so on success the pattern string is the name
    // of the folder it made.
    std::string pattern = (fs::temp_directory_path() / "dovrel-pdf-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw Error(std::string("Cannot make a temporary folder for Chromium: ") +
                    std::strerror(errno));
    return pattern;
}

// The PDF in its place by the one rule for every file written: Chromium's
// folder is often on another file system, so the bytes are copied.
void MoveInPlace(const std::string& from, const Path& to) {
    WriteFileAtomically(to, ReadWholeFile(Path(from), kMaxFileBytes, "the PDF Chromium made"),
                        "the PDF");
}

} // namespace

std::optional<std::string> ChromiumPdf::Find() {
    const char* path = std::getenv("PATH");
    // With PATH unset, only these two folders are searched.
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry stands for the current folder.
        std::string program = (folder.empty() ? "." : folder) + "/chromium";
        // access alone would also accept a directory with execute permission, hence the
        // regular-file test.
        if (::access(program.c_str(), X_OK) == 0 && fs::is_regular_file(program))
            return program;
    }
    return std::nullopt;
}

ChromiumPdf::ChromiumPdf(std::string program, size_t maxRunning, std::chrono::seconds timeout)
    : program_(std::move(program)), maxRunning_(maxRunning < 1 ? 1 : maxRunning), timeout_(timeout),
      root_(MakeRoot()) {}

ChromiumPdf::~ChromiumPdf() {
    // The negative pid signals the whole process group made at spawn, helpers included. waitpid
    // then collects the child so none is left as a zombie.
    for (const Job& job : running_) {
        ::kill(-job.pid, SIGKILL);
        ::waitpid(job.pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
}

Path ChromiumPdf::pagePath() {
    // The counter only grows, so every page gets a fresh folder; Chromium's profile and its PDF
    // are made beside the page.
    std::string folder = root_ + "/" + std::to_string(++pages_);
    fs::create_directory(folder);
    return Path(folder + "/page.htm");
}

void ChromiumPdf::print(const Path& page, const Path& pdf) {
    // With every slot taken, this blocks until one job is collected.
    while (running_.size() >= maxRunning_)
        reap(true);
    AskForA4(page);
    std::string folder = fs::path(page.native()).parent_path().string();
    std::vector<std::string> words = {program_,
                                      "--headless",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--no-default-browser-check",
                                      "--disable-extensions",
                                      "--user-data-dir=" + folder + "/profile",
                                      "--no-pdf-header-footer",
                                      "--print-to-pdf=" + folder + "/page.pdf",
                                      FileUrl(page.native())};
    // Chromium refuses to run as root with its sandbox.
    if (::geteuid() == 0)
        words.insert(words.begin() + 1, "--no-sandbox");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Chromium's own messages say nothing the failure below does not.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    // Standard error is made a copy of the /dev/null just opened as standard output.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a stopped Chromium takes its helpers along.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group id 0 makes the child lead a new group numbered by its own pid, which is what
    // kill(-pid) in the destructor and in reap relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, program_.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno, hence strerror(failed). A
    // failed start is recorded against that PDF, and print returns normally.
    if (failed != 0) {
        outcome_.failures.push_back(pdf.shown().str() +
                                    ": cannot start Chromium: " + std::strerror(failed));
        return;
    }
    // The deadline is counted from the start of this job, not from when it was asked for.
    running_.push_back({pid, std::chrono::steady_clock::now() + timeout_, folder, pdf});
}

void ChromiumPdf::reap(bool block) {
    while (!running_.empty()) {
        // Each call settles at most one job, the first found finished or overdue, and then
        // returns. Without blocking it returns after one pass even when nothing was settled.
        for (size_t i = 0; i < running_.size(); ++i) {
            // A copy, because erase below would invalidate a reference into running_.
            Job job = running_[i];
            int status = 0;
            pid_t done = ::waitpid(job.pid, &status, WNOHANG);
            bool late = done == 0 && std::chrono::steady_clock::now() > job.deadline;
            if (done == 0 && !late)
                continue;
            if (late) {
                ::kill(-job.pid, SIGKILL);
                ::waitpid(job.pid, &status, 0);
                outcome_.failures.push_back(job.pdf.shown().str() + ": Chromium took longer than " +
                                            std::to_string(timeout_.count()) +
                                            " seconds and was stopped");
            } else {
                complete(job, status);
            }
            // The job's folder is removed whatever the outcome; complete has already copied the
            // PDF out of it.
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            std::error_code ec;
            fs::remove_all(job.folder, ec);
            return;
        }
        if (!block)
            return;
        // Polling every 20 ms, rather than waiting on one child, lets the deadlines of all running
        // jobs be checked.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ChromiumPdf::complete(const Job& job, int status) {
    std::string made = job.folder + "/page.pdf";
    std::error_code ec;
    // On error, file_size returns the largest value, which passes the "> 0" test. The separate
    // "!ec" test is what catches a PDF that was never made.
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::file_size(made, ec) > 0 && !ec;
    if (!ok) {
        outcome_.failures.push_back(
            job.pdf.shown().str() + ": Chromium did not print the page (exit " +
            (WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : std::string("by a signal")) +
            ")");
        return;
    }
    try {
        MoveInPlace(made, job.pdf);
        outcome_.made.push_back(job.pdf);
    } catch (const std::exception& e) {
        // A failed copy is recorded, not thrown, so the remaining jobs are still collected.
        outcome_.failures.push_back(e.what());
    }
}

ChromiumPdf::Outcome ChromiumPdf::finish() {
    while (!running_.empty())
        reap(true);
    // outcome_ is reset, so a later batch starts with empty lists.
    return std::exchange(outcome_, {});
}

} // namespace dovrel
