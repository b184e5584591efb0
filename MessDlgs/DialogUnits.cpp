/*
 * Converts dialog units to pixels for the input query. A font's average character size is measured
 * first, then inputQueryGeometry scales fixed unit positions by it through MulDiv, so the layout
 * grows with the font.
 */
#include "MessDlgs/DialogUnits.h"

#include <QFontMetrics>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace MessDlgs {

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    // Rounding works on magnitudes and the sign is put back afterwards: -10 / 4 becomes (10 + 2) /
    // 4 = 3, then -3.
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    const std::int64_t result = (product < 0) != (c < 0) ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return int(result);
}

QSize aveCharSizeFromExtent(QSize letterExtent)
{
    // The division drops the fraction: an extent of 370 gives 7.
    return {letterExtent.width() / 52, letterExtent.height()};
}

QSize GetAveCharSize(const QFont &font)
{
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return aveCharSizeFromExtent({metrics.horizontalAdvance(letters), metrics.height()});
}

InputQueryGeometry inputQueryGeometry(QSize aveCharSize)
{
    const int x = aveCharSize.width();
    const int y = aveCharSize.height();
    const auto horizontal = [x](int units) { return MulDiv(units, x, 4); };
    const auto vertical = [y](int units) { return MulDiv(units, y, 8); };

    InputQueryGeometry g;
    // For a character of 6 by 13 pixels this is 270 by 102, from 180 * 6 / 4 and 63 * 13 / 8.
    g.client = {horizontal(180), vertical(63)};
    g.label = {horizontal(8), vertical(8)};
    g.edit = {g.label.x(), vertical(19)};
    g.editWidth = horizontal(164);
    const int buttonTop = vertical(41);
    const QSize buttonSize(horizontal(50), vertical(14));
    g.okButton = {{horizontal(38), buttonTop}, buttonSize};
    g.cancelButton = {{horizontal(92), buttonTop}, buttonSize};
    return g;
}

} // namespace MessDlgs
