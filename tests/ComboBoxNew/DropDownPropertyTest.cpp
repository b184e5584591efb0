// Random sequences on the shared check list of two multiple-choice combos: filters, ShowOnly
// through the popup commands, the user's marks, the marking commands, typing, Backspace, Escape
// and Enter, accepts, items changed while down and drop-downs of either combo, each step checked
// against the item-by-item reference with the combo's own operations written out (SetItemChecked
// per item number; accepting keeps the marks of hidden items). No item is lost or doubled, no
// mark is lost, and the orders match.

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
        QStringList trace;
        DropDownDriver driver(choices, [&](const QString &op) { trace << op; });
        ASSERT_EQ(driver.mismatch(), "") << trace.join(QLatin1Char('\n')).toStdString();
        for (int step = 0; step < 50; ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step);
            driver.step();
            ASSERT_EQ(driver.mismatch(), "") << trace.join(QLatin1Char('\n')).toStdString();
        }
    }
}

} // namespace
} // namespace ComboBoxNewTest
