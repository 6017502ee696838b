#pragma once

#include <QString>
#include <exception>

namespace kelvo {

// The application's title: the caption of its windows' task-bar entry and of every error box.
QString ApplicationTitle();

// The text an error box shows for an error message: the message, with a full stop added when
// it is not empty and its last character sorts after ".", as a letter or a digit does.
QString ErrorBoxText(const QString& message);

// Whether an error box is open now.
bool ErrorBoxOpen();

// Shows the message in a modal error box titled with the application's title and returns when
// the user has closed it. Events, timer ticks included, go on meanwhile; an error raised by
// one of them while the box is open is dropped, so that boxes never pile up.
void ShowError(const QString& message);

// ShowError from the event loop, once the message being handled has been answered.
void ShowErrorLater(const QString& message);

// Runs a handler of the window framework. An exception abandons the handler where it was
// raised and is shown by show, ShowError unless told; nothing unwinds into the framework. True
// when the handler ran to its end. A handler whose caller must answer before any box opens
// (another program waits for that answer at the end of a Windows session, and a modal box
// inside it held the answer back for good under Wine) shows with ShowErrorLater.
template <typename Handler>
bool RunHandler(Handler&& handler, void (*show)(const QString&) = ShowError) noexcept {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        show(QString::fromUtf8(error.what()));
    } catch (...) {
        show(QString());
    }
    return false;
}

}  // namespace kelvo
