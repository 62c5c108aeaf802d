#pragma once

namespace cvd {

class StartupSteps;

// What follows a finished run once the application object is gone. The program's own process ends
// there with the exit code: all Qt does after it is wait for the name lookups still running on its
// threads (a lookup cannot be cut short, and one without network lasts seconds) and destroy the
// globals. A run inside a test returns.
enum class AfterRun
{
    Return,
    EndProcess,
};

// The whole run of the program: the application object, its start, the application manager's
// start, the event loop and the finish. Returns the exit code: the event loop's, or -1 when the
// start failed. An exception that escapes is recorded in "exceptions.log" of the current folder.
int runProgram(int& argc, char** argv, StartupSteps* steps, AfterRun after = AfterRun::Return);

} // namespace cvd
