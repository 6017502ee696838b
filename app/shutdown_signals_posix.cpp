#include <QSocketNotifier>
#include <csignal>

#include "shutdown_signals.h"
#include "signal_pipe.h"

namespace kelvo {

struct ShutdownSignals::Watch {
    SignalPipe pipe{SIGTERM, SIGHUP, SIGINT};
    std::unique_ptr<QSocketNotifier> notifier;
};

ShutdownSignals::ShutdownSignals() : watch_(std::make_unique<Watch>()) {}

ShutdownSignals::~ShutdownSignals() = default;

void ShutdownSignals::OnRequest(std::function<bool()> handler) {
    watch_->notifier =
        std::make_unique<QSocketNotifier>(watch_->pipe.Descriptor(), QSocketNotifier::Read);
    QObject::connect(watch_->notifier.get(), &QSocketNotifier::activated,
                     [pipe = &watch_->pipe, handler = std::move(handler)] {
                         pipe->Drain();
                         handler();
                     });
}

}  // namespace kelvo
