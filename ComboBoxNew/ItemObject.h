#pragma once

#include <QtGlobal>

namespace ComboBoxNew {

/// The pointer-sized value each list item carries; in the drop-down lists it is the number of the
/// combo item the list item shows. Compared as a value, never dereferenced.
using ItemObject = quintptr;

} // namespace ComboBoxNew
