#pragma once

#include <cstdint>
#include <functional>

namespace dovrel {

// How a long read over a file tells how far it has come: (done, total)
// records as it goes, and (0, 0) when the bar shown for it is to be emptied,
// as the read begins and when it ends. An empty function shows nothing.
using Progress = std::function<void(int64_t done, int64_t total)>;

// Empties the progress once the read has begun and again when it ends,
// however it ends, so that a failed read does not leave a bar half full.
class ProgressEnds {
public:
    explicit ProgressEnds(const Progress& progress) : progress_(progress) { empty(); }
    ~ProgressEnds() { empty(); }
    ProgressEnds(const ProgressEnds&) = delete;
    ProgressEnds& operator=(const ProgressEnds&) = delete;

private:
    void empty() {
        if (progress_)
            progress_(0, 0);
    }
    const Progress& progress_;
};

} // namespace dovrel
