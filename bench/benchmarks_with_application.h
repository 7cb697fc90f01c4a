#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>

// The `main` of a benchmark that needs a Qt application: the application
// lives on `main`'s stack for the whole run, so it is gone before the exit
// handlers free what its widgets and event loop used.
template <typename Application>
int runBenchmarksWithApplication(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Application application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
