/*
 * Builds the status memo's text and colour from whether a board answered, and names and looks up
 * COM ports. Nothing is stored here: the texts are translated at each call, so a change of
 * language shows from the next call on.
 */
#include "connection_status.h"

#include <QCoreApplication>

#include "memo_lines.h"

namespace kelvo {
namespace {

QString NoBoard() {
    return QCoreApplication::translate("ConnectionStatus", "Плата не подключена");
}

}  // namespace

StatusDisplay ConnectionStatusDisplay(bool connected, const QString& identity,
                                      const QString& crystal) {
    const QString two_empty_lines = AppendLine(QString(), QString());
    if (!connected) return {AppendLine(two_empty_lines, NoBoard()), kNotConnectedColour};
    const QString text = ReplaceLine(ReplaceLine(two_empty_lines, 0, identity), 1,
                                     QStringLiteral("XTAL: ") + crystal);
    return {text, kConnectedColour};
}

StatusDisplay NoBoardDisplay() {
    return {AppendLine(QString(), NoBoard()), kNotConnectedColour};
}

QString ComPortName(int number) {
    return QStringLiteral("COM%1").arg(number);
}

int PortListIndex(const QStringList& entries, const QString& port_name) {
    // Whole names are compared, so "com1" finds "COM1" but not "COM10"; among duplicates the first
    // wins.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].compare(port_name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

}  // namespace kelvo
