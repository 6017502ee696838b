#pragma once

#include <QString>

#include "polling_limits.h"

class QTimer;

namespace kelvo {

struct PollingPlan {
    bool enabled = false;
    int interval_ms = kShortestPollingMs;

    bool operator==(const PollingPlan&) const = default;
};

// What the period field asks of the polling timer: no polling when it is empty, otherwise
// polling every period milliseconds, but never more often than every 100 ms. Raises the
// integer conversion error when the text is not an integer.
PollingPlan PollingForPeriod(const QString& period_text);

// Brings the timer in line with the plan, enabling or disabling it first, then setting the
// interval. Only what differs changes, since any change restarts the timer's count.
void ApplyPolling(QTimer& timer, const PollingPlan& plan);

}  // namespace kelvo
