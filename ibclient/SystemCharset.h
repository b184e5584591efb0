// Names: this layer's own, in Qt's style.
#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ibclient {

// The character set the client library reads a database name, a user name and a password in
// when the parameter block does not say they are UTF-8, which ours never does: the process's
// own. On Unix that is the locale's, UTF-8 here (the program sets a UTF-8 locale and Qt's
// local 8-bit form is UTF-8). On Windows it is the ANSI code page, also when the client is told
// UTF-8: it converts the name to that code page to open or expand it, and a server on this
// machine opens its files in the same one.
class SystemCharset {
public:
    // The bytes for text, never a substitute: a character the character set lacks (or would
    // only approximate, as Windows' "best fit" does) gives nothing, and *missing is that
    // character.
    static std::optional<QByteArray> encode(const QString &text, char32_t *missing = nullptr);
    // How a user would name it: "UTF-8", "Windows-1251".
    static QString name();
};

// A text the client would read in SystemCharset holds a character it cannot carry.
class CharsetError : public Exception {
public:
    CharsetError(const QString &message, char32_t character)
        : Exception(message), m_character(character) {}

    char32_t character() const { return m_character; }

private:
    char32_t m_character;
};

} // namespace ibclient
