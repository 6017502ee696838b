#pragma once

#include "outcome.h"

namespace kelvo::cli {

// "list": COM1..COM8, where each leads, its state and whether a board answers.
Outcome ListPorts();

// "search": the first of COM1..COM8 whose board answers.
Outcome SearchBoard();

}  // namespace kelvo::cli
