#pragma once

#include <QIcon>

namespace kelvo {

// The program's emblem in 16 x 16 and 32 x 32 pixels, for the title bars and the task bar.
QIcon ApplicationIcon();

}  // namespace kelvo
