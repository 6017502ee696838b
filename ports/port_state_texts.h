#pragma once

namespace kelvo {

// What kelvo-cli list says of a port that does not exist, and of one that another program
// holds, where the systems know different things: Linux names the place it looked in a column
// of its own, and Windows cannot tell a port held elsewhere from one this user may not open.
struct PortStateTexts {
    const char* missing;
    const char* busy;
};

const PortStateTexts& StateTexts();

}  // namespace kelvo
