#include "ComboBoxNew/ComboBoxNew.h"

namespace ComboBoxNew {

void initializeUnit() {}

void finalizeUnit() {}

} // namespace ComboBoxNew
