/*
 * Installs handlers for SIGINT, SIGTERM and SIGHUP that delete a partly written file, print a
 * message and re-raise the signal with its default action. The constructor copies the path and
 * message into static buffers before installing anything. finish blocks the signals, runs the last
 * step, puts the old handlers back and only then unblocks, so a pending signal acts as it normally
 * would.
 */
#include "app/cli/Interruption.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace dovrel {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler needs, set before it is installed: a handler may only use
// memory that needs no allocation.
char gPartial[4096];
// A message longer than 511 bytes is cut short by CopyInto; a path that does not fit is refused in
// the constructor instead.
char gMessage[512];
size_t gMessageLength = 0;

void Interrupted(int signal) {
    ::unlink(gPartial);
    // Only unlink, write, signal and raise are used here, calls a signal handler may make.
    // Restoring the default and raising ends the process with the signal's own status.
    ssize_t ignored = ::write(STDERR_FILENO, gMessage, gMessageLength);
    (void)ignored;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void CopyInto(char* to, size_t size, const std::string& text) {
    // One byte is kept for the terminating zero.
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(to, text.data(), length);
    to[length] = '\0';
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& partialPath, const std::string& message) {
    if (partialPath.size() >= sizeof gPartial)
        throw Error("The path of the file is too long: " + partialPath);
    CopyInto(gPartial, sizeof gPartial, partialPath);
    CopyInto(gMessage, sizeof gMessage, message);
    gMessageLength = std::strlen(gMessage);
    sigemptyset(&held_);
    struct sigaction action {};
    action.sa_handler = Interrupted;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaddset(&held_, kSignals[i]);
        // The mask blocks the other two signals while the handler runs, so a second signal cannot
        // enter it halfway.
        sigaddset(&action.sa_mask, kSignals[i]);
    }
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &old_[i]);
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
    restore();
}

void RemoveOnInterrupt::hold() {
    ::sigprocmask(SIG_BLOCK, &held_, &before_);
}

void RemoveOnInterrupt::release() {
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

void RemoveOnInterrupt::restore() {
    // finish restores and the destructor restores again; the flag makes the second call do
    // nothing.
    if (restored_)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &old_[i], nullptr);
    restored_ = true;
}

} // namespace dovrel
