#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config_home.h"
#include "scripted_peer.h"

namespace kelvo {
class TfrmMain;
}

namespace kelvo::testing {

// Watches for the program's message boxes while a test runs, also inside the event loop of a
// box, notes each one and closes it: at once, or once a condition holds.
class MessageBoxWatcher : public QObject {
  public:
    MessageBoxWatcher();

    // From now on the user closes each box only once the condition holds (what the test wants
    // to see happen while it is open), however long the machine takes; after 20 s it is
    // closed anyway, so that a test that waits for what never comes fails instead of hanging.
    void CloseWhen(std::function<bool()> condition) { close_when_ = std::move(condition); }

    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        int buttons;
    };
    const std::vector<Box>& Boxes() const { return boxes_; }
    QStringList Texts() const;
    // The most boxes seen open at the same time.
    int MostOpenAtOnce() const { return most_open_; }

  private:
    void Look();

    std::function<bool()> close_when_;
    QTimer timer_;
    std::vector<Box> boxes_;
    std::vector<std::pair<QMessageBox*, std::chrono::steady_clock::time_point>> seen_;
    int most_open_ = 0;
};

// A throw-away config home that the program's settings also use. Qt looks up the settings
// folder once per process, so each test points it at its own home.
class ProgramHome : public ConfigHome {
  public:
    ProgramHome();
};

// Runs the event loop until the condition holds or the limit runs out; the result is the
// condition's.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit);

// The settings file of the program under the test's config home.
std::filesystem::path SettingsFile(const ConfigHome& home);
// Writes the settings file's text as it stands, or removes it.
void WriteSettings(const ConfigHome& home, const std::optional<std::string>& text);
std::optional<std::string> ReadSettings(const ConfigHome& home);

// A scripted board that answers every presence, identity and crystal request and takes
// everything else silently.
class AnsweringBoard {
  public:
    explicit AnsweringBoard(const std::string& identity = "KV-M demo board",
                            const std::string& crystal = "16 MHz");
    const std::string& Identity() const { return identity_; }
    const std::string& Crystal() const { return crystal_; }
    ScriptedPeer& Peer() { return peer_; }
    const std::string& DevicePath() const { return peer_.DevicePath(); }

  private:
    std::string identity_;
    std::string crystal_;
    ScriptedPeer peer_;
};

// The main window with COM1 as its saved port, shown, its timer stopped so that the test runs
// the ticks.
std::unique_ptr<TfrmMain> ShownWindowOnCom1(const ConfigHome& home);

// Answers the next save dialog with the path, as a user who picks that file, saves and agrees
// to replace it.
void AnswerSaveDialog(const QString& path);

}  // namespace kelvo::testing
