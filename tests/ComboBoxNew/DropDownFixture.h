#pragma once

// Test support for the shared drop-down forms: the unit is started for every test and shut down
// after it.

#include "ComboBoxNew/CheckListCommands.h"
#include "ComboBoxNew/ComboBoxNew.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/THookedForm.h"
#include "ComboBoxNew/TComboBoxNew_p.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QApplication>
#include <QList>
#include <QMouseEvent>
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

// Drops the combo down through its own operation: its shared list refilled, marks and selection
// set, the form shown; a failure when it stays up.
inline void dropDown(TComboBoxNew &combo)
{
    combo.DropDown();
    EXPECT_TRUE(combo.DroppedDown()) << "the combo did not drop down";
}

// An item wider than the list, dropped down with one other and the mouse moved onto it; returns
// its text.
inline QString hoverOverAWideItem(TComboBoxNew &combo)
{
    const QString wide = "Apple with a name far too long to fit into the width of the drop-down list";
    combo.Items() = {wide, "Banana"};
    combo.DropDown();
    const QPoint at = DropListBox->ItemRect(0).center();
    QMouseEvent move(QEvent::MouseMove, at, DropListBox->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(DropListBox->viewport(), &move);
    return wide;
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
        setActiveCombo(nullptr);
        finalizeUnit();
    }
};

} // namespace ComboBoxNewTest
