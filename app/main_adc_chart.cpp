#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#include "adc_chart_window.h"
#include "adc_recording.h"
#include "error_display.h"
#include "language_menu.h"
#include "main_window.h"

// The ADC chart's side of the main window: keeping the readings, and the three ways of
// opening the chart, none of which adds a control: a context menu (which offers the language
// too, as the window's background does) and a double click on the "АЦП" group, and Ctrl+G
// anywhere in the window.

namespace kelvo {
namespace {

// Opens the chart on a double click or a context menu that reaches the group itself: one on
// its background or on a caption, not one that a field or list takes for its own.
class AdcGroupHook : public QObject {
  public:
    AdcGroupHook(TfrmMain& window) : QObject(window.GroupADC), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            RunHandler([this] { window_.ShowAdcChart(); });
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            QMenu menu;
            QAction* chart = menu.addAction(QCoreApplication::translate("MainWindow", "График…"));
            QAction* recording =
                menu.addAction(window_.Recording->Running()
                                   ? QCoreApplication::translate("MainWindow", "Остановить запись")
                                   : QCoreApplication::translate("MainWindow", "Запись…"));
            AddLanguageMenu(menu);
            QAction* chosen = menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            if (chosen == chart) {
                RunHandler([this] { window_.ShowAdcChart(); });
            } else if (chosen == recording) {
                RunHandler([this] {
                    if (window_.Recording->Running()) {
                        window_.Recording->Stop();
                    } else {
                        window_.AskRecording(&window_);
                    }
                });
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    TfrmMain& window_;
};

}  // namespace

void TfrmMain::BindAdcChart() {
    GroupADC->installEventFilter(new AdcGroupHook(*this));
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { RunHandler([this] { ShowAdcChart(); }); });
}

void TfrmMain::RecordAdcReading(const AdcReading& reading) {
    AdcReadings.Add(reading);
    Recording->Add(AdcReadings.Newest(), AdcReadings.NewestNote());
    if (AdcChart) AdcChart->HistoryChanged();
}

void TfrmMain::BreakAdcLine() {
    AdcReadings.Break();
    if (AdcChart) AdcChart->HistoryChanged();
}

void TfrmMain::ShowAdcChart() {
    if (!AdcChart) {
        AdcChart = new AdcChartWindow(AdcReadings, Recording,
                                      [this](QWidget* parent) { AskRecording(parent); });
        AdcChart->setAttribute(Qt::WA_DeleteOnClose);
    }
    AdcChart->show();
    AdcChart->raise();
    AdcChart->activateWindow();
}

}  // namespace kelvo
