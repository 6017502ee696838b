#pragma once

#include "outcome.h"
#include "port_survey.h"

namespace kelvo::cli {

// "list": COM1..COM8, where each leads, its state and whether a board answers.
Outcome ListPorts();

// The listing of a survey, for people and for scripts.
Outcome PortListing(const PortSurvey& survey);

// "search": the first of COM1..COM8 whose board answers.
Outcome SearchBoard();

}  // namespace kelvo::cli
