/*
 * Checks the rounding arithmetic, the average character size and the dialog rectangles against
 * numbers worked out by hand.
 */
#include <MessDlgs/DialogUnits.h>

#include <gtest/gtest.h>

using namespace MessDlgs;

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    struct Row { int a, b, c, expected; };
    // The sign of the exact quotient decides the direction at a half: 62.5 becomes 63 and -62.5
    // becomes -63. A zero divisor and an overflowing result both give -1.
    const Row rows[] = {
        {50, 5, 4, 63},    // 62.5
        {38, 5, 4, 48},    // 47.5
        {180, 6, 4, 270},
        {63, 13, 8, 102},  // 102.375
        {41, 13, 8, 67},   // 66.625
        {1, 1, 3, 0},      // 0.33
        {2, 1, 3, 1},      // 0.67
        {-50, 5, 4, -63},  // -62.5 away from zero
        {50, 5, -4, -63},
        {-50, -5, 4, 63},
        {-1, 1, 3, 0},
        {0x40000000, 4, 8, 0x20000000}, // product beyond 32 bits
        {7, 7, 0, -1},     // no divisor
        {0x7fffffff, 4, 1, -1}, // result beyond 32 bits
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << "*" << r.b << "/" << r.c);
        EXPECT_EQ(MulDiv(r.a, r.b, r.c), r.expected);
    }
}

TEST(AveCharSize, DividesTheLetterExtentByFiftyTwo)
{
    // The width is divided and truncated: 311 / 52 is 5.98 and gives 5, while 312 / 52 is exactly
    // 6. The height passes through unchanged.
    EXPECT_EQ(aveCharSizeFromExtent({311, 13}), QSize(5, 13));
    EXPECT_EQ(aveCharSizeFromExtent({312, 13}), QSize(6, 13));
}

TEST(InputQueryGeometry, MatchesTheWorkedExamples)
{
    struct Row {
        QSize ave;
        QSize client;
        QPoint label, edit;
        int editWidth;
        QRect ok, cancel;
    };
    // Widths follow the character width: 180 * 6 / 4 is 270 and 180 * 5 / 4 is 225. Both rows have
    // height 13, so their vertical values agree.
    const Row rows[] = {
        {{6, 13}, {270, 102}, {12, 13}, {12, 31}, 246, {57, 67, 75, 23}, {138, 67, 75, 23}},
        {{5, 13}, {225, 102}, {10, 13}, {10, 31}, 205, {48, 67, 63, 23}, {115, 67, 63, 23}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "x=" << r.ave.width() << " y=" << r.ave.height());
        const InputQueryGeometry g = inputQueryGeometry(r.ave);
        EXPECT_EQ(g.client, r.client);
        EXPECT_EQ(g.label, r.label);
        EXPECT_EQ(g.edit, r.edit);
        EXPECT_EQ(g.editWidth, r.editWidth);
        EXPECT_EQ(g.okButton, r.ok);
        EXPECT_EQ(g.cancelButton, r.cancel);
    }
}
