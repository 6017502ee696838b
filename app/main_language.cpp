#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>

#include "connection_status.h"
#include "error_display.h"
#include "language_menu.h"
#include "main_window.h"
#include "settings.h"
#include "translators.h"

// The window's language: the "Язык / Language" menu on the window's background, and its texts
// set anew when the language changes.

namespace kelvo {

// Put in force first, so that a choice that cannot be saved still holds for this run.
void TfrmMain::ChooseLanguage(LanguageChoice choice) {
    PutChoiceInForce(choice);
    WriteLanguageSetting(LanguageChoiceText(choice));
}

void TfrmMain::Retranslate() {
    TranslateMainWindow(*this);
    if (dac_min_caption_ != nullptr) ShowDacMinCaption(dac_min_caption_);
    if (status_) ShowStatus(status_);
    ShowRecordingState();
}

void TfrmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

// Reached by a right click on the window's background, or on a group or caption that takes no
// menu of its own.
void TfrmMain::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu;
    AddLanguageMenu(menu);
    menu.exec(event->globalPos());
}

}  // namespace kelvo
