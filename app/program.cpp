/*
 * Builds the application object, runs its start and event loop, and maps the outcome to an exit
 * code. The steps object is borrowed and must outlive the run.
 */
#include "app/program.h"

#include "app/cvapp.h"
#include "app/startupsteps.h"
#include "app/terminationsignals.h"
#include "core/applog.h"
#include "core/crypto.h"
#include "core/firstpaintprobe.h"

#include <cstdio>
#include <exception>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace cvd {

namespace {

void recordException(const char* format, const char* text)
{
    if (FILE* file = std::fopen("exceptions.log", "a")) {
        std::fprintf(file, format, text);
        std::fclose(file);
    }
}

// Ends the process without destroying the globals; the leak check that exit would run runs here.
[[noreturn]] void endProcess(int exitCode)
{
    // _exit does not flush stdio buffers, so they are written out here first.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    ::_exit(exitCode);
}

} // namespace

int runProgram(int& argc, char** argv, StartupSteps* steps, AfterRun after)
{
    int exitCode = -1;
    try {
        // Set before the application object exists, because Qt reads its scaling settings while
        // that is built.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QMLSCENE_DEVICE", "softwarecontext");
        crypto::prepareInBackground();

        // Declared before the application object, since the handler below reads it while that
        // object is being destroyed. It stays false after an exception, so the run then returns
        // instead of ending the process.
        bool finished = false;
        CVApp app(argc, argv, steps);
        if (after == AfterRun::EndProcess) {
            // Connected before Qt's lookups connect their waits to the same signal, at their first use.
            QObject::connect(&app, &QObject::destroyed, [&finished, &exitCode] {
                if (finished) {
                    endProcess(exitCode);
                }
            });
        }
        FirstPaintProbe::installIfAsked(&app);
        // Destroyed before the application object, as it is declared after it.
        TerminationSignals terminationSignals;
        if (app.init()) {
            if (steps->startAppManager()) {
                exitCode = CVApp::exec();
            } else {
                log(nullptr, LogLevel::Error, 0, "application manager init failed");
            }
        } else if (app.handedToRunning()) {
            exitCode = 0;
        }
        // Reached after a failed start too, so whatever was started is still cleaned up.
        app.finish();
        finished = true;
    } catch (const std::exception& exception) {
        recordException("Global exception occured: %s\n", exception.what());
    } catch (...) {
        recordException("%s", "Unknown global exception occured");
    }
    return exitCode;
}

} // namespace cvd
