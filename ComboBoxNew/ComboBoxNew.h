#pragma once

#include "ComboBoxNew/comboboxnew_export.h"

namespace ComboBoxNew {

/// The unit's start-up and shut-down, run by the process frame in link order.
COMBOBOXNEW_EXPORT void initializeUnit();
COMBOBOXNEW_EXPORT void finalizeUnit();

/// Builds both host forms with their lists and the popup menu; they stay hidden.
COMBOBOXNEW_EXPORT void CreateDropDownForms();
/// Frees what CreateDropDownForms built; safe to call when nothing was built.
COMBOBOXNEW_EXPORT void FreeDropDownForms();

} // namespace ComboBoxNew
