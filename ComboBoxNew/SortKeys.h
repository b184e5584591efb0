#pragma once

namespace ComboBoxNew {

// Whether two of QCollator's sort keys compare as the collator compares their texts, in the
// locales other than C.
bool sortKeysFollowTheCollator();

} // namespace ComboBoxNew
