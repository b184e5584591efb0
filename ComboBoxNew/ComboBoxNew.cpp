#include "ComboBoxNew/ComboBoxNew.h"

#include "ComboBoxNew/CheckListCommands.h"
#include "ComboBoxNew/ComboAccessible.h"
#include "ComboBoxNew/DropDownForms.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/TGlobalWindow.h"
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/THookedForm.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace ComboBoxNew {

QPointer<THookedForm> ListDropForm;
QPointer<THintListBox> DropListBox;
QPointer<THookedForm> CheckListDropForm;
QPointer<THintCheckListBox> DropCheckListBox;
QPointer<QMenu> CheckListPopup;
bool CheckClicked = false;

namespace {

THookedForm *makeHostForm()
{
    auto *form = new THookedForm;
    form->InstallHook();
    form->resize(122, 100);
    return form;
}

// The list fills the form's client area.
void placeOnForm(TListBox *list, THookedForm *form)
{
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The combo sizes the form to the rows it shows, also below the list's own minimum.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(list);
    // An item too wide for the list shows whole in its hint, not behind a scroll bar.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// What the lists and the forms report reaches the combo whose list is down at that moment.
// Direct connections: the combo closes inside the report, as if called from there.
template <class List>
void connectToActiveCombo(List *list, THookedForm *form)
{
    QObject::connect(list, &List::cancelled, list, [] {
        if (TComboBoxNew *combo = ActiveCombo())
            combo->CloseUp(false);
    }, Qt::DirectConnection);
    QObject::connect(list->FilterEngine(), &TListBoxFilterEngine::emptied, list, [] {
        TComboBoxNew *combo = ActiveCombo();
        if (combo && combo->FreeText())
            combo->CloseUp(true);
    }, Qt::DirectConnection);
    QObject::connect(form, &THookedForm::activationLost, form, [] {
        if (TComboBoxNew *combo = ActiveCombo())
            combo->CloseUp(combo->MultiChoice());
    }, Qt::DirectConnection);
}

// Starts not yet matched by a shut-down. The GUI thread alone starts and stops the unit, as it
// alone may make widgets.
int startsHeld = 0;

} // namespace

void CreateDropDownForms()
{
    // A second set would leave the first one's windows behind, never freed.
    if (ListDropForm || CheckListDropForm)
        return;
    ListDropForm = makeHostForm();
    DropListBox = new THintListBox(ListDropForm);
    placeOnForm(DropListBox, ListDropForm);
    DropListBox->setSorted(true);
    DropListBox->setOnKeyPress(&TGlobalWindow::ListKeyPress);
    DropListBox->setOnMouseUp(&TGlobalWindow::ListMouseUp);
    connectToActiveCombo(DropListBox.data(), ListDropForm.data());

    CheckListDropForm = makeHostForm();
    DropCheckListBox = new THintCheckListBox(CheckListDropForm);
    placeOnForm(DropCheckListBox, CheckListDropForm);
    DropCheckListBox->setSorted(true);
    DropCheckListBox->setOnKeyPress(&TGlobalWindow::ListKeyPress);
    QObject::connect(DropCheckListBox, &TCheckListBox::clickCheck, DropCheckListBox,
                     [] { TGlobalWindow::ListClickCheck(DropCheckListBox); });
    DropCheckListBox->setOnMouseUp(&TGlobalWindow::ListMouseUp);
    connectToActiveCombo(DropCheckListBox.data(), CheckListDropForm.data());

    CheckListPopup = new QMenu(CheckListDropForm);
    for (int command = 1; command <= int(CheckListCaptions.size()); ++command) {
        auto *item = CheckListPopup->addAction(CheckListCaptions[size_t(command - 1)]);
        item->setData(command);   // the command number travels as the item's help context
        QObject::connect(item, &QAction::triggered, item,
                         [item] { TGlobalWindow::PopupItemClick(item); });
    }

    // The popup menu of the list: shown on the context-menu request, at the pointer.
    DropCheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(DropCheckListBox, &QWidget::customContextMenuRequested, CheckListPopup,
                     [](const QPoint &pos) {
                         CheckListPopup->popup(DropCheckListBox->viewport()->mapToGlobal(pos));
                     });
}

void FreeDropDownForms()
{
    // Deleting a form deletes its list and, for the check list, the popup menu with its items.
    delete ListDropForm.data();
    delete CheckListDropForm.data();
}

void initializeUnit()
{
    // Before any combo exists: Qt keeps the first interface it made for a widget.
    if (startsHeld++ == 0)
        QAccessible::installFactory(&comboAccessibleFactory);
    // It builds only while there are none: a start after a caller's own FreeDropDownForms()
    // builds them again.
    CreateDropDownForms();
}

void finalizeUnit()
{
    if (startsHeld == 0 || --startsHeld > 0)
        return;
    FreeDropDownForms();
    // A later start installs it again; meanwhile no interface of ours outlives the unit's code,
    // which a plugin's library may take away with it.
    QAccessible::removeFactory(&comboAccessibleFactory);
}

} // namespace ComboBoxNew
