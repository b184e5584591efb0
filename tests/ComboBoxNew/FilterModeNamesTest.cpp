// A program's own None, Prefix and Contains beside the unit's namespace, used as a program uses
// it: the filter modes are scoped and leave those names to the program. Compiling this file is
// most of the test: with the modes in the namespace itself, every unqualified use below would be
// ambiguous.
#include <ComboBoxNew/TComboBoxNew.h>

#include <QMetaEnum>
#include <QMetaProperty>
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

// The form's names for the modes stay inside their class too.
static_assert(std::is_same_v<decltype(TFilterModeProperty::Contains), TFilterModeProperty::Value>);
static_assert(int(TFilterModeProperty::Contains) == int(TFilterMode::Contains));

// The property a form sets has the modes' names and numbers, so a .ui file and a property editor
// name the same modes as code does.
TEST(FilterModeNames, ThePropertyOffersTheModesUnderTheirNames)
{
    const QMetaEnum modes = QMetaEnum::fromType<TFilterMode>();
    EXPECT_TRUE(modes.isScoped());
    EXPECT_STREQ(modes.scope(), "ComboBoxNew");

    const QMetaObject &meta = TComboBoxNew::staticMetaObject;
    const QMetaProperty property = meta.property(meta.indexOfProperty("filterMode"));
    ASSERT_TRUE(property.isEnumType());
    const QMetaEnum offered = property.enumerator();
    // What Designer puts before a key in a form, and what uic's code then names.
    EXPECT_STREQ(offered.scope(), "ComboBoxNew::TFilterModeProperty");
    EXPECT_FALSE(offered.isScoped());
    ASSERT_EQ(offered.keyCount(), modes.keyCount());
    for (int i = 0; i < modes.keyCount(); ++i) {
        SCOPED_TRACE(modes.key(i));
        EXPECT_STREQ(offered.key(i), modes.key(i));
        EXPECT_EQ(offered.value(i), modes.value(i));
    }
}

// Code that sets and reads the property by name, with the values a program, a form loader or a
// property editor hands it.
TEST(FilterModeNames, ThePropertyTakesNamesNumbersAndModes)
{
    const struct {
        const char *name;
        QVariant value;
        TFilterMode mode;
    } rows[] = {
        {"a key", QStringLiteral("Contains"), TFilterMode::Contains},
        {"the key None", QStringLiteral("None"), TFilterMode::None},
        {"the key as a form names it", QStringLiteral("ComboBoxNew::TFilterModeProperty::Prefix"),
         TFilterMode::Prefix},
        {"a number", 2, TFilterMode::Contains},
        {"a mode", QVariant::fromValue(TFilterMode::None), TFilterMode::None},
        {"a form's value", QVariant::fromValue(TFilterModeProperty::Contains), TFilterMode::Contains},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TComboBoxNew combo;
        combo.setFilterMode(row.mode == TFilterMode::None ? TFilterMode::Contains : TFilterMode::None);
        EXPECT_TRUE(combo.setProperty("filterMode", row.value));
        EXPECT_EQ(combo.FilterMode(), row.mode);

        const QVariant read = combo.property("filterMode");
        EXPECT_EQ(read.value<TFilterMode>(), row.mode);
        EXPECT_EQ(read.toInt(), int(row.mode));
        EXPECT_EQ(read.toString(),
                  QString::fromLatin1(QMetaEnum::fromType<TFilterMode>().valueToKey(int(row.mode))));
    }
}

TEST(FilterModeNames, AValueThatIsNoModeLeavesTheMode)
{
    const struct {
        const char *name;
        QVariant value;
        bool taken;
    } rows[] = {
        {"an unknown key", QStringLiteral("Suffix"), false},
        {"a key of another scope", QStringLiteral("Side::Contains"), false},
        // An int always converts; the combo keeps its mode.
        {"a number past the modes", 3, true},
        {"a negative number", -1, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TComboBoxNew combo;
        combo.setFilterMode(TFilterMode::Contains);
        EXPECT_EQ(combo.setProperty("filterMode", row.value), row.taken);
        EXPECT_EQ(combo.FilterMode(), TFilterMode::Contains);
    }
}

} // namespace
