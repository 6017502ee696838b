#include "adc_chart_window.h"

#include <QBuffer>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "adc_chart_names.h"
#include "adc_envelopes.h"
#include "adc_recording.h"
#include "csv_rows.h"
#include "error_display.h"
#include "pixel_line_graph.h"
#include "progress_box.h"
#include "qcustomplot.h"
#include "typed_input.h"

namespace kelvo {

// Tick labels in seconds back from the moment shown at the right edge, at round steps from
// that moment rather than from the chart's origin.
class SecondsBackTicker : public QCPAxisTicker {
  public:
    void SetNow(double now) { now_ = now; }
    double Now() const { return now_; }

  protected:
    QVector<double> createTickVector(double tick_step, const QCPRange& range) override {
        QVector<double> ticks = QCPAxisTicker::createTickVector(
            tick_step, QCPRange(range.lower - now_, range.upper - now_));
        for (double& tick : ticks) tick += now_;
        return ticks;
    }
    QString getTickLabel(double tick, const QLocale& locale, QChar format, int precision) override {
        // Rounded to the microsecond, so that a tick at the right edge reads 0 rather than
        // what is left of subtracting two large numbers.
        const double back = std::round((tick - now_) * 1e6) / 1e6;
        return QCPAxisTicker::getTickLabel(back == 0 ? 0 : back, locale, format, precision);
    }

  private:
    double now_ = 0;
};

namespace {

const std::array<QColor, 8> kChannelColours = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                               QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                               QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                               QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

// The lists' choices, in the order of kSpans and of the scales.
constexpr const char* kSpanNames[] = {QT_TRANSLATE_NOOP("kelvo::AdcChartWindow", "1 мин"),
                                      QT_TRANSLATE_NOOP("kelvo::AdcChartWindow", "10 мин"),
                                      QT_TRANSLATE_NOOP("kelvo::AdcChartWindow", "1 ч")};
constexpr const char* kScaleNames[] = {
    QT_TRANSLATE_NOOP("kelvo::AdcChartWindow", "Авто"),
    QT_TRANSLATE_NOOP("kelvo::AdcChartWindow", "От 0 до опорного"),
    QT_TRANSLATE_NOOP("kelvo::AdcChartWindow", "Заданная")};

// Numbers in the regional form whatever the language.
QString Decimal(double value, int decimals, QChar separator) {
    return QString::number(value, 'f', decimals).replace(u'.', separator);
}

// Why a log could not be read whole.
QString LogProblemText(LogProblem::Kind kind) {
    switch (kind) {
        case LogProblem::Kind::CutRow:
            return AdcChartWindow::tr("строка оборвана");
        case LogProblem::Kind::FieldCount:
            return AdcChartWindow::tr("не то число полей");
        case LogProblem::Kind::BadValue:
            return AdcChartWindow::tr("поле не читается");
        case LogProblem::Kind::TimeBackwards:
            return AdcChartWindow::tr("время идёт назад");
        case LogProblem::Kind::NotALog:
        case LogProblem::Kind::None:
            break;
    }
    return {};
}

// "1:02:03": hours, minutes and seconds.
QString RunningTime(long long seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// "12,3 КБ", "4,5 МБ".
QString SizeText(std::uint64_t bytes, QChar separator) {
    const double kilobytes = static_cast<double>(bytes) / 1024;
    if (kilobytes < 1024) {
        return AdcChartWindow::tr("%1 КБ").arg(Decimal(kilobytes, 1, separator));
    }
    return AdcChartWindow::tr("%1 МБ").arg(Decimal(kilobytes / 1024, 1, separator));
}

// The automatic scale: what the shown lines and dots reach in the time shown, with a little
// room.
QCPRange ShownValues(QCustomPlot& plot, const QCPRange& time) {
    QCPRange values;
    bool any = false;
    for (int index = 0; index < plot.graphCount(); ++index) {
        QCPGraph& graph = *plot.graph(index);
        if (!graph.visible()) continue;
        bool found = false;
        const QCPRange range = graph.getValueRange(found, QCP::sdBoth, time);
        if (!found) continue;
        values =
            any ? QCPRange(std::min(values.lower, range.lower), std::max(values.upper, range.upper))
                : range;
        any = true;
    }
    if (!any) return QCPRange(0, 5);
    const double room = std::max(values.size() * 0.05, 0.05);
    return QCPRange(values.lower - room, values.upper + room);
}

}  // namespace

AdcChartWindow::AdcChartWindow(AdcHistory& history, AdcRecording* recording,
                               std::function<void(QWidget*)> ask_recording, QWidget* parent)
    : QWidget(parent, Qt::Window),
      history_(history),
      recording_(recording),
      ask_recording_(std::move(ask_recording)),
      origin_(std::chrono::steady_clock::now()),
      now_(origin_),
      separator_(RegionalDecimalSeparator()) {
    resize(1040, 600);

    SpanList = new QComboBox(this);
    SpanList->addItems(QStringList(std::size(kSpanNames), QString()));
    SpanList->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // "Вся запись" comes later
    ScaleList = new QComboBox(this);
    ScaleList->addItems(QStringList(std::size(kScaleNames), QString()));
    PauseBox = new QCheckBox(this);
    SaveCsvButton = new QPushButton(this);
    SavePngButton = new QPushButton(this);
    RecordButton = new QPushButton(this);
    RecordButton->setVisible(recording_ != nullptr);
    MarkButton = new QPushButton(this);
    MarkButton->setVisible(recording_ != nullptr);
    OpenButton = new QPushButton(this);
    SpanCaption = new QLabel(this);
    ScaleCaption = new QLabel(this);
    XCaption = new QLabel(this);
    XList = new QComboBox(this);
    XList->addItem(QString());
    for (int channel = 0; channel < 8; ++channel)
        XList->addItem(QStringLiteral("ADC%1").arg(channel));
    ScaleFrom = new QLineEdit(this);
    ScaleTo = new QLineEdit(this);
    for (QLineEdit* field : {ScaleFrom, ScaleTo}) {
        field->setMaximumWidth(60);
        field->setEnabled(false);
        connect(field, &QLineEdit::textChanged, this, [this] {
            PlaceAxes();
            Plot->replot();
        });
    }

    auto* controls = new QHBoxLayout;
    controls->addWidget(SpanCaption);
    controls->addWidget(SpanList);
    controls->addWidget(ScaleCaption);
    controls->addWidget(ScaleList);
    controls->addWidget(ScaleFrom);
    controls->addWidget(ScaleTo);
    controls->addWidget(XCaption);
    controls->addWidget(XList);
    controls->addWidget(PauseBox);
    controls->addStretch();
    controls->addWidget(SaveCsvButton);
    controls->addWidget(SavePngButton);

    Plot = new QCustomPlot(this);
    Plot->setNoAntialiasingOnDrag(true);
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    Plot->setLocale(locale);
    back_ticker_ = QSharedPointer<SecondsBackTicker>::create();
    ticker_ = back_ticker_.data();
    Plot->xAxis->setTicker(back_ticker_);
    date_ticker_ = QSharedPointer<QCPAxisTickerDateTime>::create();
    date_ticker_->setDateTimeFormat(QStringLiteral("dd.MM HH:mm:ss"));
    Plot->legend->setVisible(true);
    Plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    Plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);

    auto* channels = new QHBoxLayout;
    for (int channel = 0; channel < static_cast<int>(ChannelBoxes.size()); ++channel) {
        const QString name = QStringLiteral("ADC%1").arg(channel);
        auto* graph = new PixelLineGraph(Plot->xAxis, Plot->yAxis);
        graph->setName(name);
        graph->setPen(QPen(kChannelColours[channel], 1.5));
        graph->setAdaptiveSampling(true);
        lines_[channel] = graph;

        QCheckBox* box = new QCheckBox(name, this);
        box->setChecked(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, kChannelColours[channel]);
        box->setPalette(palette);
        connect(box, &QCheckBox::toggled, this, [this, channel](bool shown) {
            ShowChannels();
            if (shown) {
                lines_[channel]->addToLegend();
            } else {
                lines_[channel]->removeFromLegend();
            }
            PlaceAxes();
            Plot->replot();
        });
        channels->addWidget(box);
        ChannelBoxes[channel] = box;
    }
    channels->addStretch();
    // The readings that no line joins to another, a dot each: a line of one point draws
    // nothing. Added after the lines, so that graph n is still ADCn's line.
    for (int channel = 0; channel < static_cast<int>(dots_.size()); ++channel) {
        QCPGraph* dots = Plot->addGraph();
        dots->removeFromLegend();
        dots->setLineStyle(QCPGraph::lsNone);
        dots->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, kChannelColours[channel], 6));
        dots_[channel] = dots;
    }

    // The XY view: each channel against the one chosen for X, in the time order of the readings.
    for (int channel = 0; channel < static_cast<int>(curves_.size()); ++channel) {
        auto* curve = new QCPCurve(Plot->xAxis, Plot->yAxis);
        curve->removeFromLegend();
        curve->setPen(QPen(kChannelColours[channel], 1.5));
        curve->setVisible(false);
        curves_[channel] = curve;
    }
    value_ticker_ = QSharedPointer<QCPAxisTicker>::create();

    PointerLabel = new QLabel(this);
    RecordingLabel = new QLabel(this);
    RecordingLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The pointer's reading keeps a row of its own: beside the recording's controls it would be
    // squeezed to nothing in a window scaled up.
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(RecordingLabel);
    bottom->addWidget(RecordButton);
    bottom->addWidget(MarkButton);
    bottom->addWidget(OpenButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(channels);
    layout->addWidget(Plot, 1);
    layout->addWidget(PointerLabel);
    layout->addLayout(bottom);

    connect(SpanList, &QComboBox::currentIndexChanged, this, &AdcChartWindow::SpanChosen);
    // A zoom or a drag of the whole recording draws what the new stretch holds.
    connect(Plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (!ShowingWhole() || ShowingXy() || placing_) return;
        following_ = false;
        FillWhole();
    });
    // A new size of the plot: the whole recording again, a column a pixel of the new width,
    // before the lines are drawn.
    connect(Plot, &QCustomPlot::afterLayout, this, [this] {
        if (ShowingWhole() && !ShowingXy() && Plot->axisRect()->width() != filled_columns_) {
            FillWhole();
        }
    });
    connect(ScaleList, &QComboBox::currentIndexChanged, this, [this] {
        PlaceAxes();
        Plot->replot();
    });
    connect(PauseBox, &QCheckBox::toggled, this, &AdcChartWindow::PauseToggled);
    connect(XList, &QComboBox::currentIndexChanged, this, &AdcChartWindow::XChosen);
    connect(SaveCsvButton, &QPushButton::clicked, this, [this] {
        AskSave(tr("Сохранить CSV"), QStringLiteral("adc.csv"), tr("Файлы CSV (*.csv)"),
                [this](const QString& path) { return SaveCsv(path); });
    });
    connect(SavePngButton, &QPushButton::clicked, this, [this] {
        AskSave(tr("Сохранить PNG"), QStringLiteral("adc.png"), tr("Изображения PNG (*.png)"),
                [this](const QString& path) { return SavePng(path); });
    });
    connect(Plot, &QCustomPlot::mouseMove, this, &AdcChartWindow::ShowPointer);
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        RunHandler([this] {
            const QString path = QFileDialog::getOpenFileName(
                this, tr("Открыть журнал"), QString(), tr("Файлы CSV (*.csv);;Все файлы (*)"));
            if (!path.isEmpty()) OpenLog(path);
        });
    });
    connect(MarkButton, &QPushButton::clicked, this, [this] { RunHandler([this] { AskMark(); }); });
    auto* mark_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(mark_key, &QShortcut::activated, this, [this] { RunHandler([this] { AskMark(); }); });
    if (recording_ != nullptr) {
        connect(RecordButton, &QPushButton::clicked, this, [this] {
            RunHandler([this] {
                if (recording_->Running()) {
                    recording_->Stop();
                } else if (ask_recording_) {
                    ask_recording_(this);
                }
            });
        });
        connect(recording_, &AdcRecording::Changed, this, &AdcChartWindow::ShowRecording);
        recording_clock_ = new QTimer(this);
        recording_clock_->setInterval(1000);
        connect(recording_clock_, &QTimer::timeout, this, &AdcChartWindow::ShowRecording);
    }

    Retranslate();
    Redraw();
}

void AdcChartWindow::Retranslate() {
    setWindowTitle(opened_path_.isEmpty()
                       ? tr("График АЦП")
                       : tr("График АЦП — %1").arg(QFileInfo(opened_path_).fileName()));
    for (int i = 0; i < static_cast<int>(std::size(kSpanNames)); ++i) {
        SpanList->setItemText(i, tr(kSpanNames[i]));
    }
    for (int i = 0; i < ScaleList->count(); ++i) ScaleList->setItemText(i, tr(kScaleNames[i]));
    PauseBox->setText(tr("Пауза"));
    SaveCsvButton->setText(tr("Сохранить CSV…"));
    SavePngButton->setText(tr("Сохранить PNG…"));
    MarkButton->setText(tr("Метка"));
    MarkButton->setToolTip(tr("Метка на графике и в записи (Ctrl+M)"));
    OpenButton->setText(tr("Открыть…"));
    SpanCaption->setText(tr("Интервал:"));
    ScaleCaption->setText(tr("Шкала:"));
    XCaption->setText(tr("X:"));
    XList->setItemText(0, tr("Время"));
    ScaleFrom->setPlaceholderText(tr("от, В"));
    ScaleTo->setPlaceholderText(tr("до, В"));
    Plot->xAxis->setLabel(ShowingXy()      ? tr("%1, В").arg(XList->currentText())
                          : ShowingWhole() ? tr("Время")
                                           : tr("Время до текущего момента, с"));
    Plot->yAxis->setLabel(tr("Напряжение, В"));
    ShowPointerText();
    ShowRecording();
    NameAdcChartControls(*this);
    DescribeReadings();
    Plot->replot();
}

// What the recording has done so far, or how the last one ended.
void AdcChartWindow::ShowRecording() {
    OfferWhole();
    if (recording_ == nullptr) return;
    const bool running = recording_->Running();
    RecordButton->setText(running ? tr("Стоп") : tr("Запись…"));
    if (running != recording_clock_->isActive()) {
        if (running) {
            recording_clock_->start();
        } else {
            recording_clock_->stop();
        }
    }
    const QString file = QFileInfo(recording_->Path()).fileName();
    if (running) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - recording_->Started())
                                 .count();
        RecordingLabel->setText(tr("Запись в %1: %2, строк %3, %4")
                                    .arg(file, RunningTime(seconds))
                                    .arg(recording_->Rows())
                                    .arg(SizeText(recording_->Bytes(), separator_)));
    } else if (!recording_->Failure().isEmpty()) {
        RecordingLabel->setText(tr("Запись в %1 остановлена: %2").arg(file, recording_->Failure()));
    } else if (!recording_->Path().isEmpty()) {
        RecordingLabel->setText(
            tr("Запись в %1 закончена, строк %2").arg(file).arg(recording_->Rows()));
    } else {
        RecordingLabel->clear();
    }
    RecordingLabel->setToolTip(QDir::toNativeSeparators(recording_->Path()));
}

void AdcChartWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

void AdcChartWindow::HistoryChanged() {
    if (redraw_pending_ || PauseBox->isChecked()) return;
    redraw_pending_ = true;
    QMetaObject::invokeMethod(this, &AdcChartWindow::Redraw, Qt::QueuedConnection);
}

void AdcChartWindow::Redraw() {
    redraw_pending_ = false;
    if (PauseBox->isChecked()) return;
    now_ = std::chrono::steady_clock::now();
    if (ShowingWhole()) {
        if (following_ || ShowingXy()) {
            PlaceAxes();
            Plot->replot();
        }
        DescribeReadings();
        return;
    }
    TakeNewReadings();
    PlaceAxes();
    // A marker stays where it was drawn as the axis moves on: new items only when the markers
    // kept changed.
    if (KeptMarkers() != drawn_markers_) DrawMarkers();
    Plot->replot();
    DescribeReadings();
}

// The newest reading drawn; a pause holds it with the lines.
void AdcChartWindow::DescribeReadings() {
    const AdcReading* newest =
        shown_up_to_ > history_.FirstNumber() ? &history_.At(shown_up_to_ - 1) : nullptr;
    Plot->setAccessibleDescription(ReadingsDescription(newest, separator_));
}

// Appends what came since the last redraw and lets go of what the ring pushed out. After a
// pause long enough for the ring to go round, the chart starts again from what is kept. The
// newest reading shown so far stood alone for want of a next one; if one came and joined it,
// its dot goes.
void AdcChartWindow::TakeNewReadings() {
    const bool gone_round = shown_up_to_ < history_.FirstNumber();
    const bool newest_joined =
        shown_up_to_ > history_.FirstNumber() && !StandsAlone(history_, shown_up_to_ - 1);
    for (std::size_t channel = 0; channel < lines_.size(); ++channel) {
        const std::vector<ChartPoint> points =
            ChannelPoints(history_, static_cast<int>(channel), shown_up_to_, origin_);
        QVector<double> seconds;
        QVector<double> volts;
        seconds.reserve(static_cast<qsizetype>(points.size()));
        volts.reserve(static_cast<qsizetype>(points.size()));
        QCPGraphDataContainer& dots = *dots_[channel]->data();
        if (gone_round) {
            lines_[channel]->data()->clear();
            dots.clear();
        } else if (newest_joined) {
            dots.remove(SecondsSince(origin_, history_.At(shown_up_to_ - 1).taken));
        }
        for (const ChartPoint& point : points) {
            seconds.push_back(point.seconds);
            volts.push_back(point.volts);
            if (point.alone) dots.add(QCPGraphData(point.seconds, point.volts));
        }
        lines_[channel]->addData(seconds, volts, true);
        if (!history_.Empty()) {
            const double oldest = SecondsSince(origin_, history_.At(history_.FirstNumber()).taken);
            lines_[channel]->data()->removeBefore(oldest);
            dots.removeBefore(oldest);
        }
    }
    shown_up_to_ = history_.NextNumber();
}

// The span chosen ends now; the scale is automatic or 0 to the reference of the newest
// reading.
void AdcChartWindow::PlaceAxes() {
    if (PauseBox->isChecked()) return;  // the user's zoom and pan stay
    if (ShowingXy()) {
        FillXy();
        return;
    }
    if (ShowingWhole()) {
        FillWhole();
        return;
    }
    const TimeRange time = ShownTimeRange(origin_, now_, kSpans[SpanList->currentIndex()]);
    ticker_->SetNow(time.to);
    Plot->xAxis->setRange(time.from, time.to);
    PlaceValueAxis(Plot->xAxis->range());
}

// Automatic over the time shown, 0 to the reference of the newest reading, or the range typed:
// from below to above, in volts with the regional separator; one that is not leaves the scale
// automatic.
void AdcChartWindow::PlaceValueAxis(const QCPRange& time) {
    const int scale = ScaleList->currentIndex();
    ScaleFrom->setEnabled(scale == 2);
    ScaleTo->setEnabled(scale == 2);
    if (scale == 1) {
        const double reference = history_.Empty() ? 5.0 : history_.Newest().reference;
        Plot->yAxis->setRange(0, reference > 0 ? reference : 5.0);
        return;
    }
    if (scale == 2) {
        const auto volts = [this](const QLineEdit& field, bool& ok) {
            return QString(field.text()).replace(separator_, u'.').trimmed().toDouble(&ok);
        };
        bool from_ok = false;
        bool to_ok = false;
        const double from = volts(*ScaleFrom, from_ok);
        const double to = volts(*ScaleTo, to_ok);
        if (from_ok && to_ok && from < to) {
            Plot->yAxis->setRange(from, to);
            return;
        }
    }
    Plot->yAxis->setRange(ShownValues(*Plot, time));
}

void AdcChartWindow::PauseToggled(bool paused) {
    Plot->setInteractions((paused || ShowingWhole()) && !ShowingXy()
                              ? QCP::iRangeDrag | QCP::iRangeZoom
                              : QCP::Interactions());
    if (!paused) Redraw();
}

const AdcEnvelopes* AdcChartWindow::Whole() const {
    if (opened_ != nullptr) return opened_->readings.Empty() ? nullptr : &opened_->readings;
    if (recording_ == nullptr || recording_->Readings().Empty()) return nullptr;
    return &recording_->Readings();
}

bool AdcChartWindow::ShowingWhole() const {
    return SpanList->currentIndex() == static_cast<int>(kSpans.size());
}

// "Вся запись" is there while a recording has readings to show.
void AdcChartWindow::OfferWhole() {
    const int whole = static_cast<int>(kSpans.size());
    if (Whole() != nullptr && SpanList->count() == whole) {
        SpanList->addItem(tr("Вся запись"));
    } else if (Whole() == nullptr && SpanList->count() > whole) {
        if (ShowingWhole()) SpanList->setCurrentIndex(whole - 1);
        SpanList->removeItem(whole);
    } else if (SpanList->count() > whole) {
        SpanList->setItemText(whole, tr("Вся запись"));
    }
}

// A span of the last moments follows the ring of readings, drawn a reading a point; the whole
// recording follows the recording, drawn from its envelopes, until the mouse zooms or drags.
void AdcChartWindow::SpanChosen() {
    if (ShowingXy()) {
        FillXy();
        Plot->replot();
        return;
    }
    const bool whole = ShowingWhole();
    Plot->xAxis->setTicker(whole ? QSharedPointer<QCPAxisTicker>(date_ticker_)
                                 : QSharedPointer<QCPAxisTicker>(back_ticker_));
    Plot->xAxis->setLabel(whole ? tr("Время") : tr("Время до текущего момента, с"));
    Plot->axisRect()->setRangeZoom(whole ? Qt::Horizontal : Qt::Horizontal | Qt::Vertical);
    for (std::size_t channel = 0; channel < lines_.size(); ++channel) {
        // A pixel column's lowest and highest, joined up and down, draw fast only as plain
        // lines one pixel wide, span by span; so does an hour of readings at the shortest
        // period.
        lines_[channel]->setPen(QPen(kChannelColours[channel], whole ? 0.0 : 1.5));
        lines_[channel]->setAntialiased(!whole);
        lines_[channel]->SetDrawing(whole ? PixelLineGraph::Drawing::ByColumns
                                          : PixelLineGraph::Drawing::ByColumnsIfDense);
        lines_[channel]->setAdaptiveSampling(!whole);
        lines_[channel]->data()->clear();
        dots_[channel]->data()->clear();
    }
    shown_up_to_ = history_.FirstNumber();
    following_ = true;
    if (!whole) DrawMarkers();  // the whole recording's come with its points
    // Unpaused, this redraws: the whole recording, or the ring's readings from the oldest.
    PauseToggled(PauseBox->isChecked());
    if (PauseBox->isChecked()) {
        if (whole) {
            FillWhole();
        } else {
            TakeNewReadings();
        }
        Plot->replot();
    }
}

// The points of the stretch shown, a pixel column's lowest and highest at most; following, the
// stretch is the whole recording.
void AdcChartWindow::FillWhole() {
    const AdcEnvelopes* whole = Whole();
    if (whole == nullptr) return;
    const QScopedValueRollback<bool> placing(placing_, true);
    if (following_) {
        const double first = whole->SecondsAt(0);
        const double last = whole->SecondsAt(whole->Size() - 1);
        Plot->xAxis->setRange(first, std::max(last, first + 1.0));
    }
    const QCPRange time = Plot->xAxis->range();
    // A column a pixel of the axis rectangle, as the last layout made it.
    const int columns = std::max(1, Plot->axisRect()->width());
    filled_columns_ = columns;
    for (std::size_t channel = 0; channel < lines_.size(); ++channel) {
        const std::vector<ChartPoint> points =
            EnvelopePoints(*whole, static_cast<int>(channel), time.lower, time.upper, columns);
        QVector<double> seconds;
        QVector<double> volts;
        QVector<double> alone_seconds;
        QVector<double> alone_volts;
        seconds.reserve(static_cast<qsizetype>(points.size()));
        volts.reserve(static_cast<qsizetype>(points.size()));
        for (const ChartPoint& point : points) {
            seconds.push_back(point.seconds);
            volts.push_back(point.volts);
            if (point.alone) {
                alone_seconds.push_back(point.seconds);
                alone_volts.push_back(point.volts);
            }
        }
        lines_[channel]->setData(seconds, volts, true);
        dots_[channel]->setData(alone_seconds, alone_volts, true);
    }
    PlaceValueAxis(time);
    DrawMarkers();
}

bool AdcChartWindow::ShowingXy() const {
    return XList->currentIndex() > 0;
}

// The time view draws the lines and dots of the boxes ticked, the XY view their curves but the
// one of the channel on X.
void AdcChartWindow::ShowChannels() {
    const bool xy = ShowingXy();
    for (int channel = 0; channel < static_cast<int>(ChannelBoxes.size()); ++channel) {
        const bool shown = ChannelBoxes[channel]->isChecked();
        lines_[channel]->setVisible(shown && !xy);
        dots_[channel]->setVisible(shown && !xy);
        curves_[channel]->setVisible(shown && xy && channel != XList->currentIndex() - 1);
    }
}

void AdcChartWindow::XChosen() {
    const bool xy = ShowingXy();
    ShowChannels();
    Plot->legend->setVisible(!xy);
    if (xy) {
        Plot->xAxis->setTicker(value_ticker_);
        Plot->xAxis->setLabel(tr("%1, В").arg(XList->currentText()));
        Plot->setInteractions(QCP::Interactions());
        DrawMarkers();
    } else {
        Plot->xAxis->setLabel(ShowingWhole() ? tr("Время") : tr("Время до текущего момента, с"));
    }
    if (xy) {
        FillXy();
    } else {
        SpanChosen();
    }
    Plot->replot();
}

// The readings of the span shown, every one up to so many, the channels' volts against X's.
void AdcChartWindow::FillXy() {
    constexpr std::size_t kMostPoints = 20000;
    const int x = XList->currentIndex() - 1;
    std::vector<std::array<float, 8>> readings;
    if (ShowingWhole()) {
        if (const AdcEnvelopes* whole = Whole()) {
            const std::size_t step = whole->Size() / kMostPoints + 1;
            for (std::size_t index = 0; index < whole->Size(); index += step) {
                std::array<float, 8> volts{};
                for (int channel = 0; channel < 8; ++channel) {
                    volts[channel] = whole->VoltsAt(index, channel);
                }
                readings.push_back(volts);
            }
        }
    } else {
        const auto from = now_ - kSpans[SpanList->currentIndex()];
        for (std::uint64_t number = history_.FirstNumber(); number < history_.NextNumber();
             ++number) {
            if (history_.At(number).taken >= from) readings.push_back(history_.At(number).volts);
        }
    }
    QCPRange across(0, 5);
    for (std::size_t index = 0; index < readings.size(); ++index) {
        const double volts = readings[index][x];
        across = index == 0
                     ? QCPRange(volts, volts)
                     : QCPRange(std::min(across.lower, volts), std::max(across.upper, volts));
    }
    const double room = std::max(across.size() * 0.05, 0.05);
    Plot->xAxis->setRange(across.lower - room, across.upper + room);
    for (int channel = 0; channel < static_cast<int>(curves_.size()); ++channel) {
        QVector<double> order;
        QVector<double> xs;
        QVector<double> ys;
        for (std::size_t index = 0; index < readings.size(); ++index) {
            order.push_back(static_cast<double>(index));
            xs.push_back(readings[index][x]);
            ys.push_back(readings[index][channel]);
        }
        curves_[channel]->setData(order, xs, ys, true);
    }
    bool found = false;
    QCPRange values;
    for (int channel = 0; channel < static_cast<int>(curves_.size()); ++channel) {
        if (!curves_[channel]->visible()) continue;
        bool any = false;
        const QCPRange range = curves_[channel]->getValueRange(any);
        if (!any) continue;
        values = found ? QCPRange(std::min(values.lower, range.lower),
                                  std::max(values.upper, range.upper))
                       : range;
        found = true;
    }
    if (ScaleList->currentIndex() == 0 || !found) {
        const double margin = found ? std::max(values.size() * 0.05, 0.05) : 0;
        Plot->yAxis->setRange(found ? QCPRange(values.lower - margin, values.upper + margin)
                                    : QCPRange(0, 5));
        ScaleFrom->setEnabled(false);
        ScaleTo->setEnabled(false);
    } else {
        PlaceValueAxis(Plot->xAxis->range());
    }
}

const std::vector<LogMarker>* AdcChartWindow::WholeMarkers() const {
    if (opened_ != nullptr) return &opened_->markers;
    return recording_ != nullptr ? &recording_->Markers() : nullptr;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> AdcChartWindow::KeptMarkers() const {
    const std::deque<HistoryMarker>& markers = history_.Markers();
    if (markers.empty()) return std::nullopt;
    return std::pair(markers.front().number, markers.back().number);
}

// A marker is a dashed vertical line with its note at the top: on the time view those of the
// readings kept, on the whole recording those of the recording or of the log opened, in the
// stretch shown. A few hundred at most can be read.
void AdcChartWindow::DrawMarkers() {
    for (QCPAbstractItem* item : marker_items_) Plot->removeItem(item);
    marker_items_.clear();
    drawn_markers_.reset();
    if (ShowingXy()) return;
    constexpr std::size_t kMostShown = 200;
    if (!ShowingWhole()) {
        // The newest; those beside the span shown lie outside the axis rectangle, not drawn.
        const std::deque<HistoryMarker>& markers = history_.Markers();
        const std::size_t shown = std::min(markers.size(), kMostShown);
        for (auto marker = markers.end() - static_cast<std::ptrdiff_t>(shown);
             marker != markers.end(); ++marker) {
            DrawMarker(SecondsSince(origin_, history_.At(marker->number).taken), marker->note);
        }
        drawn_markers_ = KeptMarkers();
        return;
    }
    const QCPRange time = Plot->xAxis->range();
    const std::vector<LogMarker>* markers = WholeMarkers();
    if (markers == nullptr) return;
    const auto first = std::lower_bound(
        markers->begin(), markers->end(), time.lower,
        [](const LogMarker& marker, double seconds) { return marker.seconds < seconds; });
    for (auto marker = first; marker != markers->end() && marker->seconds <= time.upper &&
                              marker_items_.size() < 2 * kMostShown;
         ++marker) {
        DrawMarker(marker->seconds, marker->note);
    }
}

void AdcChartWindow::DrawMarker(double seconds, const std::string& note) {
    auto* line = new QCPItemStraightLine(Plot);
    line->point1->setCoords(seconds, 0);
    line->point2->setCoords(seconds, 1);
    line->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    auto* text = new QCPItemText(Plot);
    text->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    text->position->setCoords(seconds, 0.02);
    text->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setText(QString::fromStdString(note));
    text->setPadding(QMargins(3, 0, 0, 0));
    marker_items_.push_back(line);
    marker_items_.push_back(text);
}

// On the next reading: the note is written with the reading it belongs to.
void AdcChartWindow::AskMark() {
    if (recording_ == nullptr) return;
    bool given = false;
    const QString note = QInputDialog::getText(this, tr("Метка"), tr("Заметка (можно пустую):"),
                                               QLineEdit::Normal, QString(), &given);
    if (given) history_.Mark(note.trimmed().left(200).toStdString());
}

struct AdcChartWindow::LogLoading {
    std::atomic<std::uint64_t> progress{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::uint64_t size = 0;
    LoadedLog log;
    std::thread worker;
    ProgressBox* box = nullptr;
    QTimer* look = nullptr;
};

AdcChartWindow::~AdcChartWindow() {
    if (loading_) {
        loading_->cancel = true;
        loading_->worker.join();
    }
}

AdcChartWindow* AdcChartWindow::OpenLog(const QString& path) {
    static AdcHistory no_readings(1);
    auto* chart = new AdcChartWindow(no_readings);
    chart->setAttribute(Qt::WA_DeleteOnClose);
    chart->show();
    chart->Load(path);
    return chart;
}

void AdcChartWindow::Load(const QString& path) {
    opened_path_ = path;
    setWindowTitle(tr("График АЦП — %1").arg(QFileInfo(path).fileName()));
    loading_ = std::make_unique<LogLoading>();
    loading_->size = static_cast<std::uint64_t>(std::max<qint64>(1, QFileInfo(path).size()));
    loading_->box = new ProgressBox(tr("Открывается %1…").arg(QFileInfo(path).fileName()),
                                    tr("Отмена"), 1000, this);
    loading_->box->setAccessibleName(tr("Открытие журнала"));
    LogLoading* loading = loading_.get();
    loading->worker = std::thread([loading, file = path.toStdString()] {
        loading->log = LoadLog(file, loading->progress, loading->cancel);
        loading->done = true;
    });
    connect(loading->box, &ProgressBox::Canceled, this, [loading] { loading->cancel = true; });
    loading->look = new QTimer(this);
    loading->look->setInterval(30);
    connect(loading->look, &QTimer::timeout, this, [this, loading] {
        loading->box->SetValue(static_cast<int>(
            std::min<std::uint64_t>(999, loading->progress * 1000 / loading->size)));
        if (loading->done) FinishLoading();
    });
    loading->look->start();
}

// The reading has ended: the log is shown whole, with what went wrong said.
void AdcChartWindow::FinishLoading() {
    loading_->worker.join();
    loading_->look->deleteLater();
    loading_->box->deleteLater();
    const LoadedLog& log = loading_->log;
    const QString path = QDir::toNativeSeparators(opened_path_);
    QString problem;
    bool show = !log.cancelled && !log.unreadable;
    if (log.unreadable) {
        problem = tr("Не удалось прочитать файл %1.").arg(path);
    } else if (log.problem.kind == LogProblem::Kind::NotALog) {
        problem =
            tr("Файл %1 — не журнал показаний АЦП (строка %2).").arg(path).arg(log.problem.line);
        show = false;
    } else if (log.problem) {
        problem = tr("Файл %1 повреждён в строке %2: %3. Показаны строки до неё.")
                      .arg(path)
                      .arg(log.problem.line)
                      .arg(LogProblemText(log.problem.kind));
    }
    if (show && log.readings.Empty() && problem.isEmpty()) {
        problem = tr("В файле %1 нет показаний.").arg(path);
    }
    opened_ = std::make_unique<LoadedLog>(std::move(loading_->log));
    loading_.reset();
    if (show && Whole() != nullptr) {
        OfferWhole();
        SpanList->setCurrentIndex(static_cast<int>(kSpans.size()));
        SpanList->setEnabled(false);
        PauseBox->setEnabled(false);
        SaveCsvButton->setEnabled(false);
    }
    if (!problem.isEmpty()) QMessageBox::warning(this, ApplicationTitle(), problem);
    if (!show || Whole() == nullptr) close();
}

void AdcChartWindow::ShowPointer(QMouseEvent* event) {
    const QPointF at = event->position();
    pointer_at_xy_ = ShowingXy();
    pointer_at_whole_ = ShowingWhole() && !pointer_at_xy_;
    if (pointer_at_xy_) {
        pointer_ = {Plot->xAxis->pixelToCoord(at.x()), Plot->yAxis->pixelToCoord(at.y())};
        ShowPointerText();
        return;
    }
    pointer_ = {Plot->xAxis->pixelToCoord(at.x()) - (pointer_at_whole_ ? 0 : ticker_->Now()),
                Plot->yAxis->pixelToCoord(at.y())};
    ShowPointerText();
}

void AdcChartWindow::ShowPointerText() {
    if (!pointer_) return;
    if (pointer_at_xy_) {
        PointerLabel->setText(
            tr("%1 В, %2 В")
                .arg(Decimal(pointer_->x(), 2, separator_), Decimal(pointer_->y(), 2, separator_)));
        return;
    }
    if (pointer_at_whole_) {
        const QDateTime moment =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::round(pointer_->x() * 1000)));
        PointerLabel->setText(tr("%1, %2 В")
                                  .arg(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                                       Decimal(pointer_->y(), 2, separator_)));
        return;
    }
    PointerLabel->setText(
        tr("%1 с, %2 В")
            .arg(Decimal(pointer_->x(), 1, separator_), Decimal(pointer_->y(), 2, separator_)));
}

namespace {

// Writes the file whole or not at all: the file that was there stays until the new one is
// complete. Flushed before the commit: Qt 6.4's commit flushes what is buffered itself but
// looks only at the errors of earlier writes, so a file short of its end would replace the
// old one.
bool SaveWhole(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && write(file) && file.flush() && file.commit();
}

}  // namespace

bool AdcChartWindow::SaveCsv(const QString& path) const {
    const CsvFormat format = CsvFormatForDecimal(QString(separator_).toStdString());
    std::string text = CsvHeader(format);
    for (std::uint64_t number = history_.FirstNumber(); number < history_.NextNumber(); ++number) {
        const AdcReading& reading = history_.At(number);
        text += CsvRow(format, LogRow{reading.wall, reading.codes, reading.volts, {}, {}});
    }
    return SaveWhole(path, [&](QIODevice& file) {
        return file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size());
    });
}

// Encoded in memory first: a write error inside Qt's PNG writer leaks its row buffer, and the
// bytes then go to the file like the CSV's.
bool AdcChartWindow::SavePng(const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !Plot->toPixmap().toImage().save(&buffer, "PNG")) {
        return false;
    }
    return SaveWhole(path, [&](QIODevice& file) { return file.write(png) == png.size(); });
}

// Asks where to save, then saves there; a file that could not be written is said in a box.
void AdcChartWindow::AskSave(const QString& title, const QString& name, const QString& filter,
                             const std::function<bool(const QString&)>& save) {
    const QString path = QFileDialog::getSaveFileName(this, title, name, filter);
    if (!path.isEmpty() && !save(path)) {
        QMessageBox::warning(this, ApplicationTitle(),
                             tr("Не удалось записать файл %1.").arg(path));
    }
}

}  // namespace kelvo
