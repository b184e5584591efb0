#include "ComboBoxNew/THintListBox.h"

#include "ComboBoxNew/THintListBox_p.h"
#include "ComboBoxNew/TComboBoxNew.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

namespace ComboBoxNew {

QRect hintRect(const QRect &itemRect, int itemHeight, int hintTextWidth)
{
    const int top = itemRect.top() + itemHeight + 5;
    return QRect(itemRect.left(), top, hintTextWidth + 10, itemHeight);
}

// ---- the part both lists share -----------------------------------------------------------------

HintListSupport::HintListSupport(TListBox *list)
    : list(list), filterEngine(std::make_unique<TListBoxFilterEngine>(list))
{
    // Hints follow the bare pointer, so the view must see moves without a button held.
    list->setMouseTracking(true);
    // Any scrolling of the list moves the items away from their hint.
    scrollWatch = QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list,
                                   [this] { hideHint(); });
}

HintListSupport::~HintListSupport()
{
    // The list box outlives this part by its base destructors, which may still scroll.
    QObject::disconnect(scrollWatch);
    filterEngine.reset();
    hideHint();
}

QLabel *HintListSupport::ensureHintWindow()
{
    if (!hintWindow) {
        // A tooltip window: frameless, above everything, shown without taking the focus. Owned
        // by the list box, so it goes with it.
        auto *window = new QLabel(list, Qt::ToolTip);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setFocusPolicy(Qt::NoFocus);
        window->setFont(QToolTip::font());
        window->setPalette(QToolTip::palette());
        window->setBackgroundRole(QPalette::ToolTipBase);
        window->setForegroundRole(QPalette::ToolTipText);
        window->setAutoFillBackground(true);
        window->setFrameShape(QFrame::Box);
        window->setLineWidth(1);
        window->setContentsMargins(4, 0, 4, 0);
        window->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        hintWindow = window;
    }
    return hintWindow;
}

void HintListSupport::hideHint()
{
    if (hintWindow)
        hintWindow->hide();
}

void HintListSupport::mouseMoved(const QPoint &clientPos)
{
    // Only a different item costs more than this one look-up.
    const int index = list->ItemAtPos(clientPos, true);
    if (index == lastHintIndex || index == -1)
        return;
    hideHint();
    const QString text = list->Items().Strings(index);
    lastHintIndex = index;

    const int thumbWidth = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    if (list->fontMetrics().horizontalAdvance(text) <= list->width() - thumbWidth - 8)
        return;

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

bool HintListSupport::keyPress(const QString &text)
{
    const char16_t key = text.at(0).unicode();
    if (key >= 32) {
        typedText += text;
    } else if (key == 8) {
        typedText.chop(1);
    } else if (key == 27) {
        typedText.clear();
        if (TComboBoxNew *combo = ActiveCombo)
            combo->CloseUp(false);
        return false;
    }
    // Enter reaches OnKeyPress unfiltered; the handler there closes the drop-down.
    if (key != 13)
        applyFilter(typedText);
    return true;
}

void HintListSupport::applyFilter(const QString &text)
{
    filterEngine->FilterText(text);
}

namespace {

// OnKeyPress, then whether the list box's own handling should see the key.
bool fireKeyPress(const TKeyPressEvent &handler, QObject *sender, const QString &text)
{
    QChar key = text.at(0);
    if (handler)
        handler(sender, key);
    return !key.isNull();
}

} // namespace

// ---- THintListBox ------------------------------------------------------------------------------

THintListBox::THintListBox(QWidget *parent)
    : TListBox(parent), m_hint(std::make_unique<HintListSupport>(this))
{
}

THintListBox::~THintListBox() = default;

int THintListBox::LastHintIndex() const { return m_hint->lastHintIndex; }
QLabel *THintListBox::HintWindow() const { return m_hint->hintWindow; }
QString THintListBox::TypedText() const { return m_hint->typedText; }
TListBoxFilterEngine *THintListBox::FilterEngine() const { return m_hint->filterEngine.get(); }
void THintListBox::ApplyFilter(const QString &Text) { m_hint->applyFilter(Text); }

void THintListBox::focusOutEvent(QFocusEvent *event)
{
    m_hint->hideHint();
    TListBox::focusOutEvent(event);
}

void THintListBox::leaveEvent(QEvent *event)
{
    m_hint->hideHint();
    TListBox::leaveEvent(event);
}

void THintListBox::mouseMoveEvent(QMouseEvent *event)
{
    TListBox::mouseMoveEvent(event);
    m_hint->mouseMoved(event->position().toPoint());
}

void THintListBox::mouseReleaseEvent(QMouseEvent *event)
{
    TListBox::mouseReleaseEvent(event);
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

void THintListBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!text.isEmpty()) {
        if (!m_hint->keyPress(text) || !fireKeyPress(OnKeyPress, this, text)) {
            event->accept();
            return;
        }
    }
    TListBox::keyPressEvent(event);
}

// ---- THintCheckListBox -------------------------------------------------------------------------

THintCheckListBox::THintCheckListBox(QWidget *parent)
    : TCheckListBox(parent), m_hint(std::make_unique<HintListSupport>(this))
{
}

THintCheckListBox::~THintCheckListBox() = default;

int THintCheckListBox::LastHintIndex() const { return m_hint->lastHintIndex; }
QLabel *THintCheckListBox::HintWindow() const { return m_hint->hintWindow; }
QString THintCheckListBox::TypedText() const { return m_hint->typedText; }
TListBoxFilterEngine *THintCheckListBox::FilterEngine() const { return m_hint->filterEngine.get(); }
void THintCheckListBox::ApplyFilter(const QString &Text) { m_hint->applyFilter(Text); }

void THintCheckListBox::GetCheckedObjects(QList<ItemObject> &List) const
{
    appendCheckedObjects(List, Scope::Shown);
}

void THintCheckListBox::SetCheckedObjects(const QList<ItemObject> &List)
{
    setCheckedObjects(List, Scope::ShownAndHidden);
}

void THintCheckListBox::focusOutEvent(QFocusEvent *event)
{
    m_hint->hideHint();
    TCheckListBox::focusOutEvent(event);
}

void THintCheckListBox::leaveEvent(QEvent *event)
{
    m_hint->hideHint();
    TCheckListBox::leaveEvent(event);
}

void THintCheckListBox::mouseMoveEvent(QMouseEvent *event)
{
    TCheckListBox::mouseMoveEvent(event);
    m_hint->mouseMoved(event->position().toPoint());
}

void THintCheckListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The list's own handling first: a click on a check box reports clickCheck before OnMouseUp.
    TCheckListBox::mouseReleaseEvent(event);
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

void THintCheckListBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!text.isEmpty()) {
        if (!m_hint->keyPress(text) || !fireKeyPress(OnKeyPress, this, text)) {
            event->accept();
            return;
        }
    }
    TCheckListBox::keyPressEvent(event);
}

} // namespace ComboBoxNew
