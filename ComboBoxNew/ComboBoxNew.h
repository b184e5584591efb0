#pragma once

#include "ComboBoxNew/CheckListCommands.h"
#include "ComboBoxNew/DropDownForms.h"

namespace ComboBoxNew {

// The unit's start-up and shut-down, run by the process frame in link order.
void initializeUnit();
void finalizeUnit();

// Builds both host forms with their lists and the popup menu; they stay hidden.
void CreateDropDownForms();
// Frees what CreateDropDownForms built; safe to call when nothing was built.
void FreeDropDownForms();

} // namespace ComboBoxNew
