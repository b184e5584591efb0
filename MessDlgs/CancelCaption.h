#pragma once

#include "MessDlgs/messdlgs_export.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace MessDlgs {

/// Selects the Cancel caption: 0 English, 1 Russian, 2 Portuguese, 3 Turkish,
/// 4 German, 5 Dutch, 6 French, 7 Greek, 8 Spanish, 9 Bulgarian. Only the low
/// seven bits count.
using DialogLanguage = std::uint8_t;

inline constexpr DialogLanguage Bulgarian = 9;

/// The caption's bytes, in the 8-bit code page of its language.
MESSDLGS_EXPORT QByteArray CancelCaption(DialogLanguage language);

/// The same caption decoded from that code page, for display.
MESSDLGS_EXPORT QString cancelCaptionText(DialogLanguage language);

} // namespace MessDlgs
