#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvo {

// The file of "--record FILE" (or "--record=FILE") among the program's arguments: a recording
// into it starts with the window, replacing a file that is there, as an unattended run started
// from a script or at log-in wants. None without the option; invalid_argument when it has no
// file.
std::optional<QString> RecordOption(const QStringList& arguments);

// The saved logs named on the command line ("kelvo-demo FILE.csv"): the arguments that are no
// option nor an option's value; each opens in a chart window of its own.
QStringList LogFileArguments(const QStringList& arguments);

}  // namespace kelvo
