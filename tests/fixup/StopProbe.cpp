// A stand-in for a run of many targets, to stop as a user does: it says when it listens, when the
// first stop came and why, works on for the given milliseconds as running targets would, and
// ends with the stop's exit code. A second stop must end it before it says "ended".
#include <fixup/StopSignals.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

const char *nameOf(fixup::StopReason reason)
{
    switch (reason) {
    case fixup::StopReason::None:
        break;
    case fixup::StopReason::Interrupt:
        return "interrupt";
    case fixup::StopReason::Terminate:
        return "terminate";
    case fixup::StopReason::HangUp:
        return "hang-up";
    }
    return "none";
}

void say(const char *text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    const int workMs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const fixup::StopSignals stops;
    say("listening");
    // Bounded, so that a stop that never arrives ends the probe with its own word.
    for (int waited = 0; !stops.stopped().load(); waited += 10) {
        if (waited > 60000) {
            say("never stopped");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("stopped: %s\n", nameOf(stops.reason()));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(workMs));
    say("ended");
    return fixup::exitCodeFor(stops.reason());
}
