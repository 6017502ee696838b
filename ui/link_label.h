#pragma once

#include <QLabel>

namespace kelvo {

// A label that shows its text as a link (blue, underlined, hand pointer) and reports a click
// of the left mouse button, released over it.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& text, QWidget* parent);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kelvo
