#pragma once

#include <benchmark/benchmark.h>
#include <QApplication>
#include <clocale>
#include <functional>

namespace kelvo::bench {

// The main of a benchmark of windows: Qt's application on the offscreen platform (no display
// needed; a platform chosen from outside still wins), numbers in the C form, the benchmarks
// run, and what the benchmarks kept let go of while the application still stands.
inline int RunWindowBenchmarks(int argc, char** argv,
                               const std::function<void()>& before_the_end = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (before_the_end) before_the_end();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kelvo::bench
