#pragma once

#include <QChar>
#include <QString>

namespace kelvo {

class AdcChartWindow;
struct AdcReading;

// What a screen reader calls the chart's lists, channel boxes and plot, in the language in
// force; the buttons and the pause box keep their captions.
void NameAdcChartControls(AdcChartWindow& chart);

// The plot's text for a screen reader in place of its lines: the volts of a reading on every
// channel as the panel shows them, or that none was drawn yet.
QString ReadingsDescription(const AdcReading* reading, QChar decimal_separator);

}  // namespace kelvo
