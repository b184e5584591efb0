// Stopping --check and --repair on Windows is tested from outside the suite: a test program under
// Wine has no console, so it cannot send the program a console control event. The scripts
// stop-by-signal (StopSignals itself: the first Ctrl+C lets the work end with its code, a second
// ends it at once) and repair-interrupted (Ctrl+C while the real program repairs sixty databases
// through the client bridge) send Wine's process the SIGINT that reaches the program as CTRL_C_EVENT.
#include <gtest/gtest.h>

TEST(BatchProgram, InterruptedRepairLeavesEachDatabaseRepairedOrUntouched)
{
    GTEST_SKIP() << "a Windows test program cannot send Ctrl+C under Wine; "
                    "see the test repair_interrupted_by_ctrl_c";
}

TEST(UnattendedRun, ASignalWhileAttachingStopsTheRunAsCtrlCDoes)
{
    GTEST_SKIP() << "SIGTERM and SIGHUP are Linux's; Windows' Ctrl+C is tested by stop_by_signal and "
                    "repair_interrupted_by_ctrl_c";
}
