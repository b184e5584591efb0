#pragma once

#include <QByteArrayView>
#include <QString>

namespace MessDlgs {

// Bytes in a Windows code page (1251, 1253, 1254, ...) as text. Windows converts them itself;
// elsewhere Qt's converters do, by the code page's name.
QString fromCodePage(QByteArrayView bytes, unsigned codePage);

} // namespace MessDlgs
