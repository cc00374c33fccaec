#pragma once

#include <string>

#include <signal.h>

namespace dovrel {

// While a file is being written, Ctrl-C, SIGTERM or a closed terminal (SIGHUP)
// must not leave half of it behind: for the life of this object those signals
// remove the unfinished file, print the message on standard error and then
// end the process as the signal would have. One at a time.
class RemoveOnInterrupt {
public:
    RemoveOnInterrupt(const std::string& partialPath, const std::string& message);
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

    // Runs the last step (putting the file in place) with the signals held
    // back, so that it is done whole; a signal that came meanwhile ends the
    // process after it, with the file complete.
    template <typename Step> void finish(Step&& step) {
        hold();
        try {
            step();
        } catch (...) {
            release();
            throw;
        }
        restore();
        release();
    }

private:
    void hold();
    void release();
    void restore();

    sigset_t held_{};
    sigset_t before_{};
    struct sigaction old_[3]{};
    bool restored_ = false;
};

} // namespace dovrel
