// The combo's handlers against the lives of the objects round them: a window deleted while its
// combo is down runs none of them, a handler may delete the combo it came from, items replaced
// while the list is down, and a handler that drops its combo down again while another combo
// drops down.

#include "DropDownFixture.h"
#include "QtPrinters.h"

#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>

namespace ComboBoxNewTest {
namespace {

// Item numbers in the combo; the sorted list shows Apple(1) Apricot(4) Banana(3) Orange(2) Pear(0).
const QStringList kFruit = {"Pear", "Apple", "Orange", "Banana", "Apricot"};

TListBox *listOf(const TComboBoxNew &combo)
{
    return combo.MultiChoice() ? static_cast<TListBox *>(DropCheckListBox.data())
                               : static_cast<TListBox *>(DropListBox.data());
}

QWidget *formOf(const TComboBoxNew &combo)
{
    return combo.MultiChoice() ? static_cast<QWidget *>(CheckListDropForm.data())
                               : static_cast<QWidget *>(ListDropForm.data());
}

// A program's own window, with a member its handlers read: it is freed by the time QDialog's
// destructor hides the window, and QWidget's destroys the combo.
class OwnerDialog : public QDialog {
public:
    QString title = QString(40, QLatin1Char('t'));
};

// ---- a window deleted while its combo is down ---------------------------------------------------

struct OwnerRow {
    const char *name;
    friend void PrintTo(const OwnerRow &row, std::ostream *os) { *os << row.name; }
    bool dialog;   // else a plain QWidget
    bool nested;   // the combo in a group box, so its parent is not its window
};

class DeletedOwnerTest : public DropDownTest,
                         public ::testing::WithParamInterface<std::tuple<OwnerRow, bool>> {};

TEST_P(DeletedOwnerTest, RunsNoHandlerOfItsCombo)
{
    const auto &[row, multiChoice] = GetParam();
    QWidget *owner = row.dialog ? new OwnerDialog : new QWidget;
    auto *layout = new QVBoxLayout(owner);
    auto *combo = new TComboBoxNew;
    if (row.nested) {
        auto *group = new QGroupBox(QStringLiteral("Плодове"));
        (new QVBoxLayout(group))->addWidget(combo);
        layout->addWidget(group);
    } else {
        layout->addWidget(combo);
    }
    combo->Items() = kFruit;
    combo->setMultiChoice(multiChoice);
    owner->show();
    owner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner));
    combo->setFocus();
    combo->DropDown();
    ASSERT_TRUE(combo->DroppedDown());
    listOf(*combo)->setItemIndex(0);   // Apple: a close by the rule would choose it
    const QPointer<QWidget> form = formOf(*combo);
    const QPointer<TComboBoxNew> watched = combo;

    // Handlers that read their window, as a program's do.
    QStringList calls;
    qsizetype read = 0;
    const auto readOwner = [&, owner, dialog = row.dialog](const char *what) {
        calls << QString::fromLatin1(what);
        read += dialog ? static_cast<OwnerDialog *>(owner)->title.size() : owner->windowTitle().size();
    };
    combo->setOnCloseUp([readOwner](QObject *) { readOwner("OnCloseUp"); });
    combo->setOnSelect([readOwner](QObject *) { readOwner("OnSelect"); });

    delete owner;
    QCoreApplication::processEvents();   // nothing left for later either

    EXPECT_EQ(calls, QStringList{});
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ActiveCombo(), nullptr);

    // The shared lists serve the next combo.
    TComboBoxNew next;
    next.Items() = kFruit;
    next.setMultiChoice(multiChoice);
    next.DropDown();
    EXPECT_TRUE(next.DroppedDown());
    EXPECT_EQ(listOf(next)->Items().Count(), kFruit.size());
    next.CloseUp(false);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeletedOwnerTest,
    ::testing::Combine(::testing::Values(OwnerRow{"dialog", true, false},
                                         OwnerRow{"dialog_nested", true, true},
                                         OwnerRow{"widget", false, false},
                                         OwnerRow{"widget_nested", false, true}),
                       ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_multiple" : "_single");
    });

// ---- a handler that deletes its combo -------------------------------------------------------------

class ComboWindowTest : public DropDownTest {
protected:
    void SetUp() override
    {
        DropDownTest::SetUp();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        combo = new TComboBoxNew;
        other = new TComboBoxNew;
        layout->addWidget(combo);
        layout->addWidget(other);
        combo->Items() = kFruit;
        other->Items() = kFruit;
        window->resize(300, 120);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus();
    }
    void TearDown() override
    {
        window.reset();
        DropDownTest::TearDown();
    }

    std::unique_ptr<QWidget> window;
    TComboBoxNew *combo = nullptr;
    TComboBoxNew *other = nullptr;
};

struct DeletingRow {
    const char *name;
    friend void PrintTo(const DeletingRow &row, std::ostream *os) { *os << row.name; }
    bool inOnSelect;   // else in OnCloseUp
    bool multiChoice;
    // What makes the handler run; the combo is down unless the row only selects.
    std::function<void(TComboBoxNew &combo, TComboBoxNew &other)> act;
    bool dropDown = true;
};

class DeletingHandlerTest : public ComboWindowTest, public ::testing::WithParamInterface<DeletingRow> {};

TEST_P(DeletingHandlerTest, MayDeleteTheComboItCameFrom)
{
    const DeletingRow &row = GetParam();
    combo->setMultiChoice(row.multiChoice);
    const QPointer<TComboBoxNew> watched = combo;
    int calls = 0;
    const TNotifyEvent deleteIt = [&calls](QObject *sender) {
        ++calls;
        delete sender;
    };
    if (row.inOnSelect)
        combo->setOnSelect(deleteIt);
    else
        combo->setOnCloseUp(deleteIt);
    if (row.dropDown) {
        combo->DropDown();
        ASSERT_TRUE(combo->DroppedDown());
        listOf(*combo)->setItemIndex(0);   // Apple
    }

    row.act(*combo, *other);

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watched.isNull());
    // No form stays on the screen for a combo that is gone.
    EXPECT_FALSE(ListDropForm->isVisible());
    EXPECT_FALSE(CheckListDropForm->isVisible());
}

const auto kEnter = [](TComboBoxNew &c, TComboBoxNew &) { QTest::keyClick(&c, Qt::Key_Return); };

INSTANTIATE_TEST_SUITE_P(
    Rows, DeletingHandlerTest,
    ::testing::Values(
        DeletingRow{"on_select_from_select_index", true, false,
                    [](TComboBoxNew &c, TComboBoxNew &) { c.SelectIndex(1); }, false},
        DeletingRow{"on_select_from_enter", true, false, kEnter},
        DeletingRow{"on_select_from_enter_multiple", true, true, kEnter},
        DeletingRow{"on_close_up_from_enter", false, false, kEnter},
        DeletingRow{"on_close_up_from_close_up", false, true,
                    [](TComboBoxNew &c, TComboBoxNew &) { c.CloseUp(true); }},
        DeletingRow{"on_close_up_from_a_press_in_its_edit", false, false,
                    [](TComboBoxNew &c, TComboBoxNew &) { QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5)); }},
        DeletingRow{"on_close_up_from_the_other_combos_drop_down", false, true,
                    [](TComboBoxNew &, TComboBoxNew &o) {
                        o.DropDown();
                        EXPECT_TRUE(o.DroppedDown());
                        o.CloseUp(false);
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

// The combo that drops down closes the other by the rule first; the other's handler may delete
// the one dropping down.
TEST_F(ComboWindowTest, AHandlerMayDeleteTheComboThatDropsDown)
{
    combo->setMultiChoice(true);
    combo->DropDown();
    const QPointer<TComboBoxNew> dropping = other;
    combo->setOnCloseUp([&](QObject *) { delete dropping.data(); });

    other->DropDown();

    EXPECT_TRUE(dropping.isNull());
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(ListDropForm->isVisible());
    EXPECT_FALSE(CheckListDropForm->isVisible());
}

// ---- items replaced while the list is down --------------------------------------------------------

struct ReplacedRow {
    const char *name;
    friend void PrintTo(const ReplacedRow &row, std::ostream *os) { *os << row.name; }
    bool multiChoice;
    bool sameTexts;     // the same texts written again, as a fresh list
    bool eventLoop;     // the event loop runs before Enter
};

class ReplacedItemsTest : public ComboWindowTest, public ::testing::WithParamInterface<ReplacedRow> {};

// The rows shown are the old items: a change closes the list without choosing, at the next turn
// of the event loop or at the accept before it, whichever comes first.
TEST_P(ReplacedItemsTest, CloseTheListWithoutChoosing)
{
    const ReplacedRow &row = GetParam();
    combo->setMultiChoice(row.multiChoice);
    combo->Items() = {"apple", "banana", "cherry"};
    combo->CheckedItems() = {0};
    combo->SelectIndex(0);
    QStringList calls;
    combo->setOnSelect([&](QObject *) { calls << "OnSelect " + combo->text(); });
    combo->setOnCloseUp([&](QObject *) { calls << "OnCloseUp"; });
    combo->DropDown();
    QTest::keyClick(combo, Qt::Key_End);   // cherry
    ASSERT_EQ(listOf(*combo)->Items().Strings(listOf(*combo)->ItemIndex()), "cherry");

    if (row.sameTexts)
        combo->Items() = QStringList{QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry")};
    else
        combo->Items() = {"zebra", "yak", "xylophone"};
    if (row.eventLoop)
        QTest::qWait(20);
    if (combo->DroppedDown())
        QTest::keyClick(combo, Qt::Key_Return);

    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(formOf(*combo)->isVisible());
    if (row.sameTexts) {
        EXPECT_EQ(calls, (QStringList{"OnSelect cherry", "OnCloseUp"}));
        EXPECT_EQ(combo->text(), "cherry");
        EXPECT_EQ(combo->ItemIndex(), 2);
        EXPECT_EQ(combo->CheckedItems(), (row.multiChoice ? QList<ItemObject>{0, 2} : QList<ItemObject>{0}));
    } else {
        EXPECT_EQ(calls, QStringList{"OnCloseUp"});
        EXPECT_EQ(combo->text(), "apple");
        EXPECT_EQ(combo->ItemIndex(), 0);
        EXPECT_EQ(combo->CheckedItems(), QList<ItemObject>{0});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReplacedItemsTest,
    ::testing::Values(ReplacedRow{"enter_at_once", false, false, false},
                      ReplacedRow{"enter_at_once_multiple", true, false, false},
                      ReplacedRow{"event_loop_first", false, false, true},
                      ReplacedRow{"event_loop_first_multiple", true, false, true},
                      ReplacedRow{"same_texts_again", false, true, false},
                      ReplacedRow{"same_texts_again_event_loop_first", true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- a handler that drops its combo down again ------------------------------------------------------

struct RedropRow {
    const char *name;
    friend void PrintTo(const RedropRow &row, std::ostream *os) { *os << row.name; }
    bool firstMulti;
    bool otherMulti;
};

class RedropTest : public ComboWindowTest, public ::testing::WithParamInterface<RedropRow> {};

// The other combo drops down and closes the first by the rule; the first's OnCloseUp drops it
// down again. That drop-down stands and the other's does not happen: one combo is down, on a
// form that shows, and each drops down again afterwards.
TEST_P(RedropTest, LeavesOneComboDown)
{
    const RedropRow &row = GetParam();
    combo->setMultiChoice(row.firstMulti);
    other->setMultiChoice(row.otherMulti);
    other->Items() = {"Yak", "Zebra"};
    combo->DropDown();
    bool again = true;
    combo->setOnCloseUp([&](QObject *) {
        if (std::exchange(again, false))
            combo->DropDown();
    });

    other->DropDown();

    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_FALSE(other->DroppedDown());
    EXPECT_EQ(ActiveCombo(), combo);
    EXPECT_TRUE(formOf(*combo)->isVisible());
    EXPECT_EQ(listOf(*combo)->Items().Count(), kFruit.size());
    if (formOf(*other) != formOf(*combo)) {
        EXPECT_FALSE(formOf(*other)->isVisible());
    }

    combo->CloseUp(false);
    EXPECT_FALSE(formOf(*combo)->isVisible());
    other->DropDown();
    EXPECT_TRUE(other->DroppedDown());
    EXPECT_TRUE(formOf(*other)->isVisible());
    EXPECT_EQ(shownTexts(*listOf(*other)), (QStringList{"Yak", "Zebra"}));
    other->CloseUp(false);
    combo->DropDown();
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(formOf(*combo)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Rows, RedropTest,
                         ::testing::Values(RedropRow{"single_then_single", false, false},
                                           RedropRow{"multiple_then_multiple", true, true},
                                           RedropRow{"multiple_then_single", true, false},
                                           RedropRow{"single_then_multiple", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ComboBoxNewTest
