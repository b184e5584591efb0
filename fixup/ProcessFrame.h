#pragma once

#include <functional>

namespace fixup {

class RunUi;

// Runs every unit's start-up in link order, then the run, then the units'
// shut-downs in reverse order on every path. An error escaping the run is
// reported through ui and gives exit code 1; otherwise the code is 0.
int runProcess(RunUi &ui, const std::function<void()> &run);

} // namespace fixup
