#include "app/program.h"

#include "app/cvapp.h"
#include "app/startupsteps.h"
#include "app/terminationsignals.h"
#include "core/applog.h"
#include "core/crypto.h"
#include "core/firstpaintprobe.h"

#include <cstdio>
#include <exception>

namespace cvd {

namespace {

void recordException(const char* format, const char* text)
{
    if (FILE* file = std::fopen("exceptions.log", "a")) {
        std::fprintf(file, format, text);
        std::fclose(file);
    }
}

} // namespace

int runProgram(int& argc, char** argv, StartupSteps* steps)
{
    int exitCode = -1;
    try {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        qputenv("QMLSCENE_DEVICE", "softwarecontext");
        crypto::prepareInBackground();

        CVApp app(argc, argv, steps);
        FirstPaintProbe::installIfAsked(&app);
        TerminationSignals terminationSignals;
        if (app.init()) {
            if (steps->startAppManager()) {
                exitCode = CVApp::exec();
            } else {
                AppLog::instance()->write(nullptr, 3, true, 0, "application manager init failed");
            }
        }
        app.finish();
    } catch (const std::exception& exception) {
        recordException("Global exception occured: %s\n", exception.what());
    } catch (...) {
        recordException("%s", "Unknown global exception occured");
    }
    return exitCode;
}

} // namespace cvd
