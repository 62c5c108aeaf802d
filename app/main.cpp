/*
 * Runs the whole program with the default steps, ending its process.
 */
#include "app/defaultstartupsteps.h"
#include "app/program.h"

int main(int argc, char* argv[])
{
    cvd::DefaultStartupSteps steps;
    return cvd::runProgram(argc, argv, &steps, cvd::AfterRun::EndProcess);
}
