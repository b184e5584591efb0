#pragma once

#include "ComboBoxNew/comboboxnew_export.h"

namespace ComboBoxNew {

/// The unit's start-up: builds the shared drop-down forms and installs the accessibility
/// factory, after the QApplication exists and on its thread. Starts are counted: each one is
/// matched by a finalizeUnit(), and only the first builds anything, so a program and a plugin
/// (the form designer's) may both start the unit and share one set of forms.
COMBOBOXNEW_EXPORT void initializeUnit();
/// The unit's shut-down, before the QApplication goes: the one that matches the last start held
/// frees the forms and removes the accessibility factory; any earlier one only counts. One more
/// than there were starts does nothing.
COMBOBOXNEW_EXPORT void finalizeUnit();

/// Builds both host forms with their lists and the popup menu; they stay hidden. While they exist
/// it builds nothing.
COMBOBOXNEW_EXPORT void CreateDropDownForms();
/// Frees what CreateDropDownForms built; safe to call when nothing was built.
COMBOBOXNEW_EXPORT void FreeDropDownForms();

} // namespace ComboBoxNew
