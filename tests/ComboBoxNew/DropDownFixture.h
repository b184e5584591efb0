#pragma once

// Test support for the shared drop-down forms: the unit is started for every test and shut down
// after it, and a combo is dropped down the way its own drop-down operation would do it.

#include "ComboBoxNew/ComboBoxNew.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/THookedForm.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace ComboBoxNewTest {

using namespace ComboBoxNew;

// Shown items' objects in list order.
inline QList<ItemObject> shownObjects(const TListBox &list)
{
    QList<ItemObject> objects;
    for (int i = 0; i < list.Items().Count(); ++i)
        objects.append(list.Items().Objects(i));
    return objects;
}

inline QStringList shownTexts(const TListBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.Items().Count(); ++i)
        texts.append(list.Items().Strings(i));
    return texts;
}

// Fills the combo's shared list and makes it the active, dropped-down combo.
inline void dropDown(TComboBoxNew &combo)
{
    TListBox *list = combo.MultiChoice() ? static_cast<TListBox *>(DropCheckListBox.data())
                                         : static_cast<TListBox *>(DropListBox.data());
    THookedForm *form = combo.MultiChoice() ? CheckListDropForm.data() : ListDropForm.data();
    // A refill starts from nothing: what an earlier filter hid comes back first, then all goes.
    TListBoxFilterEngine *engine = combo.MultiChoice() ? DropCheckListBox->FilterEngine()
                                                       : DropListBox->FilterEngine();
    engine->FilterPrefix(QString());
    list->Items().BeginUpdate();
    list->Items().Clear();
    for (int n = 0; n < combo.Items().size(); ++n)
        list->Items().AddObject(combo.Items().at(n), ItemObject(n));
    list->Items().EndUpdate();
    if (combo.MultiChoice())
        DropCheckListBox->SetCheckedObjects(combo.CheckedItems());
    combo.setDropForm(form);
    combo.setDropList(list);
    combo.setDroppedDown(true);
    ActiveCombo = &combo;
    form->setOwner(combo.window());
    form->show();
}

// Marks of the check list, shown and hidden, must show exactly CheckedItems.
inline void expectMarksShow(const QList<ItemObject> &checked)
{
    const TListBoxFilterEngine *engine = DropCheckListBox->FilterEngine();
    for (int i = 0; i < DropCheckListBox->Items().Count(); ++i) {
        const ItemObject object = DropCheckListBox->Items().Objects(i);
        EXPECT_EQ(DropCheckListBox->Checked(i), checked.contains(object)) << "shown item " << object;
    }
    for (int j = 0; j < engine->HiddenCount(); ++j) {
        const ItemObject object = engine->HiddenObjects(j);
        EXPECT_EQ(engine->HiddenChecked(j), checked.contains(object)) << "hidden item " << object;
    }
}

class DropDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initializeUnit();
        CheckClicked = false;
    }
    void TearDown() override
    {
        ActiveCombo = nullptr;
        finalizeUnit();
    }
};

} // namespace ComboBoxNewTest
