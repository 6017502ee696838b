/*
 * Lets tests drive the main window without a user. Modal boxes and dialogs block the code that
 * opened them, so they are answered from timers that also fire inside their event loops. The other
 * helpers prepare the settings file, which has to be in place before a window is built, and a
 * board that answers by itself.
 */
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "main_window.h"

namespace kelvo::testing {

using Clock = std::chrono::steady_clock;

constexpr auto kLongestOpen = std::chrono::seconds(20);

// The condition needs a callable from the start, because Look calls it unchecked; this one closes
// a box on the look after the one that noted it.
MessageBoxWatcher::MessageBoxWatcher() : close_when_([] { return true; }) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
}

QStringList MessageBoxWatcher::Texts() const {
    QStringList texts;
    for (const Box& box : boxes_) texts << box.text;
    return texts;
}

// A box is noted on one look and closed on a later one, about 5 ms apart at the earliest. It
// counts as open even on the look that closes it.
void MessageBoxWatcher::Look() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        ++open;
        const auto known = std::find_if(seen_.begin(), seen_.end(),
                                        [box](const auto& entry) { return entry.first == box; });
        if (known == seen_.end()) {
            boxes_.push_back({box->windowTitle(), box->text(), box->icon(),
                              static_cast<int>(box->buttons().size())});
            seen_.emplace_back(box, Clock::now());
        } else if (close_when_() || Clock::now() - known->second >= kLongestOpen) {
            // Forgotten before the click, which can run other code: the iterator is not needed
            // afterwards, and a later box at the same address counts as new.
            seen_.erase(known);
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                box->close();
            }
        }
    }
    most_open_ = std::max(most_open_, open);
}

// The path is process-wide and affects only QSettings objects created later, so the home must come
// before the window.
ProgramHome::ProgramHome() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(Root().string()));
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}

std::filesystem::path SettingsFile(const ConfigHome& home) {
    return home.Root() / "_KV-Tools" / "KelvoM.conf";
}

void WriteSettings(const ConfigHome& home, const std::optional<std::string>& text) {
    const std::filesystem::path file = SettingsFile(home);
    // Removes a folder too, which a test may have put here to make saving fail. The parent folder
    // stays.
    std::filesystem::remove_all(file);
    if (!text) return;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << *text;
}

std::optional<std::string> ReadSettings(const ConfigHome& home) {
    std::ifstream in(SettingsFile(home));
    // A missing file gives nullopt, an empty one an empty string.
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

AnsweringBoard::AnsweringBoard(const std::string& identity, const std::string& crystal)
    : identity_(identity), crystal_(crystal) {
    peer_.AnswerAlways(ToBytes("?"), TerminatedText(identity));
    peer_.AnswerAlways(ToBytes("X"), TerminatedText(crystal));
    peer_.TakeAlways(ToBytes("T"), 4);  // the clock: seconds since midnight, big-endian
}

std::unique_ptr<TfrmMain> ShownWindowOnCom1(const ConfigHome& home) {
    WriteSettings(home, "[General]\nPort=COM1\n");
    auto window = std::make_unique<TfrmMain>();
    window->Timer->stop();
    window->show();
    return window;
}

// Call it before the action that opens the dialog, since that action blocks. The timer outlives
// this call, hence the copied path, and goes after one answer; deleteLater is needed because its
// own signal is still running.
void AnswerSaveDialog(const QString& path) {
    auto* look = new QTimer;
    look->setInterval(5);
    QObject::connect(look, &QTimer::timeout, [look, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        look->deleteLater();
        dialog->selectFile(path);
        // Accepted as the replace question after "Сохранить" would: yes.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    look->start();
}

}  // namespace kelvo::testing
