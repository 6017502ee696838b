#pragma once

#include <QDialog>
#include <QString>

class QProgressBar;

namespace kelvo {

// A box with a text, a bar and a cancel button over a window while long work runs there, shown
// only once the work has taken a moment, so that short work flashes nothing. Made of plain
// widgets: the Windows package's Qt leaves its progress dialog out.
class ProgressBox : public QDialog {
    Q_OBJECT
  public:
    // Window-modal over the parent; the bar runs from 0 to maximum.
    ProgressBox(const QString& text, const QString& cancel, int maximum, QWidget* parent);

    void SetValue(int value);

  signals:
    // The button, the Escape key or the close box.
    void Canceled();

  private:
    QProgressBar* bar_;
};

}  // namespace kelvo
