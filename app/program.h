#pragma once

namespace cvd {

class StartupSteps;

// The whole run of the program: the application object, its start, the application manager's
// start, the event loop and the finish. Returns the exit code: the event loop's, or -1 when the
// start failed. An exception that escapes is recorded in "exceptions.log" of the current folder.
int runProgram(int& argc, char** argv, StartupSteps* steps);

} // namespace cvd
