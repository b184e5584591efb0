#pragma once

namespace ComboBoxNew {

// The unit's start-up and shut-down, run by the process frame in link order.
void initializeUnit();
void finalizeUnit();

} // namespace ComboBoxNew
