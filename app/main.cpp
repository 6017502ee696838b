// kelvo-demo: the program entry.

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "about.h"
#include "adc_chart_window.h"
#include "adc_recording.h"
#include "app_icon.h"
#include "error_display.h"
#include "main_window.h"
#include "shutdown_signals.h"
#include "start_language.h"
#include "start_options.h"
#include "system_font.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Building the application switched the C library to the user's locale; regional numbers
    // go through QLocale, so the C functions keep the point.
    std::setlocale(LC_NUMERIC, "C");
    kelvo::UseResolvableSystemFont();
    // The application's title, "Kelvo Demo", is the error boxes' caption (ApplicationTitle) and
    // the main window's own. It is not made Qt's display name, which X11 would append to the
    // title of every other window ("О программе — Kelvo Demo").
    QApplication::setWindowIcon(kelvo::ApplicationIcon());
    // Lets the desktop match the windows with the installed menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("org.example.KelvoDemo"));

    // "--lang ru" or "--lang en" puts a language in force for this run, whatever is saved.
    // "--record FILE" starts a recording of the ADC readings into the file with the window;
    // "kelvo-demo FILE.csv" shows a saved log in a chart window.
    std::optional<kelvo::Language> language_option;
    std::optional<QString> record_option;
    try {
        language_option = kelvo::LanguageOption(QApplication::arguments());
        record_option = kelvo::RecordOption(QApplication::arguments());
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "kelvo-demo: %s\n", error.what());
        return 2;
    }

    // Logging out, closing the terminal or Ctrl+C close the window as its close box does: the
    // board is told and the port saved. On Windows logging off, shutting down or restarting does
    // the same in two steps: the port is saved when Windows asks, which a failure refuses, and
    // the board told when the session ends. Caught before the window is built, so that a request
    // made during the start-up, which waits for the board, is held until the window runs.
    kelvo::ShutdownSignals shutdown_signals;

    // Only what the windows' own handlers do not catch arrives here: a failure while a window
    // is built. It is shown, and the program ends.
    std::unique_ptr<kelvo::TfrmMain> main_window;
    std::unique_ptr<kelvo::TfrmAbout> about_window;
    try {
        kelvo::StartInLanguage(language_option);
        main_window = std::make_unique<kelvo::TfrmMain>();
        about_window = std::make_unique<kelvo::TfrmAbout>(main_window.get());
        QObject::connect(main_window.get(), &kelvo::TfrmMain::Closed, &application,
                         &QCoreApplication::quit);
        shutdown_signals.OnRequest(*main_window);
        main_window->show();
        for (const QString& file : kelvo::LogFileArguments(QApplication::arguments())) {
            kelvo::AdcChartWindow::OpenLog(file);
        }
        if (record_option) {
            if (const std::optional<QString> problem =
                    main_window->Recording->Start(*record_option)) {
                kelvo::ShowError(*problem);
            }
        }
        QApplication::exec();
    } catch (const std::exception& error) {
        kelvo::ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        kelvo::ShowError(QString());
    }
    return 0;
}
