#pragma once

#include "ComboBoxNew/CheckListCommands.h"

#include <QPointer>

class QMenu;

namespace ComboBoxNew {

class THookedForm;
class THintListBox;
class THintCheckListBox;

// The unit's start-up and shut-down, run by the process frame in link order.
void initializeUnit();
void finalizeUnit();

// The shared drop-down windows every combo borrows. Watched pointers: after the unit's shut-down
// they read as null instead of pointing at freed forms.
extern QPointer<THookedForm> ListDropForm;
extern QPointer<THintListBox> DropListBox;
extern QPointer<THookedForm> CheckListDropForm;
extern QPointer<THintCheckListBox> DropCheckListBox;
extern QPointer<QMenu> CheckListPopup;

// A check mark of DropCheckListBox changed since the last mouse release on that list.
extern bool CheckClicked;

// Builds both host forms with their lists and the popup menu; they stay hidden.
void CreateDropDownForms();
// Frees what CreateDropDownForms built; safe to call when nothing was built.
void FreeDropDownForms();

} // namespace ComboBoxNew
