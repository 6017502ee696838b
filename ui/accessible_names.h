#pragma once

class QComboBox;
class QLabel;
class QString;

namespace kelvo {

struct MainWindowControls;

// What a screen reader calls the main window's controls, in the language in force. Fields,
// lists, the memos and the register bit boxes get names that say which they are ("ADC3,
// volts", "PORTB, bit 3"); buttons and the LED boxes keep their captions, which say it
// already. A field's text and a box's state are read out by Qt beside the name.
void NameMainWindowControls(const MainWindowControls& controls);

// The DAC's first level fields are named as their caption says: the steady level ("DAC value,
// code") or, as built and for the waveforms, the minimum ("DAC minimum, code"); called again
// whenever the caption changes.
void NameDacMinimumFields(const MainWindowControls& controls, bool level);

// The register value labels are read by their names, which carry the register and the value
// they show; called again whenever the values change.
void NameRegisterValues(const MainWindowControls& controls);

// Names a list and its caption alike. On Linux Qt gives a list's current item as its name and
// takes its label from the labels that name it as their buddy; elsewhere the name is the
// list's own.
void NameList(QComboBox& list, QLabel& caption, const QString& name);

}  // namespace kelvo
