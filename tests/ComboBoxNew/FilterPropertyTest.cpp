// Random sequences of filters, seeks, ShowOnly calls, marks, refills, Sorted switched on and off
// and edits in nested brackets on random lists, each step checked against the item-by-item
// reference: same items in the same order, same Hidden, same marks, same selection, nothing lost
// or doubled. A failing run prints its operations as code.

#include "ListDriver.h"
#include "SeededChoices.h"

#include <gtest/gtest.h>

using namespace ComboBoxNewTest;

namespace {

class FilterProperty : public ::testing::TestWithParam<bool>
{
};

TEST_P(FilterProperty, RandomSequencesMatchTheItemByItemReference)
{
    for (unsigned seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SeededChoices choices(seed);
        QStringList trace;
        ListDriver driver(choices, GetParam(), [&](const QString &op) { trace << op; });
        ASSERT_EQ(driver.mismatch(), "") << trace.join(QLatin1Char('\n')).toStdString();
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step);
            driver.step();
            ASSERT_EQ(driver.mismatch(), "") << trace.join(QLatin1Char('\n')).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListBoxes, FilterProperty, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Sorted" : "Unsorted"; });

} // namespace
