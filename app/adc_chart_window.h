#pragma once

#include <QPointF>
#include <QSharedPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "adc_history.h"
#include "loaded_log.h"

class QCheckBox;
class QComboBox;
class QCPAbstractItem;
class QCPAxisTickerDateTime;
class QCPAxisTicker;
class QCPCurve;
class QCPGraph;
class QCustomPlot;
class QCPRange;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTimer;

namespace kelvo {

class AdcEnvelopes;
class AdcRecording;
class PixelLineGraph;
class SecondsBackTicker;

// "График АЦП": the eight ADC inputs over time, from the readings the main window keeps. It
// reads the history and puts the user's markers in it; it never talks to the board.
class AdcChartWindow : public QWidget {
    Q_OBJECT
  public:
    // With a recording, the window shows it and starts it through ask_recording (which asks
    // for the file over the window given) and stops it.
    explicit AdcChartWindow(AdcHistory& history, AdcRecording* recording = nullptr,
                            std::function<void(QWidget*)> ask_recording = {},
                            QWidget* parent = nullptr);
    ~AdcChartWindow() override;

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

    // The choices of the spans shown: 1 min, 10 min, 1 h; then, while a recording has
    // readings, "Вся запись", all of them.
    static constexpr std::array<std::chrono::seconds, 3> kSpans = {
        std::chrono::minutes(1), std::chrono::minutes(10), std::chrono::hours(1)};

    QCustomPlot* Plot = nullptr;
    QLabel* SpanCaption = nullptr;
    QComboBox* SpanList = nullptr;
    QLabel* ScaleCaption = nullptr;
    QComboBox* ScaleList = nullptr;  // automatic, 0 to the reference voltage, or typed
    QLineEdit* ScaleFrom = nullptr;  // the typed scale, volts
    QLineEdit* ScaleTo = nullptr;
    // "X": time, or an ADC channel in volts against which the others are drawn.
    QLabel* XCaption = nullptr;
    QComboBox* XList = nullptr;
    QCheckBox* PauseBox = nullptr;
    QPushButton* SaveCsvButton = nullptr;
    QPushButton* SavePngButton = nullptr;
    std::array<QCheckBox*, 8> ChannelBoxes{};
    QLabel* PointerLabel = nullptr;
    // "Запись…", or "Стоп" while a recording runs, and its file, time running, rows and size.
    QPushButton* RecordButton = nullptr;
    QLabel* RecordingLabel = nullptr;
    // "Метка" (Ctrl+M): a marker with a note on the next reading, drawn on the chart and
    // written in the recording's row, when one runs.
    QPushButton* MarkButton = nullptr;
    // "Открыть…": a saved log in a chart window of its own.
    QPushButton* OpenButton = nullptr;

    // Reads a saved log into this window, which then shows it whole, in a worker thread with
    // a progress box that can cancel it. A file that is no log, or could not be read, is said
    // in a box and the window closes; a damaged one shows the rows before the damage and says
    // where it is. Done when the reading has ended.
    void Load(const QString& path);
    bool Loading() const { return loading_ != nullptr; }
    // Opens a saved log in a new chart window, which deletes itself when closed.
    static AdcChartWindow* OpenLog(const QString& path);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Sets every text in the language in force; numbers keep the regional separator.
    void Retranslate();
    void ShowPointerText();
    void ShowRecording();
    void Redraw();
    void TakeNewReadings();
    void DescribeReadings();
    void PlaceAxes();
    void PlaceValueAxis(const QCPRange& time);
    void ShowPointer(QMouseEvent* event);
    void PauseToggled(bool paused);
    const AdcEnvelopes* Whole() const;
    bool ShowingWhole() const;
    void OfferWhole();
    void SpanChosen();
    void FillWhole();
    bool ShowingXy() const;
    void ShowChannels();
    void XChosen();
    void FillXy();
    // The first and last number of the markers the history keeps, which tell whether they
    // changed: markers only come after the newest and leave from the oldest.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> KeptMarkers() const;
    void DrawMarkers();
    void DrawMarker(double seconds, const std::string& note);
    const std::vector<LogMarker>* WholeMarkers() const;
    void AskMark();
    void FinishLoading();
    void AskSave(const QString& title, const QString& name, const QString& filter,
                 const std::function<bool(const QString&)>& save);

    AdcHistory& history_;
    AdcRecording* recording_;
    std::function<void(QWidget*)> ask_recording_;
    QTimer* recording_clock_ = nullptr;       // the time running, once a second
    std::array<PixelLineGraph*, 8> lines_{};  // a channel's line, with breaks
    std::array<QCPGraph*, 8> dots_{};         // its readings that no line joins to another
    const std::chrono::steady_clock::time_point origin_;
    std::chrono::steady_clock::time_point now_;
    std::uint64_t shown_up_to_ = 0;  // the number of the first reading not yet on the chart
    bool redraw_pending_ = false;
    QChar separator_;
    SecondsBackTicker* ticker_ = nullptr;  // back_ticker_'s
    QSharedPointer<SecondsBackTicker> back_ticker_;
    QSharedPointer<QCPAxisTickerDateTime> date_ticker_;  // the whole recording's
    bool following_ = true;   // the whole recording shown, as it grows; a zoom ends it
    bool placing_ = false;    // the window itself sets the time axis
    int filled_columns_ = 0;  // the pixel columns of the whole recording's last points
    bool pointer_at_whole_ = false;
    bool pointer_at_xy_ = false;
    std::array<QCPCurve*, 8> curves_{};  // the XY view's
    QSharedPointer<QCPAxisTicker> value_ticker_;
    std::unique_ptr<LoadedLog> opened_;  // a saved log shown instead of the readings
    QString opened_path_;
    struct LogLoading;
    std::unique_ptr<LogLoading> loading_;
    std::vector<QCPAbstractItem*> marker_items_;
    // The markers the time view has drawn, by KeptMarkers; none while another view is shown.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> drawn_markers_;
    std::optional<QPointF> pointer_;  // seconds back and volts under the mouse, once it moved
};

}  // namespace kelvo
