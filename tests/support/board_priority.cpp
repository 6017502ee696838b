#include "board_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace kelvo::testing {

void RunLikeABoard(pid_t thread) {
    // Linux keeps the nice value per thread: this id names one thread only.
    setpriority(PRIO_PROCESS, static_cast<id_t>(thread), -20);
}

void RunLikeABoard() {
    RunLikeABoard(gettid());
}

}  // namespace kelvo::testing
