/*
 * Converts between QString and windows-1251 bytes with Qt's converters; encode checks the text
 * twice and throws rather than return a substitute.
 */
#include "Win1251.h"

#include "Exception.h"
#include "Win1251_p.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ibclient {

QByteArray Win1251::encode(const QString &text, const QString &what)
{
    // The converter turns a lone surrogate into '?' without a word.
    if (!text.isValidUtf16())
        throw Exception(win1251CannotCarry(what));
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    // Catches valid characters the code page lacks, such as a Chinese one.
    if (encoder.hasError())
        throw Exception(win1251CannotCarry(what));
    return bytes;
}

QString Win1251::decode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

} // namespace ibclient
