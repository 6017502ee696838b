#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kelvo {

class LinkLabel;

// Where a window of the given size goes when first shown over another: centred on it, but
// never left of or above the screen's origin.
QPoint CentredOver(const QRect& over, const QSize& size);

// The About window: program name, version, the maker's lines and links. It is created hidden
// with the main window, shown modeless on request, hidden (never destroyed) when closed, and
// keeps its place between showings.
class TfrmAbout : public QWidget {
    Q_OBJECT
  public:
    // The main window is only where the About window is centred the first time; it neither
    // owns nor is owned by the About window.
    // Sets frmAbout.
    explicit TfrmAbout(QWidget* mainWindow);
    ~TfrmAbout() override;

    // Shows the window in front of the program's other windows, or only brings it to the front
    // (restored, when it was minimised) when it is already shown, and returns at once.
    void ShowInFront();

    // Sets the window's texts in the language in force, as it does on QEvent::LanguageChange.
    void Retranslate();

    void Button1Click(QObject* Sender);
    void lblSiteClick(QObject* Sender);
    void lblEmailClick(QObject* Sender);

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    LinkLabel* lblEmail1;
    QPushButton* Button1;
    QGroupBox* GroupBox3;
    QLabel* Label10;
    LinkLabel* lblSite;
    QLabel* Label12;
    LinkLabel* lblEmail2;

  protected:
    void changeEvent(QEvent* event) override;
    // "Язык / Language", as on the main window.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QPointer<QWidget> mainWindow_;
    bool placed_ = false;
};

// The About window of the running program, created hidden right after the main window.
extern TfrmAbout* frmAbout;

}  // namespace kelvo
