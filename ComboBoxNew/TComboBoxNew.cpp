// The combo control: its items and the operations on them, its properties, its button and size.

#include "ComboBoxNew/TComboBoxNew.h"

#include "ComboBoxNew/TComboBoxNew_p.h"
#include "ComboBoxNew/TListBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace ComboBoxNew {

namespace {

// Watched, so that a combo destroyed while it is active reads as none.
QPointer<TComboBoxNew> activeCombo;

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

TComboBoxNew *ActiveCombo()
{
    return activeCombo.data();
}

void setActiveCombo(TComboBoxNew *combo)
{
    activeCombo = combo;
}

TComboBoxNew::TComboBoxNew(QWidget *parent)
    : QLineEdit(parent), d(std::make_unique<TComboBoxNewPrivate>(this))
{
    d->updateButtonMargin();
}

TComboBoxNew::~TComboBoxNew()
{
    // No host form stays on the screen without its combo. The close is quiet: a value accepted
    // now would die with the combo, and OnSelect/OnCloseUp would run while the form that set them
    // is already half destroyed (Qt deletes children after the subclass destructor).
    if (d->droppedDown) {
        if (d->dropForm)
            d->dropForm->hide();
        d->droppedDown = false;
        d->endDropDown(d->session.get(), false);
    }
    d->session.reset();
    if (activeCombo == this)
        activeCombo = nullptr;
}

// ---- the properties and the handlers -----------------------------------------------------------

TFilterMode TComboBoxNew::FilterMode() const { return d->filterMode; }
void TComboBoxNew::setFilterMode(TFilterMode mode) { d->filterMode = mode; }

TFilterModeProperty::Value TComboBoxNew::filterModeProperty() const
{
    return TFilterModeProperty::Value(int(d->filterMode));
}

void TComboBoxNew::setFilterMode(TFilterModeProperty::Value mode)
{
    // setProperty takes any number; only the three modes mean something to the drop-down.
    switch (mode) {
    case TFilterModeProperty::None:
    case TFilterModeProperty::Prefix:
    case TFilterModeProperty::Contains:
        d->filterMode = TFilterMode(int(mode));
        break;
    }
}
int TComboBoxNew::DropDownCount() const { return d->dropDownCount; }
void TComboBoxNew::setDropDownCount(int rows) { d->dropDownCount = qMax(1, rows); }
bool TComboBoxNew::InCloseUp() const { return d->inCloseUp; }
bool TComboBoxNew::DroppedDown() const { return d->droppedDown; }
const QStringList &TComboBoxNew::Items() const { return d->items; }
QStringList TComboBoxNew::itemList() const { return d->items; }
int TComboBoxNew::ItemIndex() const { return d->itemIndex; }
bool TComboBoxNew::FreeText() const { return d->freeText; }
void TComboBoxNew::setFreeText(bool on) { d->freeText = on; }
bool TComboBoxNew::MultiChoice() const { return d->multiChoice; }
void TComboBoxNew::setMultiChoice(bool on) { d->multiChoice = on; }
QWidget *TComboBoxNew::DropForm() const { return d->dropForm; }
QList<ItemObject> &TComboBoxNew::CheckedItems() { return d->checkedItems; }
const QList<ItemObject> &TComboBoxNew::CheckedItems() const { return d->checkedItems; }
const TNotifyEvent &TComboBoxNew::OnSelect() const { return d->onSelect; }
void TComboBoxNew::setOnSelect(TNotifyEvent handler) { d->onSelect = std::move(handler); }
const TNotifyEvent &TComboBoxNew::OnCloseUp() const { return d->onCloseUp; }
void TComboBoxNew::setOnCloseUp(TNotifyEvent handler) { d->onCloseUp = std::move(handler); }

TListBox *TComboBoxNew::DropList() const
{
    return static_cast<TListBox *>(d->dropList.data());
}

void TComboBoxNewPrivate::setDropList(TListBox *list)
{
    dropList = list;
}

// ---- the item operations ----------------------------------------------------------------------

void TComboBoxNew::SelectIndex(int N)
{
    if (N >= 0 && N < d->items.size()) {
        d->itemIndex = N;
        setText(d->items.at(N));
        setModified(true);
        if (d->onSelect) {
            // The handler may delete the combo; its own captures live through the call.
            const QPointer<TComboBoxNew> self(this);
            const TNotifyEvent handler = d->onSelect;
            handler(this);
            if (!self)
                return;
        }
        setCursorPosition(0);
        return;
    }
    d->itemIndex = -1;
    if (!d->freeText) {
        // QLineEdit::setText clears the modified flag; no valid item must leave it as it was.
        const bool wasModified = isModified();
        setText(QString());
        setModified(wasModified);
    }
}

bool TComboBoxNew::IsItemChecked(int N) const
{
    return N >= 0 && d->checkedItems.contains(ItemObject(N));
}

void TComboBoxNew::SetItemChecked(int N, bool Checked)
{
    if (N < 0)
        return;
    const qsizetype at = d->checkedItems.indexOf(ItemObject(N));
    if (Checked && at == -1)
        d->checkedItems.append(ItemObject(N));
    else if (!Checked && at != -1)
        d->checkedItems.removeAt(at);
}

// ---- the items, prepared for the shared lists ----------------------------------------------------

void TComboBoxNew::setItems(const QStringList &items)
{
    Items() = items;
}

QStringList &TComboBoxNew::Items()
{
    // Whoever writes the items is done with them by the time the event loop runs again.
    if (!d->preparePosted) {
        d->preparePosted = true;
        QMetaObject::invokeMethod(this, [this] {
            d->preparePosted = false;
            if (!d->preparedBatch || !d->batchItems.isSharedWith(d->items)) {
                d->preparedBatch = std::make_unique<TListBatch>(TListBatch::inBackground(d->items));
                d->batchItems = d->items;
            }
            // Replaced while the list is down, which shows the old items: it closes, choosing
            // nothing, as an accept before now would have done.
            if (d->session && d->session->itemsReplaced(d->items))
                CloseUp(false);
        }, Qt::QueuedConnection);
    }
    return d->items;
}

const TListBatch &TComboBoxNewPrivate::batch()
{
    // Sorting and converting are the dear part of a drop-down; they hold as long as the items do.
    if (!preparedBatch || !batchItems.isSharedWith(items)) {
        preparedBatch = std::make_unique<TListBatch>(items);
        batchItems = items;
    }
    return *preparedBatch;
}

// ---- the control: button, size, drawing ----------------------------------------------------------

QRect TComboBoxNewPrivate::buttonRect() const
{
    const QStyleOptionComboBox option = comboOption(q);
    return q->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, q);
}

void TComboBoxNewPrivate::updateButtonMargin()
{
    // The text stops where the button begins.
    const int frame = q->hasFrame() ? q->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, q) : 0;
    const int margin = qMax(0, q->width() - buttonRect().left() - frame);
    if (q->textMargins().right() != margin)
        q->setTextMargins(0, 0, margin, 0);
}

QSize TComboBoxNew::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int textWidth = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    // The first items are enough to size by; a list of a million is not measured.
    const qsizetype measured = qMin<qsizetype>(d->items.size(), 1000);
    for (qsizetype n = 0; n < measured; ++n)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(d->items.at(n)));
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
    painter.setClipRect(d->buttonRect());
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

void TComboBoxNew::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    d->updateButtonMargin();
}

bool TComboBoxNew::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        d->updateButtonMargin();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

} // namespace ComboBoxNew
