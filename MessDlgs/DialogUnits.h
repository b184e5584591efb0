#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace MessDlgs {

// a * b / c with a 64-bit product, rounded to nearest, a half away from zero.
// Like the Win32 operation it stands in for, a zero divisor or a result that
// does not fit in 32 bits gives -1.
int MulDiv(int a, int b, int c);

// Average character width and character height, from the extent of the 52
// letters A-Z a-z measured in one font.
QSize aveCharSizeFromExtent(QSize letterExtent);
QSize GetAveCharSize(const QFont &font);

// Where every control of the input query sits, in pixels, for a measured
// average character size (x = width, y = height). A horizontal dialog unit is
// a quarter of x, a vertical one an eighth of y.
struct InputQueryGeometry {
    QSize client;
    QPoint label;
    QPoint edit;
    int editWidth = 0;
    QRect okButton;
    QRect cancelButton;
};

InputQueryGeometry inputQueryGeometry(QSize aveCharSize);

} // namespace MessDlgs
