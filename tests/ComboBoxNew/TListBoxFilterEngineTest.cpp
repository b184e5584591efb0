// The filter engine's cases that matter, as tables; the timer through the event loop.

#include "ReferenceList.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"
#include "ComboBoxNew/TListBoxFilterEngine_p.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ComboBoxNew;
using namespace ComboBoxNewTest;

namespace {

// Runs the engine on small lists and compares what is shown, what is hidden and which row is
// selected afterwards. A Fixture builds the list box, a model tester and the engine, and the tests
// then type through FilterText or call a filter directly. The engine's Mode decides what
// FilterText does: 0 seeks by SeekText, 1 filters by prefix at once, 2 stores the text and filters
// by containment when a timer ticks. The prefix and seek tables run all their steps on one engine,
// so a step's result depends on the hidden items, the selection and the seek state left by the
// steps before it. Tests of the timer need the event loop to run or must call TimerTick
// themselves.
QStringList hiddenTexts(const TListBoxFilterEngine &engine)
{
    QStringList result;
    for (int j = 0; j < engine.HiddenCount(); ++j)
        result << engine.HiddenStrings(j);
    return result;
}

// A list box with its engine and the model checked on every signal.
struct Fixture
{
    // Items get their position in the given list as object, so the object numbers expected in the
    // tests are positions in that list, whatever the sort order makes of the rows.
    explicit Fixture(const QStringList &items, bool sorted = false, bool checkList = false)
        : list(checkList ? new TCheckListBox : new TListBox),
          tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal),
          engine(new TListBoxFilterEngine(list.get()))
    {
        // Set while the list is still empty, so in a sorted fixture the items are placed as they
        // are added.
        list->setSorted(sorted);
        for (int i = 0; i < items.size(); ++i)
            list->Items().AddObject(items[i], static_cast<ItemObject>(i));
    }

    // Declared first because the initializers of tester and engine use it; members are built in
    // this order and destroyed in reverse, so the tester goes before the model it watches.
    std::unique_ptr<TListBox> list;
    QAbstractItemModelTester tester;
    // Not owned here: the list box frees its engine. A test may delete it earlier, but must not
    // use this pointer afterwards.
    TListBoxFilterEngine *engine;
};

// ---- Prefix filter: one scenario, each row continuing from the one before.

struct PrefixStep
{
    const char *text;
    // The texts left in the list, in row order.
    QStringList shown;
    // The texts in the order of the engine's Hidden list, which decides the order in which an
    // unsorted list gets them back.
    QStringList hidden;
    // The selected row after the step, -1 for none.
    int itemIndex;
};

struct PrefixScenario
{
    const char *name;
    bool sorted;
    // The row selected before the first step; -1 starts without a selection.
    int selectedBefore;
    std::vector<PrefixStep> steps;

    friend void PrintTo(const PrefixScenario &c, std::ostream *os) { *os << c.name; }
};

class PrefixFilter : public ::testing::TestWithParam<PrefixScenario>
{
};

TEST_P(PrefixFilter, HidesAndBringsBackItemsInListOrder)
{
    const PrefixScenario &scenario = GetParam();
    Fixture f({"Apple", "avocado", "Banana"}, scenario.sorted);
    // Written before any filtering, so the first step shows whether the filter keeps or replaces
    // an existing selection.
    f.list->setItemIndex(scenario.selectedBefore);
    // In this mode FilterText filters before it returns, so the checks need no event loop.
    f.engine->setMode(1);
    for (const PrefixStep &step : scenario.steps) {
        // Names the typed text in a failure, since the steps share the same check lines.
        SCOPED_TRACE(step.text);
        f.engine->FilterText(QString::fromUtf8(step.text));
        EXPECT_EQ(texts(*f.list), step.shown);
        EXPECT_EQ(hiddenTexts(*f.engine), step.hidden);
        EXPECT_EQ(f.list->ItemIndex(), step.itemIndex);
    }
}

// In Unsorted, "b" brings Banana back and hides Apple and avocado; the empty text then appends
// avocado and Apple behind it, so Banana keeps row 0. In Sorted the same two return above Banana,
// and its row goes from 0 to 2. In EmptyKeepsSelection, "x" hides all three and leaves -1, and
// "av" then selects row 0 of the one item that comes back.
INSTANTIATE_TEST_SUITE_P(
    Engine, PrefixFilter,
    ::testing::Values(
        // Unsorted lists append what comes back, last Hidden entry first.
        PrefixScenario{"Unsorted", false, -1,
                       {{"a", {"Apple", "avocado"}, {"Banana"}, 0},
                        {"b", {"Banana"}, {"Apple", "avocado"}, 0},
                        // The empty text brings all back without writing ItemIndex: Banana
                        // stays selected.
                        {"", {"Banana", "avocado", "Apple"}, {}, 0}}},
        PrefixScenario{"Sorted", true, -1,
                       {{"A", {"Apple", "avocado"}, {"Banana"}, 0},
                        {"b", {"Banana"}, {"Apple", "avocado"}, 0},
                        {"", {"Apple", "avocado", "Banana"}, {}, 2}}},
        // An empty text on a list with nothing hidden leaves the selection alone.
        PrefixScenario{"EmptyKeepsSelection", true, 1,
                       {{"", {"Apple", "avocado", "Banana"}, {}, 1},
                        {"x", {}, {"Apple", "avocado", "Banana"}, -1},
                        {"av", {"avocado"}, {"Apple", "Banana"}, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrefixFilter, ComparesInTheUpperCaseOfTheLocale)
{
    // Two items begin with the typed letters, one in small letters and one in capitals; "Ягода"
    // shares just the first letter and must go.
    Fixture f({"ябълка", "Ягода", "банан", "ЯБЪЛКОВ сок"});
    // Called directly, so Mode plays no part here.
    f.engine->FilterPrefix(QStringLiteral("ябъл"));
    EXPECT_EQ(texts(*f.list), QStringList({"ябълка", "ЯБЪЛКОВ сок"}));
}

// Letters beyond U+FFFF have case too (Deseret, Osage, Adlam): a surrogate pair is upper-cased
// as the one letter it is, in the texts and in what is typed.
struct LetterCaseRow
{
    const char *name;
    // True runs FilterContains, false FilterPrefix.
    bool contains;
    QString typed;
    QStringList shown;
    friend void PrintTo(const LetterCaseRow &row, std::ostream *os) { *os << row.name; }
};

class LettersBeyondSixteenBits : public ::testing::TestWithParam<LetterCaseRow>
{
};

TEST_P(LettersBeyondSixteenBits, FilterIgnoringTheirCase)
{
    const LetterCaseRow &row = GetParam();
    // The first item holds small Deseret letters, the second the capitals of the same two behind
    // an "x", the third a small Adlam letter. A prefix filter must therefore miss the second item
    // where a contains filter finds it.
    Fixture f({QStringLiteral("\U00010428\U00010429a"), QStringLiteral("x\U00010400\U00010401"),
               QStringLiteral("\U0001E922b"), QStringLiteral("plain")});
    if (row.contains)
        f.engine->FilterContains(row.typed);
    else
        f.engine->FilterPrefix(row.typed);
    EXPECT_EQ(texts(*f.list), row.shown);
}

// U+10400 and U+10428 are the capital and small form of one letter, as are U+10401 and U+10429,
// and U+1E900 and U+1E922. U+10402 shares its high surrogate with the Deseret letters in the items
// and differs in the low one, so a match on half a pair would show up in OtherLettersStayApart.
INSTANTIATE_TEST_SUITE_P(
    Engine, LettersBeyondSixteenBits,
    ::testing::Values(
        LetterCaseRow{"PrefixCapitalFindsSmall", false, QStringLiteral("\U00010400"),
                      {QStringLiteral("\U00010428\U00010429a")}},
        LetterCaseRow{"PrefixSmallFindsSmall", false, QStringLiteral("\U00010428\U00010429"),
                      {QStringLiteral("\U00010428\U00010429a")}},
        LetterCaseRow{"ContainsSmallFindsCapital", true, QStringLiteral("\U00010429"),
                      {QStringLiteral("\U00010428\U00010429a"), QStringLiteral("x\U00010400\U00010401")}},
        LetterCaseRow{"ContainsAdlamCapital", true, QStringLiteral("\U0001E900B"),
                      {QStringLiteral("\U0001E922b")}},
        LetterCaseRow{"OtherLettersStayApart", false, QStringLiteral("\U00010402"), {}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Contains filter and its timer.

TEST(ContainsFilter, RunsOnceAfterTheTypingPausesWithTheLastText)
{
    Fixture f({"Banana", "Mango", "Ananas", "Kiwi"});
    f.engine->setMode(2);
    // The contains filter changes the model in one reset, so the number of resets is the number of
    // filter runs.
    QSignalSpy resets(f.list->model(), &QAbstractItemModel::modelReset);

    f.engine->FilterText(QStringLiteral("an"));
    // Must stay shorter than kContainsDelayMs, or "an" would be filtered before the second text
    // arrives.
    QTest::qWait(100);
    // Replaces the pending "an"; the two texts do not queue up.
    f.engine->FilterText(QStringLiteral("ana"));
    EXPECT_EQ(texts(*f.list), QStringList({"Banana", "Mango", "Ananas", "Kiwi"}))
        << "nothing changes before the tick";
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(f.engine->PendingText(), QStringLiteral("ana"));

    // Keeps the event loop running until the reset arrives, for at most two seconds, so the test
    // does not depend on the exact delay.
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 1, 2000);
    // The tick leaves no countdown behind, so nothing filters again until the next FilterText.
    EXPECT_FALSE(TListBoxFilterEnginePrivate::get(f.engine)->timerActive());
    // "an" would have kept Mango.
    EXPECT_EQ(texts(*f.list), QStringList({"Banana", "Ananas"}));
    EXPECT_EQ(f.list->ItemIndex(), 0);
    QTest::qWait(50);
    EXPECT_EQ(resets.count(), 1) << "the timer fires once per countdown";
}

TEST(ContainsFilter, DestroyingTheEngineStopsAPendingFilter)
{
    Fixture f({"Banana", "Kiwi"});
    f.engine->setMode(2);
    f.engine->FilterText(QStringLiteral("kiwi"));
    // The list lives on without its engine; from here on f.engine points to a deleted object.
    delete f.engine;
    // Waits past the full delay with the event loop running, so a countdown that outlived the
    // engine would have had its tick.
    QTest::qWait(TListBoxFilterEngine::kContainsDelayMs + 100);
    EXPECT_EQ(texts(*f.list), QStringList({"Banana", "Kiwi"}));
}

// A contains filter that leaves the list without items reports it; nothing else does.
struct EmptiedCase
{
    const char *name;
    // Chooses the filter that runs after the list was emptied.
    bool contains;  // else the prefix filter
    const char *text;
    // How many emptied signals the second filter must send.
    int emptied;

    friend void PrintTo(const EmptiedCase &c, std::ostream *os) { *os << c.name; }
};

class EmptiedList : public ::testing::TestWithParam<EmptiedCase>
{
};

TEST_P(EmptiedList, IsReportedOnlyByAContainsFilterThatLeavesNoItem)
{
    const EmptiedCase &c = GetParam();
    Fixture f({"Banana", "Kiwi"});
    f.engine->FilterContains(QStringLiteral("zz"));  // everything hidden
    // Created after the opening filter, whose own emptied signal would otherwise be counted.
    QSignalSpy emptied(f.engine, &TListBoxFilterEngine::emptied);

    if (c.contains)
        f.engine->FilterContains(QString::fromUtf8(c.text));
    else
        f.engine->FilterPrefix(QString::fromUtf8(c.text));

    EXPECT_EQ(emptied.count(), c.emptied);
}

// The list has no items when the second filter starts. "xyz" finds nothing again and is still
// reported once by the contains filter, while the prefix filter stays silent with the same result.
// "kiw" brings Kiwi back and the empty text both items, so neither is reported.
INSTANTIATE_TEST_SUITE_P(
    Engine, EmptiedList,
    ::testing::Values(EmptiedCase{"ContainsNothingLeft", true, "xyz", 1},
                      EmptiedCase{"PrefixNothingLeft", false, "xyz", 0},
                      EmptiedCase{"ContainsItemsLeft", true, "kiw", 0},
                      EmptiedCase{"EmptyTextRestores", true, "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ContainsFilter, EmptyTextRestoresAfterTheDelay)
{
    Fixture f({"Banana", "Kiwi"});
    // Hides Banana at once, without the timer, to give the empty text something to restore.
    f.engine->FilterContains(QStringLiteral("kiwi"));
    f.engine->setMode(2);
    // In this mode an empty text waits for the timer like any other, so Banana is still hidden on
    // the next line.
    f.engine->FilterText(QString());
    EXPECT_EQ(texts(*f.list), QStringList({"Kiwi"}));
    QTRY_COMPARE_WITH_TIMEOUT(f.list->Items().Count(), 2, 2000);
    EXPECT_EQ(f.engine->HiddenCount(), 0);
}

// ---- First-letter seek: each row continues from the one before.

struct SeekStep
{
    // Written to SeekText before the seek; of several letters the last one is sought.
    const char *seekText;
    const char *selected;  // nullptr: none
    bool matched;
    // What the engine leaves in SeekText: "xa" comes back as "a", with the case of the letter
    // kept.
    const char *seekTextAfter;
};

TEST(Seek, StepsThroughTheItemsWithTheLetterAndWraps)
{
    Fixture f({"Apple", "Avocado", "Banana"});
    // From no selection "xa" finds Apple. The next "a" starts below Apple and finds Avocado, and
    // the third passes Banana, wraps and finds Apple again.
    const SeekStep steps[] = {
        {"xa", "Apple", true, "a"},
        {"a", "Avocado", true, "a"},
        {"a", "Apple", true, "a"},
        {"z", "Apple", false, "z"},    // no item begins with it: the selection stays
        {"B", "Banana", true, "B"},
        {"b", "Banana", true, "b"},    // the only one: wraps onto itself
        {"q", "Banana", false, "q"},
        {"b", "Banana", true, "b"},    // after a failed seek the selected item itself counts
    };
    for (const SeekStep &step : steps) {
        SCOPED_TRACE(step.seekText);
        // Set anew before every step because the engine shortens it to the letter it sought.
        f.engine->setSeekText(QString::fromUtf8(step.seekText));
        // In Mode 0 the argument is not what is sought; no item begins with "i", yet the rows
        // above expect matches.
        f.engine->FilterText(QStringLiteral("ignored"));
        const int index = f.list->ItemIndex();
        // A nullptr in the table becomes a null QString, equal to the one used here when no row is
        // selected.
        EXPECT_EQ(index < 0 ? QString() : f.list->Items().Strings(index),
                  QString::fromUtf8(step.selected));
        EXPECT_EQ(f.engine->LastSeekMatched(), step.matched);
        EXPECT_EQ(f.engine->SeekText(), QString::fromUtf8(step.seekTextAfter));
    }
}

// Until its holder sets Mode and SeekText, an engine seeks nothing: typing changes neither the
// items nor the selection.
TEST(Seek, ANewEngineSeeksNothingUntilItsHolderSetsItUp)
{
    Fixture f({"Apple", "Banana"});
    // Selects Banana rather than the first row, so a seek for "a" would visibly move the selection
    // to Apple.
    f.list->setItemIndex(1);
    EXPECT_EQ(f.engine->Mode(), 0);
    EXPECT_EQ(f.engine->SeekText(), QString());
    EXPECT_FALSE(f.engine->LastSeekMatched());
    EXPECT_EQ(f.engine->PendingText(), QString());
    EXPECT_EQ(f.engine->ListBox(), f.list.get());

    // Watches for a filter step, which could run without leaving a trace in the items.
    QSignalSpy filtered(f.engine, &TListBoxFilterEngine::filtered);
    f.engine->FilterText(QStringLiteral("a"));
    EXPECT_EQ(texts(*f.list), QStringList({"Apple", "Banana"}));
    EXPECT_EQ(f.list->ItemIndex(), 1);
    EXPECT_FALSE(TListBoxFilterEnginePrivate::get(f.engine)->timerActive());
    EXPECT_EQ(filtered.count(), 0);
    EXPECT_FALSE(f.engine->LastSeekMatched());
}

TEST(Seek, EmptySeekTextChangesNothing)
{
    Fixture f({"Apple", "Banana"});
    // Hides Apple, so that an unwanted restore would show in the texts below.
    f.engine->FilterPrefix(QStringLiteral("b"));
    f.engine->setMode(0);
    // False is the value of a new engine; true makes it visible if the seek writes the flag at
    // all.
    f.engine->setLastSeekMatched(true);
    // Takes back the selection the prefix filter made, so a later one could come only from the
    // seek.
    f.list->setItemIndex(-1);
    f.engine->FilterText(QStringLiteral("a"));
    EXPECT_EQ(texts(*f.list), QStringList({"Banana"}));
    EXPECT_EQ(f.list->ItemIndex(), -1);
    EXPECT_TRUE(f.engine->LastSeekMatched());
    EXPECT_EQ(f.engine->SeekText(), QString());
}

TEST(Seek, CyrillicLetterIgnoresCase)
{
    Fixture f({"Apple", "банан", "Боровинка"});
    // A capital letter against one small and one capital initial: both rows must be found, one
    // after the other.
    f.engine->setSeekText(QStringLiteral("Б"));
    f.engine->SeekFirstLetter();
    EXPECT_EQ(f.list->ItemIndex(), 1);
    // SeekText still holds the letter, so a repeated call steps on from row 1 without setting it
    // again.
    f.engine->SeekFirstLetter();
    EXPECT_EQ(f.list->ItemIndex(), 2);
}

// ---- ShowOnly.

struct ShowOnlyCase
{
    const char *name;
    const char *filterFirst;  // a prefix filter run before; nullptr: none
    // The list handed to ShowOnly.
    QList<ItemObject> objects;
    // The objects of the rows left in the list, in row order.
    QList<ItemObject> shownObjects;
    // What ShowOnly leaves in its argument: the entries that no item used up.
    QList<ItemObject> rest;
    int itemIndex;

    friend void PrintTo(const ShowOnlyCase &c, std::ostream *os) { *os << c.name; }
};

class ShowOnly : public ::testing::TestWithParam<ShowOnlyCase>
{
};

// Items and their objects: Apple 0, Banana 1, Cherry 2, Date 1 (two items share object 1).
TEST_P(ShowOnly, ShowsExactlyTheGivenObjectsAndConsumesTheMatches)
{
    const ShowOnlyCase &c = GetParam();
    Fixture f({});
    f.list->Items().AddObject(QStringLiteral("Apple"), 0);
    f.list->Items().AddObject(QStringLiteral("Banana"), 1);
    f.list->Items().AddObject(QStringLiteral("Cherry"), 2);
    f.list->Items().AddObject(QStringLiteral("Date"), 1);
    // Selects Cherry, so the row expected by EmptyChangesNothing shows that the selection was
    // kept.
    f.list->setItemIndex(2);
    // This filter moves the selection too: after "c" Cherry is alone in row 0.
    if (c.filterFirst)
        f.engine->FilterPrefix(QString::fromUtf8(c.filterFirst));
    // ShowOnly removes entries from the list it is given, and the test parameter is const, so it
    // gets a copy.
    QList<ItemObject> argument = c.objects;

    f.engine->ShowOnly(argument);

    EXPECT_EQ(objects(*f.list), c.shownObjects);
    EXPECT_EQ(argument, c.rest);
    EXPECT_EQ(f.list->ItemIndex(), c.itemIndex);
    // Whatever was shown or hidden, the four items must still be there, none lost and none
    // doubled.
    EXPECT_EQ(f.list->Items().Count() + f.engine->HiddenCount(), 4);
}

// The results are those of a walk from the last item up. For {1, 1, 1, 0}, Date uses up the third
// 1, Cherry finds no 2 and is hidden, Banana uses up the second 1 and Apple the 0. The first 1 is
// left over and the list shows 0, 1, 1.
INSTANTIATE_TEST_SUITE_P(
    Engine, ShowOnly,
    ::testing::Values(
        ShowOnlyCase{"EmptyChangesNothing", nullptr, {}, {0, 1, 2, 1}, {}, 2},
        ShowOnlyCase{"EmptyKeepsHiddenHidden", "c", {}, {2}, {}, 0},
        ShowOnlyCase{"RestoresFirst", "c", {0}, {0}, {}, 0},
        ShowOnlyCase{"UnmatchedEntriesStay", nullptr, {7, 2, 9}, {2}, {7, 9}, 0},
        // Two items carry object 1 and the list holds it once: the later item stays.
        ShowOnlyCase{"SharedObjectKeepsTheLaterItem", nullptr, {1}, {1}, {}, 0},
        // Each item uses up the last equal entry: the first occurrences are what is left.
        ShowOnlyCase{"RepeatedEntriesLeaveTheFirst", nullptr, {1, 1, 1, 0}, {0, 1, 1}, {1}, 0},
        ShowOnlyCase{"NothingMatches", "b", {5}, {}, {5}, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShowOnly, MatchesLargeObjectValues)
{
    Fixture f({});
    // All bits but the lowest are set, so the high bits take part in the match, unlike with the
    // small numbers used elsewhere.
    const ItemObject big = ~ItemObject(0) - 1;
    f.list->Items().AddObject(QStringLiteral("a"), big);
    f.list->Items().AddObject(QStringLiteral("b"), 3);
    // Two equal entries for one item: the item uses up one and the other must stay.
    QList<ItemObject> argument{big, big};
    f.engine->ShowOnly(argument);
    EXPECT_EQ(objects(*f.list), QList<ItemObject>({big}));
    EXPECT_EQ(argument, QList<ItemObject>({big}));
}

// ---- Check marks travel with hidden items.

TEST(CheckMarks, SurviveHidingAndComingBack)
{
    Fixture f({"Apple", "Banana", "Cherry"}, true, true);
    // Valid because the third Fixture argument made the list a TCheckListBox.
    auto &checkList = static_cast<TCheckListBox &>(*f.list);
    checkList.setChecked(0, true);
    checkList.setChecked(2, true);

    f.engine->FilterPrefix(QStringLiteral("b"));
    // An ASSERT, since the next checks index into Hidden and would be meaningless with other
    // contents.
    ASSERT_EQ(hiddenTexts(*f.engine), QStringList({"Apple", "Cherry"}));
    EXPECT_TRUE(f.engine->HiddenChecked(0));
    EXPECT_TRUE(f.engine->HiddenChecked(1));
    checkList.setChecked(0, true);  // Banana

    // The 99 shows that the objects are appended and the list is not emptied first.
    QList<ItemObject> checked{99};
    checkList.appendCheckedObjects(checked, TCheckListBox::Scope::Shown);
    EXPECT_EQ(checked, QList<ItemObject>({99, 1}));
    checked.clear();
    checkList.appendCheckedObjects(checked, TCheckListBox::Scope::ShownAndHidden);
    EXPECT_EQ(checked, QList<ItemObject>({1, 0, 2})) << "list order, then Hidden order";

    // Restores Apple and Cherry into their sorted places; each must bring its own mark, and Banana
    // must keep the one it got while the others were hidden.
    f.engine->FilterPrefix(QString());
    const std::vector<RefItem> expected{{"Apple", 0, true}, {"Banana", 1, true},
                                        {"Cherry", 2, true}};
    EXPECT_EQ(shownItems(*f.list), expected);
}

TEST(CheckMarks, SetCheckedObjectsReachesHiddenItemsOnlyWhenAsked)
{
    Fixture f({"Apple", "Banana", "Cherry"}, false, true);
    auto &checkList = static_cast<TCheckListBox &>(*f.list);
    f.engine->FilterPrefix(QStringLiteral("b"));

    // Object 0 is Apple, which is hidden, so with Scope::Shown it stays without a mark; Banana,
    // object 1, gets one.
    checkList.setCheckedObjects({0, 1}, TCheckListBox::Scope::Shown);
    EXPECT_TRUE(checkList.Checked(0));
    EXPECT_FALSE(f.engine->HiddenChecked(0));

    // The call sets the marks rather than adding to them: Banana is not among the objects and
    // loses its mark, while the hidden Apple and Cherry get theirs.
    checkList.setCheckedObjects({0, 2}, TCheckListBox::Scope::ShownAndHidden);
    EXPECT_FALSE(checkList.Checked(0));
    EXPECT_TRUE(f.engine->HiddenChecked(0));
    EXPECT_TRUE(f.engine->HiddenChecked(1));
}

TEST(Engine, ReportsTheTimeOfEveryFilterStep)
{
    Fixture f({"Banana", "Kiwi"});
    QSignalSpy steps(f.engine, &TListBoxFilterEngine::filtered);
    f.engine->FilterPrefix(QStringLiteral("b"));
    f.engine->FilterContains(QStringLiteral("i"));
    f.engine->FilterPrefix(QString());
    QList<ItemObject> one = {0};
    f.engine->ShowOnly(one);
    QList<ItemObject> none;
    // An empty argument changes nothing in the list but still counts as a step.
    f.engine->ShowOnly(none);
    f.engine->setSeekText(QStringLiteral("k"));
    f.engine->SeekFirstLetter();  // a seek moves the selection only: no filter step
    f.engine->setMode(2);
    f.engine->FilterText(QStringLiteral("kiwi"));  // nothing until the pause is over
    // Three filters and two ShowOnly calls; the seek and the pending text add none.
    EXPECT_EQ(steps.count(), 5);
    // Runs the pending filter directly, without an event loop or a wait.
    f.engine->TimerTick();
    ASSERT_EQ(steps.count(), 6);
    // The signal's first argument is the time taken, which may be 0 for a list this small, so only
    // a negative value is wrong.
    for (const QList<QVariant> &step : steps)
        EXPECT_GE(step.at(0).toLongLong(), 0);
}

TEST(Engine, IsFreedWithItsListBoxAndDropsHiddenItems)
{
    auto *list = new TListBox;
    list->Items().AddObject(QStringLiteral("Apple"), 0);
    list->Items().AddObject(QStringLiteral("Banana"), 1);
    // A QPointer turns null when its object is destroyed, which is how the end of the test sees
    // that the engine is gone.
    QPointer<TListBoxFilterEngine> engine = new TListBoxFilterEngine(list);
    engine->FilterPrefix(QStringLiteral("a"));
    delete engine.data();
    EXPECT_EQ(texts(*list), QStringList({"Apple"})) << "hidden items are not given back";

    // A second engine on the same list starts with nothing hidden, so Banana is gone for good.
    engine = new TListBoxFilterEngine(list);
    EXPECT_EQ(engine->HiddenCount(), 0);
    delete list;
    EXPECT_TRUE(engine.isNull());
}

} // namespace
