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

// A check mark of DropCheckListBox changed by the click under way: set by every change the list
// reports, cleared at the next press on the list (a mark ticked by a key before it does not
// count) and by the release, which then keeps the list open.
extern bool CheckClicked;

} // namespace ComboBoxNew
