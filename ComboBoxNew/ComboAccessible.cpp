/*
 * Presents the combo, its hint window and its list to assistive technology through Qt's
 * accessibility interfaces. The factory at the end picks the interface by class name.
 * ComboAccessible reads state and text live from the widget and, while the combo is not read-only,
 * puts one extra child in front of the widget's own children. That child, ComboEditAccessible,
 * keeps no text: its text calls go back through parent() to the combo's text interface, so both
 * report the same caret and selection.
 */
#include "ComboBoxNew/ComboAccessible.h"

#include "ComboBoxNew/ListAccessible.h"
#include "ComboBoxNew/THintListBox_p.h"
#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TComboBoxNew.h"

#include <QLabel>
#include <QPointer>

namespace ComboBoxNew {

namespace {

// The edit part of a combo: the combo's own text, editable where typing is possible.
class ComboEditAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    explicit ComboEditAccessible(TComboBoxNew *combo) : m_combo(combo) {}

    // The watched pointer turns null when the combo is destroyed, and with it this interface
    // becomes invalid.
    bool isValid() const override { return m_combo; }
    // The edit part has no QObject of its own; a reader finds its way up through parent().
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_combo ? m_combo->window()->windowHandle() : nullptr; }
    // Gives the interface Qt already keeps for the combo, or null once the combo is gone.
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_combo.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    void setText(QAccessible::Text, const QString &) override {}

    // Only the value is answered; a request for a name or description gets an empty string.
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Value ? m_combo->text() : QString();
    }

    // In screen coordinates, without the combo's frame and text margins.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_combo->contentsRect().marginsRemoved(m_combo->textMargins());
        return QRect(m_combo->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.readOnly = m_combo->isReadOnly();
        s.editable = !s.readOnly;
        s.invisible = !m_combo->isVisible();
        s.disabled = !m_combo->isEnabled();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is the second base, at another address than the first, so the pointer
        // has to be converted before it travels as void.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
    }

    // The text is the combo's: read through its interface.
    void selection(int index, int *start, int *end) const override { comboText()->selection(index, start, end); }
    int selectionCount() const override { return comboText()->selectionCount(); }
    void addSelection(int start, int end) override { comboText()->addSelection(start, end); }
    void removeSelection(int index) override { comboText()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { comboText()->setSelection(index, start, end); }
    int cursorPosition() const override { return comboText()->cursorPosition(); }
    void setCursorPosition(int position) override { comboText()->setCursorPosition(position); }
    QString text(int start, int end) const override { return comboText()->text(start, end); }
    int characterCount() const override { return comboText()->characterCount(); }
    QRect characterRect(int offset) const override { return comboText()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return comboText()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { comboText()->scrollToSubstring(start, end); }
    QString attributes(int offset, int *start, int *end) const override
    {
        return comboText()->attributes(offset, start, end);
    }

private:
    // Leads to ComboAccessible, whose interface_cast hands out the text interface that does the
    // work.
    QAccessibleTextInterface *comboText() const { return parent()->textInterface(); }

    QPointer<TComboBoxNew> m_combo;
};

} // namespace

ComboAccessible::ComboAccessible(TComboBoxNew *combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

// The edit interface is registered without a QObject, so no object's destruction would remove it
// from Qt's registry; it has to be deleted here.
ComboAccessible::~ComboAccessible()
{
    if (m_edit)
        QAccessible::deleteAccessibleInterface(m_edit);
}

TComboBoxNew *ComboAccessible::combo() const
{
    // The cast holds because the constructor accepts nothing but a TComboBoxNew.
    return static_cast<TComboBoxNew *>(widget());
}

void *ComboAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // QAccessibleWidget knows nothing of the text interface added here; without this branch
    // textInterface() would give null, and ComboEditAccessible relies on it.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ComboAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = combo()->DroppedDown();
    // Expanded and collapsed are kept opposite, so exactly one of them is set.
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

// Decides whether child 0 is the edit. Child count and indexes follow the read-only setting at the
// moment of the call, so childCount, child and indexOfChild must all ask here.
bool ComboAccessible::hasEdit() const
{
    return !combo()->isReadOnly();
}

// Made at the first request and registered once; later calls find it by its id. That is why m_edit
// is mutable in a const method.
QAccessibleInterface *ComboAccessible::edit() const
{
    if (!m_edit)
        m_edit = QAccessible::registerAccessibleInterface(new ComboEditAccessible(combo()));
    return QAccessible::accessibleInterface(m_edit);
}

int ComboAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + (hasEdit() ? 1 : 0);
}

QAccessibleInterface *ComboAccessible::child(int index) const
{
    if (hasEdit()) {
        if (index == 0)
            return edit();
        // The edit takes place 0, so the widget's own children move up by one: index 1 here is
        // child 0 of QAccessibleWidget.
        --index;
    }
    return QAccessibleWidget::child(index);
}

int ComboAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!hasEdit())
        return QAccessibleWidget::indexOfChild(child);
    // While m_edit is 0 the edit was never handed out, so child cannot be it, and the search need
    // not create one.
    if (m_edit && child == QAccessible::accessibleInterface(m_edit))
        return 0;
    const int index = QAccessibleWidget::indexOfChild(child);
    // A negative result means not found and must stay negative; adding one to -1 would name the
    // edit.
    return index < 0 ? index : index + 1;
}

QStringList ComboAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (!combo()->isReadOnly())
        names = QStringList{showMenuAction(), pressAction()} + names;
    return names;
}

// Both names toggle the list. CloseUp gets true for a multiple choice and false for a single one,
// the same argument DropDownSession::closeByRule passes.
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
    // Both offsets are already zero, so a wrong index or a missing selection reads as the empty
    // range 0 to 0.
    if (selectionIndex != 0 || !combo()->hasSelectedText())
        return;
    *startOffset = combo()->selectionStart();
    *endOffset = *startOffset + combo()->selectionLength();
}

int ComboAccessible::selectionCount() const
{
    return combo()->hasSelectedText() ? 1 : 0;
}

// The combo has at most one selection, so adding one replaces the current one.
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
    // The interface speaks of start and end, the combo of start and length: 2 to 5 becomes start
    // 2, length 3.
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
    // A reversed range must not reach mid(), where a length of -1 means everything up to the end.
    // The end offset is exclusive: 1 to 3 gives the characters at 1 and 2.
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
    // The caret place behind the last character has no rectangle either: offset 5 in a text of
    // five characters gives an empty one.
    if (offset < 0 || offset >= text.size())
        return {};
    // Measured from the start of the text: close enough for a reader's magnifier, exact while
    // the edit has not scrolled a long text.
    const QFontMetrics metrics = combo()->fontMetrics();
    // The width of everything before the character gives its distance from the start of the text.
    const int before = metrics.horizontalAdvance(text.left(offset));
    const int width = metrics.horizontalAdvance(text.at(offset));
    const QRect contents = combo()->contentsRect().marginsRemoved(combo()->textMargins());
    // One line of text, centred vertically: its top lies half a font height above the middle of
    // the contents.
    const QRect local(contents.left() + 2 + before, contents.center().y() - metrics.height() / 2,
                      width, metrics.height());
    return QRect(combo()->mapToGlobal(local.topLeft()), local.size());
}

int ComboAccessible::offsetAtPoint(const QPoint &point) const
{
    // The reader gives a screen point, while cursorPositionAt takes one in the combo's own
    // coordinates.
    return combo()->cursorPositionAt(combo()->mapFromGlobal(point));
}

void ComboAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(endIndex);
    // Scrolling is done by moving the caret, so this call also changes what cursorPosition()
    // reports.
    combo()->setCursorPosition(startIndex);
}

QString ComboAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run of plain text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    // An empty string means no attributes for the run, which spans the whole text whatever offset
    // was asked.
    return {};
}

// ---- the hint window --------------------------------------------------------------------------------

HintAccessible::HintAccessible(QLabel *hint) : QAccessibleWidget(hint, QAccessible::ToolTip) {}

QString HintAccessible::text(QAccessible::Text t) const
{
    // The name and the value are the same text, so a reader that asks for either gets the full
    // hint.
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
    // Null tells Qt that this factory does not know the class, and it goes on looking elsewhere.
    return nullptr;
}

} // namespace ComboBoxNew
