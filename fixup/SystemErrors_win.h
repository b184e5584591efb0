#pragma once

#include "fixup/SystemErrors.h"

#include <windows.h>

namespace fixup {

// The errno value a Windows error (GetLastError) stands for, so that it gets the same reason as
// on Linux: a missing path ENOENT, no rights EACCES, a full disk or quota ENOSPC, and so on; one
// with no such meaning EINVAL, as the C runtime maps it.
int errnoFor(DWORD error);

} // namespace fixup
