/*
 * Fits typing to the regional decimal separator: the filters map each typed character to the one
 * to insert, or to NUL.
 */
#include "typed_input.h"

#include <QLocale>

#include "value_text.h"

namespace kelvo {
namespace {

constexpr QChar kBackspace(8);
constexpr QChar kDiscard(0);

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

QChar RegionalDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // An empty string has no front(), hence the fallback to a point.
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QString InternalReferenceText(QChar decimal_separator) {
    return QString::fromStdString(
        core::InternalReferenceText(QString(decimal_separator).toStdString()));
}

QChar VoltageKeyFilter(QChar typed, QChar decimal_separator) {
    // Either key works, whatever the region: "." types "," under a comma.
    if (typed == u'.' || typed == u',') return decimal_separator;
    return LevelKeyFilter(typed);
}

QChar LevelKeyFilter(QChar typed) {
    return IsAsciiDigit(typed) || typed == kBackspace ? typed : kDiscard;
}

}  // namespace kelvo
