// Names: this layer's own, in Qt's style.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ibclient {

// Windows only (SystemCharset_win.cpp): text in a Windows code page with every character as
// itself, never "?" or a look-alike; nothing when the code page lacks one, and *missing is the
// first such character.
std::optional<QByteArray> encodeExactly(unsigned codePage, const QString &text, char32_t *missing = nullptr);

} // namespace ibclient
