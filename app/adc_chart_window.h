#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "adc_history.h"

class QCheckBox;
class QComboBox;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QPushButton;

namespace kelvo {

class SecondsBackTicker;

// "График АЦП": the eight ADC inputs over time, from the readings the main window keeps. It
// only reads the history; it never talks to the board.
class AdcChartWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AdcChartWindow(const AdcHistory& history, QWidget* parent = nullptr);

    // A reading or a break went into the history. The chart takes what is new at its next
    // redraw, which comes once the current event has been handled: once a poll tick at most.
    void HistoryChanged();

    // Both saves write the file whole or not at all: false, with the file that was there
    // untouched, when it could not be written.
    // Every kept reading in the CSV of kelvo-cli log, with the decimal separator the panels
    // show, in UTF-8 whatever it is.
    bool SaveCsv(const QString& path) const;
    // The chart as shown, as a PNG image.
    bool SavePng(const QString& path);

    // The choices of the spans shown: 1 min, 10 min, 1 h.
    static constexpr std::array<std::chrono::seconds, 3> kSpans = {
        std::chrono::minutes(1), std::chrono::minutes(10), std::chrono::hours(1)};

    QCustomPlot* Plot = nullptr;
    QLabel* SpanCaption = nullptr;
    QComboBox* SpanList = nullptr;
    QLabel* ScaleCaption = nullptr;
    QComboBox* ScaleList = nullptr;  // automatic, or 0 to the reference voltage
    QCheckBox* PauseBox = nullptr;
    QPushButton* SaveCsvButton = nullptr;
    QPushButton* SavePngButton = nullptr;
    std::array<QCheckBox*, 8> ChannelBoxes{};
    QLabel* PointerLabel = nullptr;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Sets every text in the language in force; numbers keep the regional separator.
    void Retranslate();
    void ShowPointerText();
    void Redraw();
    void TakeNewReadings();
    void DescribeReadings();
    void PlaceAxes();
    void ShowPointer(QMouseEvent* event);
    void PauseToggled(bool paused);
    void AskSave(const QString& title, const QString& name, const QString& filter,
                 const std::function<bool(const QString&)>& save);

    const AdcHistory& history_;
    std::array<QCPGraph*, 8> lines_{};  // a channel's line, with breaks
    std::array<QCPGraph*, 8> dots_{};   // its readings that no line joins to another
    const std::chrono::steady_clock::time_point origin_;
    std::chrono::steady_clock::time_point now_;
    std::uint64_t shown_up_to_ = 0;  // the number of the first reading not yet on the chart
    bool redraw_pending_ = false;
    QChar separator_;
    SecondsBackTicker* ticker_ = nullptr;  // owned by the time axis
    std::optional<QPointF> pointer_;       // seconds back and volts under the mouse, once it moved
};

}  // namespace kelvo
