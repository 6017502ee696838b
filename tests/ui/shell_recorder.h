#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "shell_open.h"

namespace kelvo::testing {

// Records what would be handed to the desktop, instead of starting a browser or a mail
// program, for as long as it lives.
class ShellRecorder {
  public:
    struct Request {
        QWidget* owner;
        QString target;
    };

    ShellRecorder()
        : previous_(ReplaceShellOpener([this](QWidget* owner, const QString& target) {
              requests_.push_back({owner, target});
          })) {}
    ~ShellRecorder() { ReplaceShellOpener(std::move(previous_)); }
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    const std::vector<Request>& Requests() const { return requests_; }

  private:
    std::vector<Request> requests_;
    ShellOpener previous_;
};

}  // namespace kelvo::testing
