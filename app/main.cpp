// kelvo-demo: the program entry.

#include <QApplication>
#include <clocale>
#include <exception>
#include <memory>

#include "error_display.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Building the application switched the C library to the user's locale; regional numbers
    // go through QLocale, so the C functions keep the point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationDisplayName(kelvo::ApplicationTitle());

    // Only what the windows' own handlers do not catch arrives here: a failure while a window
    // is built. It is shown, and the program ends.
    std::unique_ptr<kelvo::TfrmMain> main_window;
    try {
        main_window = std::make_unique<kelvo::TfrmMain>();
        QObject::connect(main_window.get(), &kelvo::TfrmMain::Closed, &application,
                         &QCoreApplication::quit);
        main_window->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        kelvo::ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        kelvo::ShowError(QString());
    }
    return 0;
}
