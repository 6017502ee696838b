/*
 * Builds the screen reader texts of the ADC chart in the current language. The window's
 * Retranslate runs the naming on construction and on each language change, so names set earlier
 * are replaced. The description of the readings is rebuilt there too and after redraws, from the
 * newest reading drawn.
 */
#include "adc_chart_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include "accessible_names.h"
#include "adc_chart_window.h"
#include "adc_history.h"
#include "qcustomplot.h"
#include "text_formats.h"

namespace kelvo {

// Every control must already exist, since the pointers are used unchecked; the constructor
// therefore calls Retranslate last.
void NameAdcChartControls(AdcChartWindow& chart) {
    NameList(*chart.SpanList, *chart.SpanCaption,
             QCoreApplication::translate("AccessibleNames", "Интервал графика"));
    NameList(*chart.ScaleList, *chart.ScaleCaption,
             QCoreApplication::translate("AccessibleNames", "Шкала графика"));
    NameList(*chart.XList, *chart.XCaption,
             QCoreApplication::translate("AccessibleNames", "Ось X графика"));
    chart.ScaleFrom->setAccessibleName(
        QCoreApplication::translate("AccessibleNames", "Шкала графика от, вольты"));
    chart.ScaleTo->setAccessibleName(
        QCoreApplication::translate("AccessibleNames", "Шкала графика до, вольты"));
    for (int channel = 0; channel < static_cast<int>(chart.ChannelBoxes.size()); ++channel) {
        chart.ChannelBoxes[channel]->setAccessibleName(
            QCoreApplication::translate("AccessibleNames", "ADC%1 на графике").arg(channel));
    }
    chart.Plot->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Показания АЦП"));
}

QString ReadingsDescription(const AdcReading* reading, QChar decimal_separator) {
    // DescribeReadings passes null when shown_up_to_ is not above the history's first number: with
    // both at 5 there is no reading, with 8 against 5 it passes reading 7.
    if (reading == nullptr) {
        return QCoreApplication::translate("AccessibleNames", "Показаний пока нет");
    }
    QStringList channels;
    for (int channel = 0; channel < static_cast<int>(reading->volts.size()); ++channel) {
        // Each arg fills the lowest marker left: channel 3 gives "ADC3 %2", then the volts replace
        // %2.
        channels << QStringLiteral("ADC%1 %2")
                        .arg(channel)
                        .arg(VoltageText(reading->volts[channel], decimal_separator));
    }
    return QCoreApplication::translate("AccessibleNames", "Последние показания: %1")
        .arg(channels.join(QStringLiteral(", ")));
}

}  // namespace kelvo
