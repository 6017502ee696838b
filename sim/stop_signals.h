#pragma once

#include "signal_pipe.h"

namespace kelvo::sim {

// Turns SIGINT, SIGTERM and SIGHUP into a readable descriptor, so that the main loop notices
// them in its poll and ends normally, cleaning up on the way out. One instance at a time.
class StopSignals {
  public:
    StopSignals();

    // Readable once a stop signal arrived.
    int Descriptor() const;

  private:
    SignalPipe pipe_;
};

}  // namespace kelvo::sim
