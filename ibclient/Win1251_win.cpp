#include "Win1251.h"

#include "CodePage_p.h"
#include "Exception.h"

#include <windows.h>

namespace ibclient {

// Qt for Windows converts only Unicode, Latin-1 and the ANSI code page: Windows' own table.
constexpr UINT Windows1251 = 1251;

QByteArray Win1251::encode(const QString &text, const QString &what)
{
    if (std::optional<QByteArray> bytes = encodeExactly(Windows1251, text))
        return *bytes;
    throw Exception(QStringLiteral("%1 holds characters that WIN1251 cannot carry").arg(what));
}

QString Win1251::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const int size = MultiByteToWideChar(Windows1251, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(Windows1251, 0, bytes.constData(), int(bytes.size()), reinterpret_cast<wchar_t *>(text.data()),
                        size);
    return text;
}

} // namespace ibclient
