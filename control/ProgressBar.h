#pragma once

#include "fixfiles/Progress.h"
#include "platform/Controls.h"

#include <cmath>
#include <cstdint>

namespace dovrel {

// The control's progress bar: the filled shape grows inside the frame.
struct ProgressBar {
    Shape& frame;
    Shape& fill;

    void reset() { fill.setWidth(0); }
    // done of total, rounded to the nearest twip (halves to even).
    void show(int64_t done, int64_t total) {
        if (total <= 0)
            return;
        double width = static_cast<double>(frame.Width()) * static_cast<double>(done) /
                       static_cast<double>(total);
        fill.setWidth(static_cast<int32_t>(std::nearbyint(width)));
    }
    // The bar as a reader's progress: (0, 0) empties it.
    Progress steps() const {
        return [bar = *this](int64_t done, int64_t total) mutable {
            if (total <= 0)
                bar.reset();
            else
                bar.show(done, total);
        };
    }
};

} // namespace dovrel
