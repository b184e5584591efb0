#pragma once

/// The dialog support: a modal input query sized in dialog units, with a
/// language-dependent Cancel caption.
#include "MessDlgs/CancelCaption.h"
#include "MessDlgs/InputQuery.h"
