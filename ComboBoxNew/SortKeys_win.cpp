#include "ComboBoxNew/SortKeys.h"

namespace ComboBoxNew {

// Qt's keys on Windows are LCMapString's key bytes held in a QString twice their length and
// compared as UTF-16 code units: neither their order nor their uninitialised tail follows
// CompareString, which QCollator::compare asks.
bool sortKeysFollowTheCollator()
{
    return false;
}

} // namespace ComboBoxNew
