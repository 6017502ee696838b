/*
 * Gives the main window's controls the names that a screen reader speaks, in the language in
 * force. NameMainWindowControls sets them all and may be repeated, for instance after a change of
 * language; the parts that depend on the DAC mode or on register values can also be renewed alone.
 * Names are set through one helper that skips unchanged ones, so repeated calls do not trouble the
 * screen reader.
 */
#include "accessible_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string_view>

#include "limited_memo.h"
#include "main_window_controls.h"
#include "register_image.h"

namespace kelvo {
namespace {

// The registers' own names, the same in every language.
QString RegisterName(int row) {
    const std::string_view name = RowRegisterName(row);
    // A string_view need not end in a NUL, so the size is passed along; fromLatin1 copies the
    // characters.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Qt tells the screen reader of every name set, changed or not.
void Name(QWidget& widget, const QString& name) {
    if (widget.accessibleName() != name) widget.setAccessibleName(name);
}

}  // namespace

void NameList(QComboBox& list, QLabel& caption, const QString& name) {
    Name(list, name);
    Name(caption, name);
    // The buddy ties the caption to its list: a shortcut in the caption's text moves the focus
    // there.
    caption.setBuddy(&list);
}

void NameMainWindowControls(const MainWindowControls& c) {
    NameList(*c.cmbCOMPorts, *c.Label1, QCoreApplication::translate("AccessibleNames", "Порт"));
    Name(*c.memoConnection, QCoreApplication::translate("AccessibleNames", "Состояние связи"));

    for (int k = 0; k < kAdcChannels; ++k) {
        // Channels are numbered from 0 in the names. The number fills a %1 inside the translated
        // text, so a translation can place it elsewhere.
        Name(*c.AdcCodeFields[k],
             QCoreApplication::translate("AccessibleNames", "АЦП%1, код").arg(k));
        Name(*c.AdcVoltageFields[k],
             QCoreApplication::translate("AccessibleNames", "АЦП%1, напряжение").arg(k));
    }
    NameList(*c.cmbVREF, *c.Label10,
             QCoreApplication::translate("AccessibleNames", "Источник опорного напряжения VREF"));
    Name(*c.EditVREF,
         QCoreApplication::translate("AccessibleNames", "Опорное напряжение VREF, вольты"));

    for (int row = 0; row < kRegisterRows; ++row) {
        Name(*c.RegisterPanels[row],
             QCoreApplication::translate("AccessibleNames", "%1, биты").arg(RegisterName(row)));
        for (int bit = 0; bit < kBitsPerRegister; ++bit) {
            // Each arg call fills the lowest marker left, so the register name goes in before the
            // bit number; bit 3 of a register named P0 would be "P0, бит 3".
            Name(*c.RegisterBit(row, bit),
                 QCoreApplication::translate("AccessibleNames", "%1, бит %2")
                     .arg(RegisterName(row))
                     .arg(bit));
        }
    }
    NameRegisterValues(c);

    Name(*c.MemoLCD, QCoreApplication::translate("AccessibleNames", "Текст ЖКИ"));

    NameList(*c.cmbDAC, *c.Label38,
             QCoreApplication::translate("AccessibleNames", "Режим работы ЦАП"));
    // Names these fields as a minimum whatever the mode, so while they hold a single level,
    // NameDacMinimumFields(c, true) has to follow this method.
    NameDacMinimumFields(c, false);
    Name(*c.EditDACMax_Hex, QCoreApplication::translate("AccessibleNames", "Максимум ЦАП, код"));
    Name(*c.EditDACMax_Voltage,
         QCoreApplication::translate("AccessibleNames", "Максимум ЦАП, напряжение"));

    Name(*c.EditPeriod, QCoreApplication::translate("AccessibleNames", "Период обновления, мс"));
    Name(*c.EditVCC,
         QCoreApplication::translate("AccessibleNames", "Напряжение питания платы, вольты"));
}

// The same two fields hold either the DAC's one value (level) or the lower end of its range, and
// their names must say which. The maximum's fields keep their names in both cases.
void NameDacMinimumFields(const MainWindowControls& c, bool level) {
    if (level) {
        Name(*c.EditDACMin_Hex,
             QCoreApplication::translate("AccessibleNames", "Значение ЦАП, код"));
        Name(*c.EditDACMin_Voltage,
             QCoreApplication::translate("AccessibleNames", "Значение ЦАП, напряжение"));
    } else {
        Name(*c.EditDACMin_Hex, QCoreApplication::translate("AccessibleNames", "Минимум ЦАП, код"));
        Name(*c.EditDACMin_Voltage,
             QCoreApplication::translate("AccessibleNames", "Минимум ЦАП, напряжение"));
    }
}

void NameRegisterValues(const MainWindowControls& c) {
    for (int row = 0; row < kRegisterRows; ++row) {
        QLabel& label = *c.RegisterValueLabels[row];
        // The name contains the value shown, so this has to run after the label texts change, or
        // the old value is spoken. Passing both texts to one arg call fills the markers in a
        // single pass, so a percent sign in a value is not taken for a marker.
        Name(label, QStringLiteral("%1 = %2").arg(RegisterName(row), label.text()));
    }
}

}  // namespace kelvo
