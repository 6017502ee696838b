#include "shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <utility>

namespace kelvo {

namespace {

void OpenWithDesktop(QWidget* /*owner*/, const QString& target) {
    // The result says only whether a handler was started; it changes nothing here.
    QDesktopServices::openUrl(ShellTargetUrl(target));
}

ShellOpener& CurrentOpener() {
    static ShellOpener opener = OpenWithDesktop;
    return opener;
}

}  // namespace

QString HelpDocumentPath(Language language) {
    // "help\index.htm" on Windows, as the shell is used to seeing it.
    return QDir::toNativeSeparators(language == Language::English
                                        ? QStringLiteral("help/en/index.htm")
                                        : QStringLiteral("help/index.htm"));
}

void ShellOpen(QWidget* owner, const QString& target) {
    CurrentOpener()(owner, target);
}

QUrl ShellTargetUrl(const QString& target) {
    return QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
}

ShellOpener ReplaceShellOpener(ShellOpener opener) {
    if (!opener) opener = OpenWithDesktop;
    return std::exchange(CurrentOpener(), std::move(opener));
}

}  // namespace kelvo
