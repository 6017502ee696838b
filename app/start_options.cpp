/*
 * Picks the recording's file and the saved logs out of the program's arguments in two independent
 * passes, both starting at index 1, past the program's own name.
 */
#include "start_options.h"

#include <stdexcept>

namespace kelvo {

std::optional<QString> RecordOption(const QStringList& arguments) {
    const QString option = QStringLiteral("--record");
    std::optional<QString> file;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option) {
            if (i + 1 >= arguments.size()) throw std::invalid_argument("--record needs a file");
            file = arguments[++i];
        } else if (arguments[i].startsWith(option + u'=')) {
            file = arguments[i].mid(option.size() + 1);
        }
    }
    // Checked after the loop, so of several "--record" options the last one counts, in either
    // form.
    if (file && file->isEmpty()) throw std::invalid_argument("--record needs a file");
    return file;
}

QStringList LogFileArguments(const QStringList& arguments) {
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Only the two-argument forms need this skip; "--record=FILE" is one argument and drops
        // out by its "-".
        if (arguments[i] == QStringLiteral("--record") ||
            arguments[i] == QStringLiteral("--lang")) {
            ++i;  // its value
        } else if (!arguments[i].startsWith(u'-')) {
            files << arguments[i];
        }
    }
    return files;
}

}  // namespace kelvo
