#pragma once

#include "ComboBoxNew/ItemObject.h"
#include "ComboBoxNew/comboboxnew_export.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace ComboBoxNew {
// TFilterMode's names, for QMetaEnum and QVariant (a form names the modes by TFilterModeProperty).
Q_NAMESPACE_EXPORT(COMBOBOXNEW_EXPORT)

class TListBox;
class TListBoxFilterEngine;
class TListBatch;
class TComboBoxNewPrivate;

/// How typing into the dropped-down list narrows it. Scoped, so that a program's own None,
/// Prefix or Contains stays its own after `using namespace ComboBoxNew`.
enum class TFilterMode : int { None, Prefix, Contains };
Q_ENUM_NS(TFilterMode)

/// The filter mode as the combo's property filterMode carries it, for a form designer and a .ui
/// file; programs use TFilterMode. Its names stay inside this class, so a form's value reads
/// `ComboBoxNew::TFilterModeProperty::Contains`: the spelling Qt Designer writes and reads back
/// for it, and valid C++ where uic copies it into code. A QVariant holding a TFilterMode
/// converts to it and back.
struct COMBOBOXNEW_EXPORT TFilterModeProperty {
  Q_GADGET
public:
  /// TFilterMode's values under the same names.
  enum Value : int {
    None = int(TFilterMode::None),
    Prefix = int(TFilterMode::Prefix),
    Contains = int(TFilterMode::Contains),
  };
  Q_ENUM(Value)
};

/// A handler is a plain std::function: "assigned" means non-empty, the sender is the combo.
using TNotifyEvent = std::function<void(QObject *Sender)>;

class TComboBoxNew;
/// The combo whose list is shown in one of the shared drop-down forms, or null when there is
/// none. A combo destroyed while it is active never leaves a dangling pointer here: it reads as
/// null from then on.
COMBOBOXNEW_EXPORT TComboBoxNew *ActiveCombo();

/// Where a drop-down of the wanted size goes for a combo at comboRect (both in screen
/// coordinates): directly below it, or above it when there is more room there, kept inside
/// available; the height shrinks to the room on the chosen side.
COMBOBOXNEW_EXPORT QRect dropDownGeometry(const QRect &comboRect, const QSize &wanted, const QRect &available);

/// An edit control with a drop button that borrows the shared drop-down lists: DropListBox for a
/// single choice, DropCheckListBox for MultiChoice. While its list is down the combo keeps the
/// keyboard focus and hands the list its keys; the edit then shows the text typed into the list.
class COMBOBOXNEW_EXPORT TComboBoxNew : public QLineEdit {
  Q_OBJECT
  // What a form designer sets; readOnly is QLineEdit's.
  Q_PROPERTY(ComboBoxNew::TFilterModeProperty::Value filterMode READ filterModeProperty WRITE setFilterMode)
  Q_PROPERTY(int dropDownCount READ DropDownCount WRITE setDropDownCount)
  Q_PROPERTY(bool freeText READ FreeText WRITE setFreeText)
  Q_PROPERTY(bool multiChoice READ MultiChoice WRITE setMultiChoice)
  Q_PROPERTY(QStringList items READ itemList WRITE setItems)
public:
  /// An empty single-choice combo with a prefix filter and 16 rows; initializeUnit() must have
  /// run before it drops down.
  explicit TComboBoxNew(QWidget *parent = nullptr);
  /// A combo destroyed while its list is down closes it first, quietly: the value stays and no
  /// handler runs.
  ~TComboBoxNew() override;

  /// @name FilterMode
  /// @{

  /// How typing into the dropped-down list narrows it; Prefix by default.
  TFilterMode FilterMode() const;
  void setFilterMode(TFilterMode mode);  ///< Sets FilterMode; it applies from the next drop-down.
  /// Sets FilterMode from a form's value (the code uic makes calls this); a number that is no
  /// mode leaves it as it is.
  void setFilterMode(TFilterModeProperty::Value mode);
  /// @}

  /// @name DropDownCount
  /// @{

  /// The most rows the dropped-down list shows at once; at least 1, 16 by default.
  int DropDownCount() const;
  void setDropDownCount(int rows);  ///< Sets DropDownCount; below 1 counts as 1.
  /// @}

  /// Fills the shared list with the items and shows it below (or above) the combo. Does nothing
  /// while ReadOnly or already dropped down; another combo's list that is down closes first by
  /// the rule for a click elsewhere. When a handler of that close drops a list down again, that
  /// drop-down stands and this combo stays closed.
  void DropDown();

  /// Wide enough for the widest of the first items, as a combo box sizes itself.
  QSize sizeHint() const override;

  /// Parent, ReadOnly, Text, Modified and SelStart are QLineEdit's parentWidget(), isReadOnly(),
  /// text(), isModified() and cursorPosition().

  /// True while CloseUp runs (its handlers included); CloseUp is not entered again then.
  bool InCloseUp() const;
  /// True while the combo's list is down.
  bool DroppedDown() const;

  /// @name Items
  /// @{

  /// The texts the combo offers, item n being text n.
  /// Taking the items to write them has the combo prepare them for its list, on a worker
  /// thread, once the event loop runs again; a drop-down before that prepares them itself.
  ///
  /// Items replaced while the list is down close it, choosing nothing: the list goes on showing
  /// the items it was filled with, so a row's number no longer names the item the user saw
  /// there. The close (CloseUp(false), OnCloseUp included) comes when the event loop runs again;
  /// an accept before that (Enter, a click on a row) closes the same way. Writing the same texts
  /// again changes nothing.
  QStringList &Items();
  const QStringList &Items() const;  ///< The items, to read.
  /// @}
  /// A copy of the items (the property items).
  QStringList itemList() const;
  /// Replaces the items, as writing them through Items() does (the property items).
  void setItems(const QStringList &items);

  /// The number of the item chosen, -1 for none (SelectIndex).
  int ItemIndex() const;

  /// @name FreeText
  /// @{

  /// A free-text combo keeps a text that is no item, and its drop-down closes when a contains
  /// filter leaves the list empty. Off by default.
  bool FreeText() const;
  void setFreeText(bool on);  ///< Sets FreeText.
  /// @}

  /// @name MultiChoice
  /// @{

  /// A multiple-choice combo drops down the check list; its value is CheckedItems. Off by default.
  bool MultiChoice() const;
  void setMultiChoice(bool on);  ///< Sets MultiChoice; it applies from the next drop-down.
  /// @}

  /// @name The drop-down in use
  /// @{

  /// The shared form and list this combo showed last (DropDown sets them); null before.
  QWidget *DropForm() const;
  TListBox *DropList() const;  ///< The shared list this combo showed last; null before.
  /// @}

  /// @name CheckedItems
  /// @{

  /// The value of a multiple-choice combo: item numbers, each at most once, in the order they
  /// were added.
  QList<ItemObject> &CheckedItems();
  const QList<ItemObject> &CheckedItems() const;  ///< CheckedItems, to read.
  /// @}

  /// @name Handlers
  /// A handler may delete the combo it came from (QObject::deleteLater is not needed). None runs
  /// while the combo's window is being destroyed: a window hidden with its list down closes it
  /// by the rule once the event loop runs, which a combo deleted with its window never reaches.
  /// @{

  /// Called when SelectIndex chooses an item; none by default.
  const TNotifyEvent &OnSelect() const;
  void setOnSelect(TNotifyEvent handler);  ///< Sets OnSelect; an empty function removes it.
  /// Called at the end of every CloseUp; none by default.
  const TNotifyEvent &OnCloseUp() const;
  void setOnCloseUp(TNotifyEvent handler);  ///< Sets OnCloseUp; an empty function removes it.
  /// @}

  /// Chooses item N: the text becomes its text, marked modified, and OnSelect is called. N out
  /// of range chooses none (ItemIndex -1) and, unless FreeText, empties the text.
  void SelectIndex(int N);
  bool IsItemChecked(int N) const;  ///< Item N is in CheckedItems.
  /// Adds item N to CheckedItems (at the end) or takes it out; a negative N does nothing.
  void SetItemChecked(int N, bool Checked);

  /// Hides the drop-down; with Accept the list's current item (and, for multiple choice, the
  /// check marks) becomes the combo's value.
  void CloseUp(bool Accept);
  /// While a multiple-choice list is down: the list shows only the checked items.
  void ShowOnlyChecked();
  /// While a multiple-choice list is down: the list shows only the unchecked items.
  void ShowOnlyUnchecked();

protected:
  /// The part of the screen a drop-down may cover; tests put a screen of their own here.
  virtual QRect availableGeometry() const;

  /// @name QLineEdit's event handlers, reimplemented
  /// @{

  /// The drop button is drawn and clicked; while the list is down the keys go to it, a click
  /// or wheel elsewhere closes it, and hiding the combo closes it (from the event loop).
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;  ///< Opens and closes the list by key and hands it the keys while it is down.
  void focusInEvent(QFocusEvent *event) override;  ///< Reimplemented: on Tab the text is selected after the focus has been announced.
  void contextMenuEvent(QContextMenuEvent *event) override;  ///< Reimplemented: the check list's marking commands by key while it is down.
  void mousePressEvent(QMouseEvent *event) override;  ///< Reimplemented: the drop button opens and closes the list; a press elsewhere closes it.
  void wheelEvent(QWheelEvent *event) override;  ///< Reimplemented: while the list is down, the wheel scrolls the list.
  void paintEvent(QPaintEvent *event) override;  ///< Reimplemented: draws the drop button over the edit.
  void resizeEvent(QResizeEvent *event) override;  ///< Reimplemented: keeps the text clear of the drop button.
  void hideEvent(QHideEvent *event) override;  ///< Reimplemented: a combo that is hidden closes its list once the event loop runs.
  /// @}

private:
  // The property's reading of FilterMode; moc's code calls it.
  TFilterModeProperty::Value filterModeProperty() const;

  friend class TComboBoxNewPrivate;
  std::unique_ptr<TComboBoxNewPrivate> d;
};

} // namespace ComboBoxNew
