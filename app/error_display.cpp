/*
 * Shows error messages one modal box at a time, with box_open as the guard that ShowError sets
 * around the box.
 */
#include "error_display.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace kelvo {
namespace {

bool box_open = false;

}  // namespace

QString ApplicationTitle() {
    return QStringLiteral("Kelvo Demo");
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.') return message + u'.';
    return message;
}

bool ErrorBoxOpen() {
    return box_open;
}

void ShowError(const QString& message) {
    if (box_open) return;
    box_open = true;
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message),
                    QMessageBox::Ok);
    box.exec();
    box_open = false;
}

void ShowErrorLater(const QString& message) {
    // The lambda holds its own copy of the message, and box_open is tested when it runs, not when
    // it is queued.
    QTimer::singleShot(0, QCoreApplication::instance(), [message] { ShowError(message); });
}

}  // namespace kelvo
