// Random sequences on the shared check list of a multiple-choice combo: filters, ShowOnly
// through the popup commands, the user's marks, the marking commands, accepts and new
// drop-downs, each step checked against the item-by-item reference with the combo's own
// operations written out (SetItemChecked per item number; accepting keeps the marks of hidden
// items). No item is lost or doubled, no mark is lost, and the orders match.

#include "DropDownDriver.h"
#include "SeededChoices.h"

namespace ComboBoxNewTest {
namespace {

class DropDownProperty : public DropDownTest {};

TEST_F(DropDownProperty, RandomSequencesMatchTheItemByItemReference)
{
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SeededChoices choices(seed);
        DropDownDriver driver(choices);
        ASSERT_EQ(driver.mismatch(), "");
        for (int step = 0; step < 50; ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step);
            driver.step();
            ASSERT_EQ(driver.mismatch(), "");
        }
    }
}

} // namespace
} // namespace ComboBoxNewTest
