#include "ComboBoxNew/SortKeys.h"

namespace ComboBoxNew {

// ICU's keys, and the C library's (wcsxfrm) where Qt has no ICU, follow the comparison.
bool sortKeysFollowTheCollator()
{
    return true;
}

} // namespace ComboBoxNew
