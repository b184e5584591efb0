#pragma once

#include "ComboBoxNew/ItemObject.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace ComboBoxNew {


class TListBox;
class TListBoxFilterEngine;

// Handlers are plain std::function members: "assigned" means non-empty, the sender is the combo.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// The combo whose list is shown in one of the shared drop-down forms. QPointer so that a combo
// destroyed while it is active never leaves a dangling reference behind.
class TComboBoxNew;
extern QPointer<TComboBoxNew> ActiveCombo;

// The edit control that borrows the shared drop-down lists. Dropping the list down is the owner's
// business: it fills DropListBox or DropCheckListBox with the items (object = item number), sets
// DropForm, DropList, DroppedDown and ActiveCombo, and shows the form.
class TComboBoxNew : public QLineEdit {
  Q_OBJECT
public:
  explicit TComboBoxNew(QWidget *parent = nullptr);
  ~TComboBoxNew() override;

  // Parent, ReadOnly, Text, Modified and SelStart are QLineEdit's parentWidget(), isReadOnly(),
  // text(), isModified() and cursorPosition().

  bool InCloseUp() const { return m_inCloseUp; }
  bool DroppedDown() const { return m_droppedDown; }
  void setDroppedDown(bool on) { m_droppedDown = on; }

  QStringList &Items() { return m_items; }
  const QStringList &Items() const { return m_items; }

  int ItemIndex() const { return m_itemIndex; }

  bool FreeText() const { return m_freeText; }
  void setFreeText(bool on) { m_freeText = on; }

  bool MultiChoice() const { return m_multiChoice; }
  void setMultiChoice(bool on) { m_multiChoice = on; }

  QWidget *DropForm() const { return m_dropForm; }
  void setDropForm(QWidget *form) { m_dropForm = form; }
  TListBox *DropList() const;
  void setDropList(TListBox *list);

  // Item numbers, each at most once, in the order they were added.
  QList<ItemObject> &CheckedItems() { return m_checkedItems; }
  const QList<ItemObject> &CheckedItems() const { return m_checkedItems; }

  TNotifyEvent OnSelect;
  TNotifyEvent OnCloseUp;

  void SelectIndex(int N);
  bool IsItemChecked(int N) const;
  void SetItemChecked(int N, bool Checked);

  // Hides the drop-down; with Accept the list's current item (and, for multiple choice, the
  // check marks) becomes the combo's value.
  void CloseUp(bool Accept);
  void ShowOnlyChecked();
  void ShowOnlyUnchecked();

private:
  TListBoxFilterEngine *checkListEngine() const;

  bool m_inCloseUp = false;
  bool m_droppedDown = false;
  bool m_freeText = false;
  bool m_multiChoice = false;
  int m_itemIndex = -1;
  QStringList m_items;
  QList<ItemObject> m_checkedItems;
  QPointer<QWidget> m_dropForm;
  QPointer<QWidget> m_dropList;   // a TListBox; QWidget so the header needs no list-box include
};

} // namespace ComboBoxNew
