#include "MessDlgs/CodePage.h"

#include <QStringDecoder>

namespace MessDlgs {

QString fromCodePage(QByteArrayView bytes, unsigned codePage)
{
    QStringDecoder decode(QStringLiteral("windows-%1").arg(codePage).toLatin1().constData());
    return decode(bytes);
}

} // namespace MessDlgs
