#pragma once

#include <QPlainTextEdit>
#include <QStringView>

namespace kelvo {

// The length of a text as Windows counts it in an edit control: each line break is the two
// characters CR LF.
int WindowsTextLength(QStringView text);

// The longest front part of insertion whose Windows length fits into room, never cutting a
// character in two.
QString FittingPart(QStringView insertion, int room);

// A memo that takes no more than limit characters, line breaks counted as two, whether typed,
// pasted or committed by an input method; a key that would pass the limit is dropped, and a
// paste or a commit is cut to what fits.
class LimitedMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    LimitedMemo(int limit, QWidget* parent);

    int Limit() const { return limit_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    // Characters that may still be added in place of the selection.
    int Room() const;

    int limit_;
};

}  // namespace kelvo
