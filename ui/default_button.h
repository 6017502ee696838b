#pragma once

class QAbstractButton;
class QWidget;

namespace kelvo {

// Makes button the window's default button, as a dialog has one: Return or Enter pressed
// without Shift, Ctrl or Alt in a control that does not use the key itself (line edits, lists,
// check boxes, a read-only memo) clicks it. A focused push button takes the key for itself
// when it is auto-default, and an editable memo starts a new line.
void SetDefaultButton(QWidget& window, QAbstractButton& button);

}  // namespace kelvo
