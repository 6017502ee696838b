#pragma once

#include <QChar>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "adc_history.h"
#include "language.h"
#include "main_window_controls.h"

namespace kelvo {

class AdcChartWindow;
class AdcRecording;
struct StatusDisplay;

// What becomes of a window asked to close: kept open, or closed for good.
enum class CloseAction { None, Free };

// The main window: the controls of MainWindowControls, the board's state as they show it, and
// the handlers of their events. Every operation that talks to the board opens PortName, does
// its commands and closes the port again before it touches a control.
class TfrmMain : public QWidget, public MainWindowControls {
    Q_OBJECT
  public:
    // Builds the window, binds its handlers and runs FormCreate, all before the window is
    // shown. Sets frmMain first.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Set while the port panel is filled from the board, so that the bit boxes' handler
    // ignores the changes this makes.
    bool Updating = false;
    // The port every board operation opens; empty until one is chosen or loaded.
    QString PortName;
    // Whether the board answered at the last presence check.
    bool Connected = false;

    // Start-up, closing and the saved port.
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, CloseAction& Action);
    void btnExitClick(QObject* Sender);
    void LoadSettings();
    void SaveSettings();
    // FormClose's first step: the quit command to the board.
    void SendQuit();

    // The end of a Windows session runs the close's steps one at a time (session_end.h):
    // SendQuit, SaveForSessionEnd, which says whether the port was saved and shows a failure as
    // a close does, though only once the session's question has been answered, and
    // FinishForSessionEnd, which closes the window for good without running FormClose again.
    // Closing says that a close runs now, its error box open.
    bool SaveForSessionEnd();
    void FinishForSessionEnd();
    bool Closing() const { return closing_; }

    // Port selection and connection status.
    void FillPortList();
    void UpdateConnectionStatus();
    void cmbCOMPortsChange(QObject* Sender);
    void btnSearchClick(QObject* Sender);

    // Polling and refresh.
    void TimerTimer(QObject* Sender);
    void EditPeriodChange(QObject* Sender);
    void btnRefreshClick(QObject* Sender);
    void PushOutputs();

    // ADC panel, reference and supply voltage.
    void UpdateAdc();
    void cmbVREFChange(QObject* Sender);
    void EditVREFChange(QObject* Sender);
    void EditVREFKeyPress(QObject* Sender, QChar& Key);
    void EditVCCChange(QObject* Sender);
    void EditVCCKeyPress(QObject* Sender, QChar& Key);

    // The ADC chart: the reading of every poll tick is kept from start-up, and the chart window
    // draws them. The panel's other refreshes are shown, not kept: a new reference's first
    // codes were measured under the one before, and typing in a voltage field converts with a
    // half-typed reference.
    AdcHistory AdcReadings;
    QPointer<AdcChartWindow> AdcChart;
    void RecordAdcReading(const AdcReading& reading);
    void BreakAdcLine();
    // Opens the chart, or raises it when it is open already.
    void ShowAdcChart();

    // The recording of the readings the chart keeps to a file (adc_recording.h): started from
    // the chart window or the "АЦП" group's context menu, ended there or by the program's end,
    // before the board hears goodbye. RecordingIndicator, bottom left, shows that one runs.
    AdcRecording* Recording = nullptr;
    QLabel* RecordingIndicator = nullptr;
    // Asks for the file, in a dialog over the parent, and starts; a file that cannot be made is
    // said in a box.
    void AskRecording(QWidget* parent);

    // Port register panel.
    void UpdatePorts();
    void WritePorts();
    void CheckBoxClick(QObject* Sender);

    // LEDs and LCD text.
    void SendLeds();
    void SendLcdText();
    void chkLED1Click(QObject* Sender);
    void chkLED2Click(QObject* Sender);
    void MemoLCDChange(QObject* Sender);

    // DAC panel. SavedPeriod is the polling interval in force at the last change of mode
    // made while the period field held a period; a waveform empties the field, and off or a
    // steady level writes SavedPeriod back.
    int SavedPeriod = 0;
    void UpdateDac();
    void cmbDACChange(QObject* Sender);
    void EditDACMin_HexChange(QObject* Sender);
    void EditDACMax_HexChange(QObject* Sender);
    void EditDACMin_HexKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void EditDACMax_HexKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void EditDACMin_HexKeyPress(QObject* Sender, QChar& Key);
    void EditDACMax_HexKeyPress(QObject* Sender, QChar& Key);

    // About window and help.
    void ImgLogoClick(QObject* Sender);
    void btnHelpClick(QObject* Sender);

    // The status memo's font colour: kNotConnectedColour while it says that no board answers.
    QColor StatusColour() const;

    // Language: the choice made in the context menus of the main window and the About window
    // is put in force at once and saved. Every text of the window is then set anew.
    void ChooseLanguage(LanguageChoice choice);
    void Retranslate();

  signals:
    // The window was closed for good; the program ends.
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // UpdateAdc, giving the reading it showed; none when the board gave no codes.
    std::optional<AdcReading> RefreshAdc();
    void BindHandlers();
    void BindAdcChart();
    void BindRecording();
    void ShowRecordingState();
    // Shows the status that the function gives now, and again in a new language.
    void ShowStatus(std::function<StatusDisplay()> status);
    // The DAC minimum's caption that a change of mode set, untranslated; none as built.
    void ShowDacMinCaption(const char* source);

    std::function<StatusDisplay()> status_;
    const char* dac_min_caption_ = nullptr;
    bool closing_ = false;
    bool session_ended_ = false;
};

// The main window of the running program, set before the window builds itself.
extern TfrmMain* frmMain;

}  // namespace kelvo
