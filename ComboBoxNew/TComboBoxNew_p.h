#pragma once

#include "ComboBoxNew/DropDownSession_p.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/TListBatch.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace ComboBoxNew {

// What the unit's own code sets: the combo whose shared list is down (the unit clears it when
// that combo is destroyed).
void setActiveCombo(TComboBoxNew *combo);

// A combo's state and the steps only the unit's code takes; the public class holds nothing else.
class TComboBoxNewPrivate {
public:
    explicit TComboBoxNewPrivate(TComboBoxNew *combo) : q(combo) {}

    static TComboBoxNewPrivate *get(TComboBoxNew *combo) { return combo->d.get(); }
    static const TComboBoxNewPrivate *get(const TComboBoxNew *combo) { return combo->d.get(); }

    // The flag alone: nothing is shown or hidden.
    void setDroppedDown(bool on) { droppedDown = on; }
    // The form CloseUp hides and the list it reads.
    void setDropForm(QWidget *form) { dropForm = form; }
    void setDropList(TListBox *list);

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
    // The items prepared for the lists.
    const TListBatch &batch();

    TComboBoxNew *const q;
    bool inCloseUp = false;
    bool droppedDown = false;
    bool freeText = false;
    bool multiChoice = false;
    int itemIndex = -1;
    QStringList items;
    QList<ItemObject> checkedItems;
    bool preparePosted = false;
    QPointer<QWidget> dropForm;
    QPointer<QWidget> dropList;   // a TListBox
    TFilterMode filterMode = TFilterMode::Prefix;
    int dropDownCount = 16;
    QString typedText;   // this combo's typed text, kept from one drop-down to the next
    TNotifyEvent onSelect;
    TNotifyEvent onCloseUp;
    // Exactly while this combo's own drop-down is down (the flag alone may be set from outside).
    std::unique_ptr<DropDownSession> session;
    // items prepared for the lists, kept until the items change (batchItems then no longer
    // shares their data).
    QStringList batchItems;
    std::unique_ptr<TListBatch> preparedBatch;
};

} // namespace ComboBoxNew
