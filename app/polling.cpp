/*
 * Turns period text into a plan for a timer.
 */
#include "polling.h"

#include <QTimer>
#include <algorithm>

#include "text_conversions.h"

namespace kelvo {

PollingPlan PollingForPeriod(const QString& period_text) {
    if (period_text.isEmpty()) return {false, kShortestPollingMs};
    // "50" gives 100, "250" stays 250.
    return {true, std::max(TextToInteger(period_text), kShortestPollingMs)};
}

void ApplyPolling(QTimer& timer, const PollingPlan& plan) {
    if (plan.enabled && !timer.isActive()) timer.start();
    if (!plan.enabled && timer.isActive()) timer.stop();
    // Set on a stopped timer too, so repeating a plan changes nothing.
    if (timer.interval() != plan.interval_ms) timer.setInterval(plan.interval_ms);
}

}  // namespace kelvo
