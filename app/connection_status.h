#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace kelvo {

// The status memo's text and its one font colour. The colour is the program's record of the
// state: red while the memo says that no board answers.
struct StatusDisplay {
    QString text;
    QColor colour;

    bool operator==(const StatusDisplay&) const = default;
};

inline const QColor kConnectedColour{0, 0, 255};
inline const QColor kNotConnectedColour{255, 0, 0};

// The board's identity on the first line and "XTAL: " with its crystal on the second, in blue;
// or, when no board answered, an empty first line and "Плата не подключена" on the second, in
// red. The texts are in the language in force.
StatusDisplay ConnectionStatusDisplay(bool connected, const QString& identity,
                                      const QString& crystal);

// What a poll that found no board shows: "Плата не подключена" on the first line, in red.
StatusDisplay NoBoardDisplay();

// The ports the program offers, "COM1" to "COM8".
inline constexpr int kPortCount = 8;
QString ComPortName(int number);

// The entry of the port list that names port_name, in any letter case; -1 when none does.
int PortListIndex(const QStringList& entries, const QString& port_name);

}  // namespace kelvo
