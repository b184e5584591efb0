#include "ComboBoxNew/ComboAccessible.h"

#include "ComboBoxNew/ListAccessible.h"
#include "ComboBoxNew/THintListBox_p.h"
#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TComboBoxNew.h"

#include <QLabel>

namespace ComboBoxNew {

ComboAccessible::ComboAccessible(TComboBoxNew *combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

TComboBoxNew *ComboAccessible::combo() const
{
    return static_cast<TComboBoxNew *>(widget());
}

void *ComboAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ComboAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = combo()->DroppedDown();
    s.collapsed = !s.expanded;
    s.hasPopup = true;
    s.readOnly = combo()->isReadOnly();
    s.editable = !s.readOnly;
    // While the list is down the focus is the list's, as far as a reader is told.
    if (s.expanded)
        s.focused = false;
    return s;
}

QString ComboAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return combo()->text();
    // The name: accessibleName, else the text of the label whose buddy the combo is.
    return QAccessibleWidget::text(t);
}

QStringList ComboAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (!combo()->isReadOnly())
        names = QStringList{showMenuAction(), pressAction()} + names;
    return names;
}

void ComboAccessible::doAction(const QString &actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (combo()->DroppedDown())
        combo()->CloseUp(combo()->MultiChoice());
    else
        combo()->DropDown();
}

QStringList ComboAccessible::keyBindingsForAction(const QString &actionName) const
{
    // None, as a combo box gives: a reader would add them to every announcement of the combo.
    if (actionName == showMenuAction() || actionName == pressAction())
        return {};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

// ---- the text: the edit's own, with its selection and caret -------------------------------------

void ComboAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !combo()->hasSelectedText())
        return;
    *startOffset = combo()->selectionStart();
    *endOffset = *startOffset + combo()->selectionLength();
}

int ComboAccessible::selectionCount() const
{
    return combo()->hasSelectedText() ? 1 : 0;
}

void ComboAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void ComboAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        combo()->deselect();
}

void ComboAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        combo()->setSelection(startOffset, endOffset - startOffset);
}

int ComboAccessible::cursorPosition() const
{
    return combo()->cursorPosition();
}

void ComboAccessible::setCursorPosition(int position)
{
    combo()->setCursorPosition(position);
}

QString ComboAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return combo()->text().mid(startOffset, endOffset - startOffset);
}

int ComboAccessible::characterCount() const
{
    return int(combo()->text().size());
}

QRect ComboAccessible::characterRect(int offset) const
{
    const QString text = combo()->text();
    if (offset < 0 || offset >= text.size())
        return {};
    // Measured from the start of the text: close enough for a reader's magnifier, exact while
    // the edit has not scrolled a long text.
    const QFontMetrics metrics = combo()->fontMetrics();
    const int before = metrics.horizontalAdvance(text.left(offset));
    const int width = metrics.horizontalAdvance(text.at(offset));
    const QRect contents = combo()->contentsRect().marginsRemoved(combo()->textMargins());
    const QRect local(contents.left() + 2 + before, contents.center().y() - metrics.height() / 2,
                      width, metrics.height());
    return QRect(combo()->mapToGlobal(local.topLeft()), local.size());
}

int ComboAccessible::offsetAtPoint(const QPoint &point) const
{
    return combo()->cursorPositionAt(combo()->mapFromGlobal(point));
}

void ComboAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(endIndex);
    combo()->setCursorPosition(startIndex);
}

QString ComboAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run of plain text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// ---- the hint window --------------------------------------------------------------------------------

HintAccessible::HintAccessible(QLabel *hint) : QAccessibleWidget(hint, QAccessible::ToolTip) {}

QString HintAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name || t == QAccessible::Value)
        return static_cast<QLabel *>(widget())->text();
    return QAccessibleWidget::text(t);
}

// ---- the factory --------------------------------------------------------------------------------------

QAccessibleInterface *comboAccessibleFactory(const QString &className, QObject *object)
{
    // Qt asks by each class name up the inheritance chain: a subclass of the combo gets here too.
    if (className == QLatin1String(TComboBoxNew::staticMetaObject.className()))
        return new ComboAccessible(static_cast<TComboBoxNew *>(object));
    if (className == QLatin1String(HintWindow::staticMetaObject.className()))
        return new HintAccessible(static_cast<QLabel *>(object));
    if (className == QLatin1String(TListBox::staticMetaObject.className()))
        return new ListAccessible(static_cast<TListBox *>(object));
    return nullptr;
}

} // namespace ComboBoxNew
