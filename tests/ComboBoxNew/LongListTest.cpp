// Lists long enough that a batch is keyed and sorted on two threads and a filter tests its items
// on two threads: the results are the ones the item-by-item rules give.

#include "ReferenceList.h"

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QCollator>
#include <QLocale>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <vector>

using namespace ComboBoxNew;
using ComboBoxNewTest::objects;

namespace {

// Many duplicates and case variants, so that equal texts must keep their number order; a text
// outside the code page now and then, some with a cased letter beyond 16 bits in either case.
QStringList manyTexts(int count)
{
    const QStringList parts = {QStringLiteral("ан"), QStringLiteral("Ан"), QStringLiteral("ab"),
                               QStringLiteral("AB"), QStringLiteral("бор"), QStringLiteral("Бор"),
                               QStringLiteral("ω"), QStringLiteral("x")};
    QStringList texts;
    for (int n = 0; n < count; ++n) {
        QString text = parts[n % 8] + parts[(n / 8) % 8];
        if (n % 3 == 0)
            text += parts[(n / 64) % 8];
        if (n % 97 == 0) {
            text = ((n / 97 / 8) % 2 ? QStringLiteral("\U00010400") : QStringLiteral("\U00010428"))
                   + parts[(n / 97) % 8];
        }
        texts << text;
    }
    return texts;
}

QList<ItemObject> numbers(const std::vector<int> &order)
{
    QList<ItemObject> list;
    for (const int n : order)
        list << ItemObject(n);
    return list;
}

struct BatchCase
{
    const char *name;
    int count;
    QLocale locale;  // Qt's sort keys follow its comparison in some locales only
};

const QLocale kBulgarian(QLocale::Bulgarian, QLocale::Bulgaria);

class LongBatch : public ::testing::TestWithParam<BatchCase>
{
};

TEST_P(LongBatch, SortsAsAStableSortByTheCollator)
{
    const QLocale before;
    QLocale::setDefault(GetParam().locale);
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    const QStringList texts = manyTexts(GetParam().count);
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<int> order(static_cast<size_t>(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(texts[a], texts[b]) < 0; });

    TListBox list;
    list.setSorted(true);
    list.Refill(TListBatch(texts));
    EXPECT_EQ(objects(list), numbers(order));

    // Prepared on a worker and filled from before it is done: the same list.
    TListBox early;
    early.setSorted(true);
    early.Refill(TListBatch::inBackground(texts));
    EXPECT_EQ(objects(early), numbers(order));
}

INSTANTIATE_TEST_SUITE_P(Batches, LongBatch,
                         ::testing::Values(BatchCase{"OneThread", 999, kBulgarian},
                                           BatchCase{"TwoThreads", 50001, kBulgarian},
                                           BatchCase{"OneThreadC", 999, QLocale::c()},
                                           BatchCase{"TwoThreadsC", 50001, QLocale::c()}),
                         [](const auto &info) { return std::string(info.param.name); });

// In the C locale the comparison folds each character and reads a surrogate pair as its code
// point: a batch must sort by it, and its ranks must be the ones an item added later is placed
// against, as if every text had been added one by one.
struct CCollationCase
{
    const char *name;
    QStringList batch;
    QStringList later;  // added one by one after the refill
    friend void PrintTo(const CCollationCase &c, std::ostream *os) { *os << c.name; }
};

QStringList pastSixteenBits(int count)
{
    // Distinct letters beyond U+FFFF that differ in their low surrogate only, each followed by a
    // text that would sort the other way; enough of them to be sorted on two threads.
    const QStringList letters = {QStringLiteral("\U0001D401"), QStringLiteral("\U0001D400"),
                                 QStringLiteral("\U00010429"), QStringLiteral("\U00010400"),
                                 QStringLiteral("\U00010428"), QStringLiteral("\uFF21"),
                                 QStringLiteral("a"), QStringLiteral("\uFFFF")};
    QStringList texts;
    for (int n = 0; n < count; ++n)
        texts << letters[n % 8] + QString::number(count - n) + letters[(n / 8) % 8];
    return texts;
}

class CCollationBatch : public ::testing::TestWithParam<CCollationCase>
{
};

TEST_P(CCollationBatch, BatchAndLaterAdditionsSortAsTheCollatorCompares)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    const CCollationCase &c = GetParam();
    QStringList all = c.batch + c.later;
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<int> order(static_cast<size_t>(all.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(all[a], all[b]) < 0; });

    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "prepared on a worker" : "prepared here");
        TListBox list;
        list.setSorted(true);
        list.Refill(background ? TListBatch::inBackground(c.batch) : TListBatch(c.batch));
        for (qsizetype n = 0; n < c.later.size(); ++n)
            list.Items().AddObject(c.later[n], ItemObject(c.batch.size() + n));
        EXPECT_EQ(objects(list), numbers(order));
    }

    // Each one placed by the single add's own search (quadratic: the short rows only).
    if (all.size() > 2000)
        return;
    TListBox oneByOne;
    oneByOne.setSorted(true);
    for (qsizetype n = 0; n < all.size(); ++n)
        oneByOne.Items().AddObject(all[n], ItemObject(n));
    EXPECT_EQ(objects(oneByOne), numbers(order));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CCollationBatch,
    ::testing::Values(
        CCollationCase{"BoldLettersBeforeLatin",
                       {QStringLiteral("\U0001D401a"), QStringLiteral("\U0001D400b")},
                       {QStringLiteral("\U0001D400c"), QStringLiteral("\U0001D401")}},
        CCollationCase{"CasedLettersBeyondSixteenBits",
                       {QStringLiteral("\U00010429a"), QStringLiteral("\U00010428b"),
                        QStringLiteral("\U00010400c"), QStringLiteral("\U00010401")},
                       {QStringLiteral("\U00010428a"), QStringLiteral("\U00010401b")}},
        CCollationCase{"AgainstTheLastSixteenBitCharacter",
                       {QStringLiteral("\uFFFFb"), QStringLiteral("\U0001D400a"),
                        QStringLiteral("\uFFFFa"), QStringLiteral("\uFF41")},
                       {QStringLiteral("\U0001D400"), QStringLiteral("\uFFFF")}},
        CCollationCase{"PastTheEighthCharacter",
                       {QStringLiteral("abcdefg\U0001D401a"), QStringLiteral("abcdefg\U0001D400b")},
                       {QStringLiteral("ABCDEFG\U0001D400c")}},
        CCollationCase{"OneThread", pastSixteenBits(999), pastSixteenBits(40)},
        CCollationCase{"TwoThreads", pastSixteenBits(50001), pastSixteenBits(40)}),
    [](const auto &info) { return std::string(info.param.name); });

// The filter rule on an unsorted list, item by item but in linear time: failing items go to the
// front of Hidden in list order, hidden items that pass come back last entry first.
struct LinearList
{
    std::vector<int> shown;
    std::vector<int> hidden;

    template <class Pass>
    void filter(const Pass &pass)
    {
        std::vector<int> kept;
        std::vector<int> newHidden;
        for (const int n : shown)
            (pass(n) ? kept : newHidden).push_back(n);
        std::vector<int> back;
        for (const int n : hidden)
            (pass(n) ? back : newHidden).push_back(n);
        kept.insert(kept.end(), back.rbegin(), back.rend());
        shown = std::move(kept);
        hidden = std::move(newHidden);
    }
};

struct TypingCase
{
    const char *name;
    bool contains;
    std::vector<const char *> texts;  // typed one after the other
};

class LongFilter : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(LongFilter, TypingOnAndBackFollowsTheRuleOnEveryItem)
{
    const TypingCase &c = GetParam();
    const QStringList texts = manyTexts(140000);
    QStringList upper;
    for (const QString &text : texts)
        upper << QLocale().toUpper(text);

    TListBox list;
    auto *engine = new TListBoxFilterEngine(&list);
    list.Items().BeginUpdate();
    LinearList expected;
    for (int n = 0; n < texts.size(); ++n) {
        list.Items().AddObject(texts[n], ItemObject(n));
        expected.shown.push_back(n);
    }
    list.Items().EndUpdate();

    for (const char *typed : c.texts) {
        const QString text = QString::fromUtf8(typed);
        SCOPED_TRACE(text.toStdString());
        const QString t = QLocale().toUpper(text);
        if (c.contains)
            engine->FilterContains(text);
        else
            engine->FilterPrefix(text);
        expected.filter([&](int n) {
            return t.isEmpty() || (c.contains ? upper[n].contains(t) : upper[n].startsWith(t));
        });
        ASSERT_EQ(objects(list), numbers(expected.shown));
        std::vector<int> hidden;
        for (int j = 0; j < engine->HiddenCount(); ++j)
            hidden.push_back(int(engine->HiddenObjects(j)));
        ASSERT_EQ(hidden, expected.hidden);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typing, LongFilter,
    ::testing::Values(
        TypingCase{"ContainsOnAndBack", true, {"а", "ан", "анб", "ан", "а", "н", "ан", "а", ""}},
        TypingCase{"ContainsBackOverTwoSteps", true, {"б", "бо", "бор", "б", "x", "xа", ""}},
        TypingCase{"PrefixOnAndBack", false, {"а", "ан", "ана", "а", "ab", "a", "", "Б", "БОР", "б"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
