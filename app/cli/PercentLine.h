#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace dovrel {

// A long run's progress on one line of a terminal, "export: 42%", written
// again only when the percentage changes.
inline std::function<void(int64_t done, int64_t total)> PercentLine(std::ostream& to,
                                                                    std::string label) {
    return [&to, label = std::move(label), shown = -1](int64_t done, int64_t total) mutable {
        int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (percent != shown)
            to << '\r' << label << ": " << percent << '%' << std::flush;
        shown = percent;
    };
}

// Blanks the line PercentLine wrote.
inline void ClearPercentLine(std::ostream& to, const std::string& label) {
    to << '\r' << std::string(label.size() + 6, ' ') << '\r' << std::flush;
}

} // namespace dovrel
