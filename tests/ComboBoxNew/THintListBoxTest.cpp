/*
 * Exercises the hint window that shows the whole text of an item too wide for its list, then the
 * typed text that drives the filter, then the marks of the check list variant. Mouse moves and
 * keys are sent straight to the widgets, so no real pointer or keyboard is involved and each
 * result can be read as soon as the call returns. The hint tests rest on LastHintIndex: the list
 * decides about a hint only when the pointer reaches another item than that one, so several tests
 * pass over item 0 before they return to item 1.
 */
#include "ComboBoxNew/THintListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

namespace {

using namespace ComboBoxNew;

// Reads only what the list shows at the moment; items hidden by a filter are missing from the
// result.
QStringList shownTexts(const TListBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.Items().Count(); ++i)
        texts.append(list.Items().Strings(i));
    return texts;
}

// The position is in viewport coordinates, as ItemRect gives it, and the event goes to the
// viewport because a scrolling widget receives its mouse events there.
void moveMouse(TListBox &list, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, list.viewport()->mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
}

// Counts how often the hint window is shown, so a hint that was hidden and shown again counts.
class ShowCounter : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // False lets the event go on to the label; the counter only watches.
        return false;
    }
};

// ---- the hint rectangle -----------------------------------------------------------------------

struct RectRow {
    const char *name;
    friend void PrintTo(const RectRow &row, std::ostream *os) { *os << row.name; }
    QRect item;
    int itemHeight;
    int textWidth;
    int left, top, right, bottom;   // right and bottom exclusive
};

class HintRectTest : public ::testing::TestWithParam<RectRow> {};

TEST_P(HintRectTest, OneItemHeightPlusFiveBelowTheItemTop)
{
    const RectRow &row = GetParam();
    const QRect r = hintRect(row.item, row.itemHeight, row.textWidth);
    EXPECT_EQ(r.left(), row.left);
    EXPECT_EQ(r.top(), row.top);
    // QRect::right() is one less than left plus width, so the exclusive edges are worked out from
    // the size.
    EXPECT_EQ(r.left() + r.width(), row.right);
    EXPECT_EQ(r.top() + r.height(), row.bottom);
}

// The rectangle starts at the item's left edge, is the text width plus 10 wide and one ItemHeight
// high. For third_item the top is 32 + 16 + 5 = 53, the bottom 53 + 16 = 69 and the right edge 0 +
// 150 + 10 = 160. An empty text still leaves a width of 10, from 3 to 13.
INSTANTIATE_TEST_SUITE_P(
    Rows, HintRectTest,
    ::testing::Values(RectRow{"third_item", QRect(QPoint(0, 32), QSize(100, 16)), 16, 150, 0, 53, 160, 69},
                      RectRow{"indented_empty_text", QRect(QPoint(3, 0), QSize(40, 20)), 20, 0, 3, 25, 13, 45},
                      // the item's own height does not matter, only ItemHeight
                      RectRow{"tall_item", QRect(QPoint(0, 10), QSize(80, 40)), 16, 20, 0, 31, 30, 47}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the hint on a shown list ---------------------------------------------------------------

class HintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<THintListBox>();
        list->setFont(QFont("DejaVu Sans", 10));
        list->Items().AddObject("short", 0);
        list->Items().AddObject(longText, 1);
        list->Items().AddObject(longText + " too", 2);
        for (int n = 3; n < 40; ++n)
            list->Items().AddObject(QString("item %1").arg(n), ItemObject(n));
        // Narrow enough that the long texts do not fit and low enough that forty items need
        // scrolling, which the scroll row of the hide tests relies on.
        list->resize(200, 120);
        list->show();
        // A failure here keeps the test body from running against a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // The middle of item i in viewport coordinates, moved sideways by dx pixels.
    QPoint on(int i, int dx = 0) const { return list->ItemRect(i).center() + QPoint(dx, 0); }
    // The width at which text just fits.
    int fittingWidth(const QString &text) const
    {
        // The room for a scroll bar and 8 pixels more count as taken, so a hint is due as soon as
        // the list is narrower than this sum, even though the bare text might still fit.
        return list->fontMetrics().horizontalAdvance(text)
               + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list.get()) + 8;
    }

    const QString longText = "a long item text that the narrow list cannot show";
    std::unique_ptr<THintListBox> list;
};

TEST_F(HintTest, AnItemWiderThanTheListByOnePixelGetsAHint)
{
    const struct {
        int extra;
        bool hint;
    } rows[] = {{0, false}, {-1, true}, {5, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.extra);
        list->resize(fittingWidth(longText) + row.extra, 120);
        // Each round ends on item 1, so the pointer has to visit item 0 first; otherwise the next
        // move would stay on the same item and the new width would not be looked at.
        moveMouse(*list, on(0));
        moveMouse(*list, on(1));
        EXPECT_EQ(list->LastHintIndex(), 1);
        // The window does not exist until a hint is first needed, so in the round with extra 0 the
        // pointer is still null and must be tested before use.
        EXPECT_EQ(list->HintWindow() && list->HintWindow()->isVisible(), row.hint);
    }
}

TEST_F(HintTest, HintStandsBelowTheItemWithItsWholeText)
{
    EXPECT_EQ(list->LastHintIndex(), -1);
    EXPECT_EQ(list->HintWindow(), nullptr);
    moveMouse(*list, on(1));
    QLabel *hint = list->HintWindow();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), longText);
    EXPECT_EQ(hint->windowType(), Qt::ToolTip);

    // Computed with the hint's own font metrics, as its font need not be the list's.
    const QRect client = hintRect(list->ItemRect(1), list->ItemHeight(),
                                  hint->fontMetrics().horizontalAdvance(longText));
    // A tool tip is a top-level window, hence the mapping to screen coordinates. It is 4 pixels
    // higher than the rectangle from hintRect.
    EXPECT_EQ(hint->geometry(), QRect(list->viewport()->mapToGlobal(client.topLeft()),
                                      QSize(client.width(), client.height() + 4)));
}

TEST_F(HintTest, HintFollowsTheItemUnderThePointer)
{
    ShowCounter counter;
    moveMouse(*list, on(1));
    ASSERT_NE(list->HintWindow(), nullptr);
    QLabel *hint = list->HintWindow();
    // Installed once the first hint is up, so that first showing is not counted.
    hint->installEventFilter(&counter);

    moveMouse(*list, on(1, 7));   // within the item: no new hint
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(counter.shows, 0);

    moveMouse(*list, on(2));      // the next over-wide item: the same window, new text
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), longText + " too");
    EXPECT_EQ(list->HintWindow(), hint);
    // A label that stays visible gets no Show event when its text changes, so a count of 1 means
    // it was hidden and shown again at the new item.
    EXPECT_EQ(counter.shows, 1);

    moveMouse(*list, on(0));      // an item that fits hides it
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(list->LastHintIndex(), 0);
}

TEST_F(HintTest, EmptyAreaBelowTheLastItemKeepsTheHint)
{
    // A list of its own with a single item, because the forty items of the fixture leave no empty
    // area to point at.
    auto few = std::make_unique<THintListBox>();
    few->Items().AddObject(longText, 0);
    few->resize(100, 120);
    few->show();
    moveMouse(*few, few->ItemRect(0).center());
    ASSERT_TRUE(few->HintWindow() && few->HintWindow()->isVisible());
    // Three pixels above the lower edge lies below the only item. No item there means no change:
    // both the hint and the last index stay.
    moveMouse(*few, QPoint(5, few->viewport()->height() - 3));
    EXPECT_TRUE(few->HintWindow()->isVisible());
    EXPECT_EQ(few->LastHintIndex(), 0);
}

struct HideRow {
    const char *name;
    friend void PrintTo(const HideRow &row, std::ostream *os) { *os << row.name; }
    std::function<void(THintListBox &)> act;
};

class HintHideTest : public HintTest, public ::testing::WithParamInterface<HideRow> {};

TEST_P(HintHideTest, HidesTheHintAndKeepsTheLastItem)
{
    moveMouse(*list, on(1));
    ASSERT_TRUE(list->HintWindow()->isVisible());

    GetParam().act(*list);
    EXPECT_FALSE(list->HintWindow()->isVisible());
    // Hiding does not reset the index. That is what keeps the hint from popping up again at the
    // next small move over the same item.
    EXPECT_EQ(list->LastHintIndex(), 1);

    // Back onto the same item: nothing until the pointer has been over another one.
    moveMouse(*list, on(1));
    EXPECT_FALSE(list->HintWindow()->isVisible());
    moveMouse(*list, on(0));
    moveMouse(*list, on(1));
    EXPECT_TRUE(list->HintWindow()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HintHideTest,
    ::testing::Values(HideRow{"focus_leaves",
                              [](THintListBox &l) {
                                  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                                  QApplication::sendEvent(&l, &out);
                              }},
                      HideRow{"mouse_leaves",
                              [](THintListBox &l) {
                                  QEvent leave(QEvent::Leave);
                                  QApplication::sendEvent(&l, &leave);
                              }},
                      HideRow{"list_scrolls",
                              [](THintListBox &l) {
                                  l.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                                  // The step back returns the list to its first position: the hint
                                  // has to go because the list moved, not because it ended up
                                  // elsewhere.
                                  l.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
                              }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(THintListBox, DestroyingTheListFreesItsHintAndEngine)
{
    auto list = std::make_unique<THintListBox>();
    // Two hundred wide letters cannot fit into 60 pixels, so the move below is sure to create the
    // hint.
    list->Items().AddObject(QString(200, 'w'), 0);
    list->resize(60, 60);
    list->show();
    moveMouse(*list, list->ItemRect(0).center());
    // A QPointer turns null when its object is deleted. The hint is checked to exist before the
    // list goes, or a null afterwards would prove nothing.
    const QPointer<QLabel> hint = list->HintWindow();
    const QPointer<TListBoxFilterEngine> engine = list->FilterEngine();
    ASSERT_FALSE(hint.isNull());
    list.reset();
    EXPECT_TRUE(hint.isNull());
    EXPECT_TRUE(engine.isNull());
}

// ---- typed text --------------------------------------------------------------------------------

struct KeyStep {
    QString text;          // the key's text
    // -1 cannot stand for "left alone", since it is itself an index, that of no current item.
    int indexBefore;       // written before the key, -2: left alone
    QString typed;         // TypedText afterwards
    QStringList shown;     // the list afterwards (prefix filter)
    int indexAfter;        // -2: not checked
};

struct TypedRow {
    const char *name;
    friend void PrintTo(const TypedRow &row, std::ostream *os) { *os << row.name; }
    QString filterFirst;   // applied directly before the keys; TypedText stays empty
    QList<KeyStep> steps;
    int keyPresses;        // OnKeyPress calls over all steps
};

// Already in the order a sorted list gives them with case ignored, so position and object number
// agree and the unfiltered list can be compared with this one directly.
const QStringList kAll = {"abacus", "Abbey", "Apple", "Banana", "банан"};

class TypedTextTest : public ::testing::TestWithParam<TypedRow> {};

TEST_P(TypedTextTest, CollectsTheTextAndFiltersOnEveryKey)
{
    const TypedRow &row = GetParam();
    THintListBox list;
    list.setSorted(true);
    for (int n = 0; n < kAll.size(); ++n)
        list.Items().AddObject(kAll[n], ItemObject(n));
    list.FilterEngine()->setMode(1);   // the prefix filter makes each filter call visible
    int keyPresses = 0;
    list.setOnKeyPress([&](QObject *sender, QChar &) {
        EXPECT_EQ(sender, &list);
        ++keyPresses;
    });
    // A row with {} has a null string and skips this; an empty but non-null string would run the
    // filter.
    if (!row.filterFirst.isNull())
        list.ApplyFilter(row.filterFirst);

    for (const KeyStep &step : row.steps) {
        // The character code is traced rather than the text, as backspace, escape and the like do
        // not print.
        SCOPED_TRACE(step.text.isEmpty() ? 0 : step.text.at(0).unicode());
        if (step.indexBefore != -2)
            list.setItemIndex(step.indexBefore);
        // The key code is 0, so the list has nothing but the text to go by, also for backspace,
        // enter and escape.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, step.text);
        QApplication::sendEvent(&list, &key);
        EXPECT_EQ(list.TypedText(), step.typed);
        EXPECT_EQ(shownTexts(list), step.shown);
        if (step.indexAfter != -2) {
            EXPECT_EQ(list.ItemIndex(), step.indexAfter);
        }
    }
    // Escape is not passed on to OnKeyPress, which is why its row has two keys but one call; the
    // other control characters are.
    EXPECT_EQ(keyPresses, row.keyPresses);
}

const QStringList kA = {"abacus", "Abbey", "Apple"};
const QStringList kAb = {"abacus", "Abbey"};

// Writing index 2 before a key shows whether the filter ran: it puts the index back to 0 after
// Ctrl+A, while enter leaves it at 2. After escape the typed text is empty, yet the list stays
// narrowed to the "a" items, so no filter ran there either. Backspace takes "ab" back to "a", and
// Apple returns. The capital Б finds банан, so case is ignored beyond Latin letters too.
INSTANTIATE_TEST_SUITE_P(
    Rows, TypedTextTest,
    ::testing::Values(
        TypedRow{"type_and_backspace", {},
                 {{"a", -2, "a", kA, -2}, {"b", -2, "ab", kAb, -2}, {"\b", -2, "a", kA, -2}}, 3},
        TypedRow{"backspace_on_empty_restores", "b", {{"\b", -2, "", kAll, -2}}, 1},
        // Ctrl+A: the text stays, the filter runs again and selects the first item anew
        TypedRow{"control_character_filters_again", {},
                 {{"a", -2, "a", kA, -2}, {"\x01", 2, "a", kA, 0}}, 2},
        TypedRow{"enter_does_not_filter", {},
                 {{"a", -2, "a", kA, -2}, {"\r", 2, "a", kA, 2}}, 2},
        TypedRow{"escape_empties_and_stops", {},
                 {{"a", -2, "a", kA, -2}, {"\x1b", -2, "", kA, -2}}, 1},
        TypedRow{"cyrillic_letter", {}, {{"Б", -2, "Б", {"банан"}, 0}}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(THintListBox, EscapeReportsCancelledAndGoesNoFurther)
{
    THintCheckListBox list;
    list.Items().AddObject("one", 0);
    list.setItemIndex(0);
    int keyPresses = 0;
    list.setOnKeyPress([&](QObject *, QChar &) { ++keyPresses; });
    QSignalSpy cancelled(&list, &THintCheckListBox::cancelled);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QApplication::sendEvent(&list, &escape);

    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(keyPresses, 0);
    EXPECT_EQ(list.ItemIndex(), 0);
}

// ---- checked objects -----------------------------------------------------------------------------

TEST(THintCheckListBox, GetCheckedObjectsAppendsTheShownCheckedItems)
{
    THintCheckListBox list;
    for (int n = 0; n < kAll.size(); ++n)
        list.Items().AddObject(kAll[n], ItemObject(n));   // unsorted: list order = numbers
    list.setChecked(1, true);
    list.setChecked(3, true);

    // The 42 is there to show that the call appends; a caller who wants the marks alone has to
    // clear the list first, as is done further down.
    QList<ItemObject> objects = {42};
    list.GetCheckedObjects(objects);
    EXPECT_EQ(objects, (QList<ItemObject>{42, 1, 3}));

    // A filter hides Banana: only the shown checked item is reported.
    list.FilterEngine()->setMode(1);
    list.ApplyFilter("a");
    objects.clear();
    list.GetCheckedObjects(objects);
    EXPECT_EQ(objects, (QList<ItemObject>{1}));
}

TEST(THintCheckListBox, SetCheckedObjectsMarksShownAndHiddenItems)
{
    THintCheckListBox list;
    for (int n = 0; n < kAll.size(); ++n)
        list.Items().AddObject(kAll[n], ItemObject(n));
    list.FilterEngine()->setMode(1);
    list.ApplyFilter("a");   // hides Banana (3) and банан (4)

    // Given out of order, with 4 twice and with 99, which no item has: the duplicate and the
    // unknown object have no effect.
    const QList<ItemObject> wanted = {4, 0, 4, 99};
    list.SetCheckedObjects(wanted);
    EXPECT_EQ(wanted, (QList<ItemObject>{4, 0, 4, 99}));   // not consumed
    // An empty text brings the hidden items back, and only then can the mark on 4 be read, since
    // GetCheckedObjects sees shown items only.
    list.ApplyFilter("");
    QList<ItemObject> checked;
    list.GetCheckedObjects(checked);
    // The order is that of the list, not that of the objects handed in, which had 4 before 0.
    EXPECT_EQ(checked, (QList<ItemObject>{0, 4}));

    list.setChecked(1, true);
    // An empty list removes every mark, including the one set by hand on item 1 just before.
    list.SetCheckedObjects({});
    checked.clear();
    list.GetCheckedObjects(checked);
    EXPECT_TRUE(checked.isEmpty());
}

} // namespace
