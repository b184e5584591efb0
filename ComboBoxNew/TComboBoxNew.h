#pragma once

#include "ComboBoxNew/ItemObject.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace ComboBoxNew {

class TListBox;
class TListBoxFilterEngine;
class TListBatch;
class DropDownSession;

// How typing into the dropped-down list narrows it.
enum class TFilterMode { None, Prefix, Contains };

// Handlers are plain std::function members: "assigned" means non-empty, the sender is the combo.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// The combo whose list is shown in one of the shared drop-down forms. QPointer so that a combo
// destroyed while it is active never leaves a dangling reference behind.
class TComboBoxNew;
extern QPointer<TComboBoxNew> ActiveCombo;

// Where a drop-down of the wanted size goes for a combo at comboRect (both in screen
// coordinates): directly below it, or above it when there is more room there, kept inside
// available; the height shrinks to the room on the chosen side.
QRect dropDownGeometry(const QRect &comboRect, const QSize &wanted, const QRect &available);

// An edit control with a drop button that borrows the shared drop-down lists: DropListBox for a
// single choice, DropCheckListBox for MultiChoice. While its list is down the combo keeps the
// keyboard focus and hands the list its keys; the edit then shows the text typed into the list.
class TComboBoxNew : public QLineEdit {
  Q_OBJECT
public:
  explicit TComboBoxNew(QWidget *parent = nullptr);
  // A combo destroyed while its list is down closes it first.
  ~TComboBoxNew() override;

  TFilterMode FilterMode() const { return m_filterMode; }
  void setFilterMode(TFilterMode mode) { m_filterMode = mode; }

  // The most rows the dropped-down list shows at once.
  int DropDownCount() const { return m_dropDownCount; }
  void setDropDownCount(int rows) { m_dropDownCount = qMax(1, rows); }

  // Fills the shared list with the items and shows it below (or above) the combo. Does nothing
  // while ReadOnly or already dropped down; another combo's list that is down closes first.
  void DropDown();

  // Wide enough for the widest of the first items, as a combo box sizes itself.
  QSize sizeHint() const override;

  // Parent, ReadOnly, Text, Modified and SelStart are QLineEdit's parentWidget(), isReadOnly(),
  // text(), isModified() and cursorPosition().

  bool InCloseUp() const { return m_inCloseUp; }
  bool DroppedDown() const { return m_droppedDown; }
  void setDroppedDown(bool on) { m_droppedDown = on; }

  // Taking the items to write them has the combo prepare them for its list, on a worker
  // thread, once the event loop runs again; a drop-down before that prepares them itself.
  QStringList &Items();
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

protected:
  // The part of the screen a drop-down may cover; tests put a screen of their own here.
  virtual QRect availableGeometry() const;

  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  TListBoxFilterEngine *checkListEngine() const;
  QRect buttonRect() const;
  void updateButtonMargin();
  // Closing by the rule for a click elsewhere: a multiple choice accepts, a single one cancels.
  void closeByRule();
  void toggleDropDown();
  void endDropDown(DropDownSession *session, bool accept);
  void showTypedText();
  // The check list's popup of marking commands, opened by key at the current row.
  void openCheckListPopup();
  const TListBatch &batch();

  bool m_inCloseUp = false;
  bool m_droppedDown = false;
  bool m_freeText = false;
  bool m_multiChoice = false;
  int m_itemIndex = -1;
  QStringList m_items;
  QList<ItemObject> m_checkedItems;
  bool m_preparePosted = false;
  QPointer<QWidget> m_dropForm;
  QPointer<QWidget> m_dropList;   // a TListBox; QWidget so the header needs no list-box include

  TFilterMode m_filterMode = TFilterMode::Prefix;
  int m_dropDownCount = 16;
  QString m_typedText;   // this combo's typed text, kept from one drop-down to the next
  // Exactly while this combo's own drop-down is down (DroppedDown alone may be set from outside).
  std::unique_ptr<DropDownSession> m_session;
  // m_items prepared for the lists, kept until the items change (m_batchItems then no longer
  // shares their data).
  QStringList m_batchItems;
  std::unique_ptr<TListBatch> m_batch;
};

} // namespace ComboBoxNew
