// The combo control: its items and the operations on them, its properties, its button and size.

#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/DropDownSession_p.h"
#include "ComboBoxNew/TListBatch.h"
#include "ComboBoxNew/TListBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace ComboBoxNew {

QPointer<TComboBoxNew> ActiveCombo;

namespace {

QStyleOptionComboBox comboOption(const TComboBoxNew *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    if (combo->DroppedDown()) {
        option.state |= QStyle::State_On;
        option.activeSubControls = QStyle::SC_ComboBoxArrow;
    }
    return option;
}

} // namespace

TComboBoxNew::TComboBoxNew(QWidget *parent) : QLineEdit(parent)
{
    updateButtonMargin();
}

TComboBoxNew::~TComboBoxNew()
{
    // No host form stays on the screen without its combo. The close is quiet: a value accepted
    // now would die with the combo, and OnSelect/OnCloseUp would run while the form that set them
    // is already half destroyed (Qt deletes children after the subclass destructor).
    if (m_droppedDown) {
        if (m_dropForm)
            m_dropForm->hide();
        m_droppedDown = false;
        endDropDown(m_session.get(), false);
    }
    m_session.reset();
    if (ActiveCombo == this)
        ActiveCombo = nullptr;
}

TListBox *TComboBoxNew::DropList() const
{
    return static_cast<TListBox *>(m_dropList.data());
}

void TComboBoxNew::setDropList(TListBox *list)
{
    m_dropList = list;
}

// ---- the item operations ----------------------------------------------------------------------

void TComboBoxNew::SelectIndex(int N)
{
    if (N >= 0 && N < m_items.size()) {
        m_itemIndex = N;
        setText(m_items.at(N));
        setModified(true);
        if (OnSelect) {
            // The handler may delete the combo; its own captures live through the call.
            const QPointer<TComboBoxNew> self(this);
            const TNotifyEvent handler = OnSelect;
            handler(this);
            if (!self)
                return;
        }
        setCursorPosition(0);
        return;
    }
    m_itemIndex = -1;
    if (!m_freeText) {
        // QLineEdit::setText clears the modified flag; no valid item must leave it as it was.
        const bool wasModified = isModified();
        setText(QString());
        setModified(wasModified);
    }
}

bool TComboBoxNew::IsItemChecked(int N) const
{
    return N >= 0 && m_checkedItems.contains(ItemObject(N));
}

void TComboBoxNew::SetItemChecked(int N, bool Checked)
{
    if (N < 0)
        return;
    const qsizetype at = m_checkedItems.indexOf(ItemObject(N));
    if (Checked && at == -1)
        m_checkedItems.append(ItemObject(N));
    else if (!Checked && at != -1)
        m_checkedItems.removeAt(at);
}

// ---- the items, prepared for the shared lists ----------------------------------------------------

void TComboBoxNew::setItems(const QStringList &items)
{
    Items() = items;
}

QStringList &TComboBoxNew::Items()
{
    // Whoever writes the items is done with them by the time the event loop runs again.
    if (!m_preparePosted) {
        m_preparePosted = true;
        QMetaObject::invokeMethod(this, [this] {
            m_preparePosted = false;
            if (!m_batch || !m_batchItems.isSharedWith(m_items)) {
                m_batch = std::make_unique<TListBatch>(TListBatch::inBackground(m_items));
                m_batchItems = m_items;
            }
            // Replaced while the list is down, which shows the old items: it closes, choosing
            // nothing, as an accept before now would have done.
            if (m_session && m_session->itemsReplaced(m_items))
                CloseUp(false);
        }, Qt::QueuedConnection);
    }
    return m_items;
}

const TListBatch &TComboBoxNew::batch()
{
    // Sorting and converting are the dear part of a drop-down; they hold as long as the items do.
    if (!m_batch || !m_batchItems.isSharedWith(m_items)) {
        m_batch = std::make_unique<TListBatch>(m_items);
        m_batchItems = m_items;
    }
    return *m_batch;
}

// ---- the control: button, size, drawing ----------------------------------------------------------

QRect TComboBoxNew::buttonRect() const
{
    const QStyleOptionComboBox option = comboOption(this);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void TComboBoxNew::updateButtonMargin()
{
    // The text stops where the button begins.
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int margin = qMax(0, width() - buttonRect().left() - frame);
    if (textMargins().right() != margin)
        setTextMargins(0, 0, margin, 0);
}

QSize TComboBoxNew::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int textWidth = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    // The first items are enough to size by; a list of a million is not measured.
    const qsizetype measured = qMin<qsizetype>(m_items.size(), 1000);
    for (qsizetype n = 0; n < measured; ++n)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(m_items.at(n)));
    const QStyleOptionComboBox option = comboOption(this);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                     QSize(textWidth, metrics.height()), this);
}

void TComboBoxNew::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // The button as the style draws a combo box's, over the part the text leaves free.
    QPainter painter(this);
    const QStyleOptionComboBox option = comboOption(this);
    painter.setClipRect(buttonRect());
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

void TComboBoxNew::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateButtonMargin();
}

bool TComboBoxNew::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        updateButtonMargin();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

} // namespace ComboBoxNew
