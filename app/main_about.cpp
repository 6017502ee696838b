#include "about.h"
#include "main_window.h"
#include "shell_open.h"
#include "translators.h"

// The two buttons that lead away from the board: the About window and the help document in the
// language in force.

namespace kelvo {

void TfrmMain::ImgLogoClick(QObject* /*Sender*/) {
    if (frmAbout) frmAbout->ShowInFront();
}

void TfrmMain::btnHelpClick(QObject* /*Sender*/) {
    ShellOpen(this, HelpDocumentPath(LanguageInUse()));
}

}  // namespace kelvo
