// Random sequences of filters, seeks, ShowOnly calls, marks, refills, Sorted switched on and off
// and edits in nested brackets on random lists, under the users' collation and the C locale's,
// each step checked against the item-by-item reference: same items in the same order, same
// Hidden, same marks, same selection, nothing lost or doubled. A failing run prints its
// operations as code.

#include "ListDriver.h"
#include "SeededChoices.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ComboBoxNewTest;

namespace {

struct Lists
{
    bool sorted;
    bool cLocale;
    friend void PrintTo(const Lists &lists, std::ostream *os)
    {
        *os << (lists.sorted ? "sorted" : "unsorted") << (lists.cLocale ? ", C locale" : "");
    }
};

class FilterProperty : public ::testing::TestWithParam<Lists>
{
};

TEST_P(FilterProperty, RandomSequencesMatchTheItemByItemReference)
{
    for (unsigned seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SeededChoices choices(seed);
        QStringList trace;
        ListDriver driver(choices, GetParam().sorted, GetParam().cLocale, [&](const QString &op) { trace << op; });
        ASSERT_EQ(driver.mismatch(), "") << trace.join(QLatin1Char('\n')).toStdString();
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step);
            driver.step();
            ASSERT_EQ(driver.mismatch(), "") << trace.join(QLatin1Char('\n')).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListBoxes, FilterProperty,
                         ::testing::Values(Lists{false, false}, Lists{true, false},
                                           Lists{false, true}, Lists{true, true}),
                         [](const auto &info) {
                             return std::string(info.param.sorted ? "Sorted" : "Unsorted")
                                    + (info.param.cLocale ? "InTheCLocale" : "");
                         });

} // namespace
