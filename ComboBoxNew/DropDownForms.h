#pragma once

#include <QPointer>

class QMenu;

namespace ComboBoxNew {

class THookedForm;
class THintListBox;
class THintCheckListBox;

// The shared drop-down windows every combo borrows, built by CreateDropDownForms and freed by
// FreeDropDownForms (ComboBoxNew.h). Watched pointers: after the unit's shut-down they read as
// null instead of pointing at freed forms.
extern QPointer<THookedForm> ListDropForm;
extern QPointer<THintListBox> DropListBox;
extern QPointer<THookedForm> CheckListDropForm;
extern QPointer<THintCheckListBox> DropCheckListBox;
extern QPointer<QMenu> CheckListPopup;

// A check mark of DropCheckListBox changed since the last mouse release on that list.
extern bool CheckClicked;

} // namespace ComboBoxNew
