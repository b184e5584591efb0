#include "Win1251.h"

#include "Exception.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ibclient {

QByteArray Win1251::encode(const QString &text, const QString &what)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw Exception(QStringLiteral("%1 holds characters that WIN1251 cannot carry").arg(what));
    return bytes;
}

QString Win1251::decode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

} // namespace ibclient
