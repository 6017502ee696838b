#include "adc_chart_window.h"

#include <QBuffer>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "adc_chart_names.h"
#include "csv_rows.h"
#include "error_display.h"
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
    QT_TRANSLATE_NOOP("kelvo::AdcChartWindow", "От 0 до опорного")};

// Numbers in the regional form whatever the language.
QString Decimal(double value, int decimals, QChar separator) {
    return QString::number(value, 'f', decimals).replace(u'.', separator);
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

AdcChartWindow::AdcChartWindow(const AdcHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window),
      history_(history),
      origin_(std::chrono::steady_clock::now()),
      now_(origin_),
      separator_(RegionalDecimalSeparator()) {
    resize(820, 520);

    SpanList = new QComboBox(this);
    SpanList->addItems(QStringList(std::size(kSpanNames), QString()));
    ScaleList = new QComboBox(this);
    ScaleList->addItems(QStringList(std::size(kScaleNames), QString()));
    PauseBox = new QCheckBox(this);
    SaveCsvButton = new QPushButton(this);
    SavePngButton = new QPushButton(this);
    SpanCaption = new QLabel(this);
    ScaleCaption = new QLabel(this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(SpanCaption);
    controls->addWidget(SpanList);
    controls->addWidget(ScaleCaption);
    controls->addWidget(ScaleList);
    controls->addWidget(PauseBox);
    controls->addStretch();
    controls->addWidget(SaveCsvButton);
    controls->addWidget(SavePngButton);

    Plot = new QCustomPlot(this);
    Plot->setNoAntialiasingOnDrag(true);
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    Plot->setLocale(locale);
    auto ticker = QSharedPointer<SecondsBackTicker>::create();
    ticker_ = ticker.data();
    Plot->xAxis->setTicker(ticker);
    Plot->legend->setVisible(true);
    Plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    Plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);

    auto* channels = new QHBoxLayout;
    for (int channel = 0; channel < static_cast<int>(ChannelBoxes.size()); ++channel) {
        const QString name = QStringLiteral("ADC%1").arg(channel);
        QCPGraph* graph = Plot->addGraph();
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
            lines_[channel]->setVisible(shown);
            dots_[channel]->setVisible(shown);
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

    PointerLabel = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(channels);
    layout->addWidget(Plot, 1);
    layout->addWidget(PointerLabel);

    connect(SpanList, &QComboBox::currentIndexChanged, this, [this] {
        PlaceAxes();
        Plot->replot();
    });
    connect(ScaleList, &QComboBox::currentIndexChanged, this, [this] {
        PlaceAxes();
        Plot->replot();
    });
    connect(PauseBox, &QCheckBox::toggled, this, &AdcChartWindow::PauseToggled);
    connect(SaveCsvButton, &QPushButton::clicked, this, [this] {
        AskSave(tr("Сохранить CSV"), QStringLiteral("adc.csv"), tr("Файлы CSV (*.csv)"),
                [this](const QString& path) { return SaveCsv(path); });
    });
    connect(SavePngButton, &QPushButton::clicked, this, [this] {
        AskSave(tr("Сохранить PNG"), QStringLiteral("adc.png"), tr("Изображения PNG (*.png)"),
                [this](const QString& path) { return SavePng(path); });
    });
    connect(Plot, &QCustomPlot::mouseMove, this, &AdcChartWindow::ShowPointer);

    Retranslate();
    Redraw();
}

void AdcChartWindow::Retranslate() {
    setWindowTitle(tr("График АЦП"));
    for (int i = 0; i < SpanList->count(); ++i) SpanList->setItemText(i, tr(kSpanNames[i]));
    for (int i = 0; i < ScaleList->count(); ++i) ScaleList->setItemText(i, tr(kScaleNames[i]));
    PauseBox->setText(tr("Пауза"));
    SaveCsvButton->setText(tr("Сохранить CSV…"));
    SavePngButton->setText(tr("Сохранить PNG…"));
    SpanCaption->setText(tr("Интервал:"));
    ScaleCaption->setText(tr("Шкала:"));
    Plot->xAxis->setLabel(tr("Время до текущего момента, с"));
    Plot->yAxis->setLabel(tr("Напряжение, В"));
    ShowPointerText();
    NameAdcChartControls(*this);
    DescribeReadings();
    Plot->replot();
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
    TakeNewReadings();
    PlaceAxes();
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
    const TimeRange time = ShownTimeRange(origin_, now_, kSpans[SpanList->currentIndex()]);
    ticker_->SetNow(time.to);
    Plot->xAxis->setRange(time.from, time.to);
    if (ScaleList->currentIndex() == 0) {
        Plot->yAxis->setRange(ShownValues(*Plot, Plot->xAxis->range()));
    } else {
        const double reference = history_.Empty() ? 5.0 : history_.Newest().reference;
        Plot->yAxis->setRange(0, reference > 0 ? reference : 5.0);
    }
}

void AdcChartWindow::PauseToggled(bool paused) {
    Plot->setInteractions(paused ? QCP::iRangeDrag | QCP::iRangeZoom : QCP::Interactions());
    if (!paused) Redraw();
}

void AdcChartWindow::ShowPointer(QMouseEvent* event) {
    const QPointF at = event->position();
    pointer_ = {Plot->xAxis->pixelToCoord(at.x()) - ticker_->Now(),
                Plot->yAxis->pixelToCoord(at.y())};
    ShowPointerText();
}

void AdcChartWindow::ShowPointerText() {
    if (!pointer_) return;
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
        text += CsvRow(format, LogRow{reading.wall, reading.codes, reading.volts, {}});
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
