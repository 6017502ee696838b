#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "language.h"

class QWidget;

namespace kelvo {

// The help document in a language, relative to the process's current directory: a shortcut's
// working directory decides which help is found. The English one lies in help/en.
QString HelpDocumentPath(Language language);

// Hands a document, web address or "mailto:" address to the program registered for it, on
// behalf of the owner window. The target is passed whole, whatever its length. The outcome is
// not examined and nothing is shown: a missing document, browser or mail program leaves the
// program as it was, and whatever the desktop shows about it is the desktop's.
void ShellOpen(QWidget* owner, const QString& target);

// The address the desktop is asked to open: a target with a scheme ("https:", "mailto:") as
// written, anything else a local file taken relative to the current directory.
QUrl ShellTargetUrl(const QString& target);

using ShellOpener = std::function<void(QWidget* owner, const QString& target)>;

// Replaces how ShellOpen reaches the desktop, so that tests can record the targets instead of
// starting a browser. An empty opener restores the desktop's own. Returns the one replaced.
ShellOpener ReplaceShellOpener(ShellOpener opener);

}  // namespace kelvo
