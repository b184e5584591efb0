/*
 * Gives two list boxes a hint window for items too wide to read and a filter driven by typed text.
 * Each list owns one HintListMembersPrivate, an event filter that sees input before the list does:
 * pointer moves lead to mouseMoved(), keys with text to keyPress(), which updates typedText and
 * passes it to the filter engine. Escape leaves as a cancelled signal that each list class
 * forwards as its own.
 */
#include "ComboBoxNew/THintListBox.h"

#include "ComboBoxNew/THintListBox_p.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

namespace ComboBoxNew {

// With an item at left 0, top 40, height 16 and a text 200 wide, the result is left 0, top 61,
// width 210, height 16.
QRect hintRect(const QRect &itemRect, int itemHeight, int hintTextWidth)
{
    const int top = itemRect.top() + itemHeight + 5;
    return QRect(itemRect.left(), top, hintTextWidth + 10, itemHeight);
}

// ---- the part both lists share -----------------------------------------------------------------

HintListMembersPrivate::HintListMembersPrivate(TListBox *list)
    : list(list), filterEngine(new TListBoxFilterEngine(list))
{
    // Hints follow the bare pointer, so the view must see moves without a button held.
    list->setMouseTracking(true);
    // Both widgets need the filter: keys and focus changes arrive at the list itself, mouse moves
    // at its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // Any scrolling of the list moves the items away from their hint.
    scrollWatch = QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                   [this] { hideHint(); });
}

// HintListMembers is the second base of both lists and so is destroyed before the list box part;
// the list and its hint window still exist here.
HintListMembersPrivate::~HintListMembersPrivate()
{
    QObject::disconnect(scrollWatch);
    hideHint();
}

bool HintListMembersPrivate::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::Leave:
        if (watched == list)
            hideHint();
        break;
    case QEvent::MouseMove:
        if (watched == list->viewport())
            mouseMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::KeyPress:
        if (watched == list) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // keyPress() reads the first character, so an empty text must not get there.
            if (!text.isEmpty() && !keyPress(text)) {
                event->accept();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

QLabel *HintListMembersPrivate::ensureHintWindow()
{
    if (!hintWindow) {
        // A tooltip window: frameless, above everything, shown without taking the focus. Owned
        // by the list box, so it goes with it.
        auto *window = new HintWindow(list);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setFocusPolicy(Qt::NoFocus);
        window->setFont(QToolTip::font());
        window->setPalette(QToolTip::palette());
        window->setBackgroundRole(QPalette::ToolTipBase);
        window->setForegroundRole(QPalette::ToolTipText);
        window->setAutoFillBackground(true);
        window->setFrameShape(QFrame::Box);
        window->setLineWidth(1);
        // Margins of 4 and a frame of 1 pixel on both sides add up to the 10 pixels hintRect()
        // adds to the text width.
        window->setContentsMargins(4, 0, 4, 0);
        window->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        hintWindow = window;
    }
    return hintWindow;
}

void HintListMembersPrivate::hideHint()
{
    // lastHintIndex stays, so further moves over the same item do not bring the hint back until
    // another item has been considered.
    if (hintWindow)
        hintWindow->hide();
}

void HintListMembersPrivate::mouseMoved(const QPoint &clientPos)
{
    // Only a different item costs more than this one look-up.
    const int index = list->ItemAtPos(clientPos, true);
    if (index == lastHintIndex || index == -1)
        return;
    hideHint();
    const QString text = list->Items().Strings(index);
    // Recorded before the width test, so an item that fits is not measured again on every move.
    lastHintIndex = index;

    const int thumbWidth = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // The scroll bar's width is taken off whether or not the bar shows. In a list 200 wide with a
    // 17 pixel bar, a text of 175 gets no hint and one of 176 does.
    if (list->fontMetrics().horizontalAdvance(text) <= list->width() - thumbWidth - 8)
        return;

    // Needed before the rectangle, because the hint's width is measured in the window's own font,
    // not the list's.
    QLabel *window = ensureHintWindow();
    const QRect client = hintRect(list->ItemRect(index), list->ItemHeight(),
                                  window->fontMetrics().horizontalAdvance(text));
    // The hint stands exactly at the rectangle's corner, also where that is partly off screen,
    // and is 4 pixels higher than one item.
    const QPoint topLeft = list->viewport()->mapToGlobal(client.topLeft());
    window->setText(text);
    window->setGeometry(QRect(topLeft, QSize(client.width(), client.height() + 4)));
    window->show();
    window->raise();
}

bool HintListMembersPrivate::keyPress(const QString &text)
{
    const char16_t key = text.at(0).unicode();
    // Only the first UTF-16 unit decides, but the whole text is appended, so a character made of
    // two units stays together.
    if (key >= 32) {
        typedText += text;
    } else if (key == 8) {
        typedText.chop(1);
    } else if (key == 27) {
        // Emptied before the signal, so a directly connected slot already reads an empty
        // TypedText(). The filter is not run again here.
        typedText.clear();
        emit cancelled();
        return false;
    }
    // Enter reaches OnKeyPress unfiltered; the handler there closes the drop-down.
    if (key != 13)
        applyFilter(typedText);
    return true;
}

void HintListMembersPrivate::applyFilter(const QString &text)
{
    filterEngine->FilterText(text);
}

// ---- the members both lists add ------------------------------------------------------------------

HintListMembers::HintListMembers(TListBox *list)
    : d(std::make_unique<HintListMembersPrivate>(list))
{
}

// Defined here because the unique_ptr can delete HintListMembersPrivate only where that class is
// complete.
HintListMembers::~HintListMembers() = default;

int HintListMembers::LastHintIndex() const { return d->lastHintIndex; }
QLabel *HintListMembers::HintWindow() const { return d->hintWindow; }
QString HintListMembers::TypedText() const { return d->typedText; }
void HintListMembers::setTypedText(const QString &text) { d->typedText = text; }
TListBoxFilterEngine *HintListMembers::FilterEngine() const { return d->filterEngine; }
// Leaves typedText alone, so the next typed key filters by the typed text again, not by Text.
void HintListMembers::ApplyFilter(const QString &Text) { d->applyFilter(Text); }

// ---- the two lists ------------------------------------------------------------------------------

THintListBox::THintListBox(QWidget *parent) : TListBox(parent), HintListMembers(this)
{
    // HintListMembers is no QObject and cannot have signals, hence the forwarding.
    connect(HintListMembersPrivate::get(this), &HintListMembersPrivate::cancelled, this,
            &THintListBox::cancelled);
}

THintCheckListBox::THintCheckListBox(QWidget *parent)
    : TCheckListBox(parent), HintListMembers(this)
{
    connect(HintListMembersPrivate::get(this), &HintListMembersPrivate::cancelled, this,
            &THintCheckListBox::cancelled);
}

void THintCheckListBox::GetCheckedObjects(QList<ItemObject> &List) const
{
    // Shown items only, unlike SetCheckedObjects(): with A and B checked and B filtered out, this
    // appends A alone, and setting that result back would unmark B.
    appendCheckedObjects(List, Scope::Shown);
}

void THintCheckListBox::SetCheckedObjects(const QList<ItemObject> &List)
{
    setCheckedObjects(List, Scope::ShownAndHidden);
}

} // namespace ComboBoxNew
