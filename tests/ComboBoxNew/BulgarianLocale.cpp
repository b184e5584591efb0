// The users of this system are Bulgarian: the lists sort and upper-case by that locale, so the
// tests fix it instead of depending on the machine's.

#include <QLocale>

namespace {

const bool bulgarianLocale = [] {
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    return true;
}();

} // namespace
