// A program's own None, Prefix and Contains beside the unit's namespace, used as a program uses
// it: the filter modes are scoped and leave those names to the program. Compiling this file is
// most of the test: with the modes in the namespace itself, every unqualified use below would be
// ambiguous.
#include <ComboBoxNew/TComboBoxNew.h>

#include <QMetaEnum>
#include <QVariant>

#include <gtest/gtest.h>

#include <type_traits>

// The program's names, at global scope.
enum Side { None, Prefix, Contains };

using namespace ComboBoxNew;

namespace {

static_assert(std::is_same_v<decltype(Prefix), Side>, "Prefix is the program's own");
static_assert(std::is_same_v<decltype(TFilterMode::Prefix), TFilterMode>);
// Scoped: no quiet conversion of a mode to a number or of the program's value to a mode.
static_assert(!std::is_convertible_v<TFilterMode, int>);
static_assert(!std::is_convertible_v<Side, TFilterMode>);

TEST(FilterModeNames, TheProgramsOwnNamesAndTheModesLiveSideBySide)
{
    const Side side = Contains;
    EXPECT_EQ(int(side), 2);
    TComboBoxNew combo;
    EXPECT_EQ(combo.FilterMode(), TFilterMode::Prefix);
    combo.setFilterMode(TFilterMode::None);
    EXPECT_EQ(combo.FilterMode(), TFilterMode::None);
}

// The names a form or a property editor gives the property still reach it.
TEST(FilterModeNames, TheModesKeepTheirNamesForForms)
{
    const QMetaEnum modes = QMetaEnum::fromType<TFilterMode>();
    EXPECT_TRUE(modes.isScoped());
    EXPECT_STREQ(modes.scope(), "ComboBoxNew");
    EXPECT_STREQ(modes.valueToKey(int(TFilterMode::Contains)), "Contains");

    const struct {
        const char *text;
        TFilterMode mode;
    } rows[] = {
        {"None", TFilterMode::None},
        {"Contains", TFilterMode::Contains},
        {"ComboBoxNew::Prefix", TFilterMode::Prefix},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        TComboBoxNew combo;
        combo.setFilterMode(row.mode == TFilterMode::None ? TFilterMode::Contains : TFilterMode::None);
        EXPECT_TRUE(combo.setProperty("filterMode", QString::fromLatin1(row.text)));
        EXPECT_EQ(combo.FilterMode(), row.mode);
        EXPECT_EQ(combo.property("filterMode").value<TFilterMode>(), row.mode);
    }
}

} // namespace
