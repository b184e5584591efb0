/*
 * Converts text to and from windows-1251 bytes with Qt's converters, using a new converter for
 * each call.
 */
#include "Win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ibclient {

QByteArray Win1251::encode(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QString Win1251::decode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

} // namespace ibclient
