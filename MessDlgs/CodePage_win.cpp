#include "MessDlgs/CodePage.h"

#include <windows.h>

namespace MessDlgs {

// Qt for Windows has no converters for the legacy code pages (they come with ICU).
QString fromCodePage(QByteArrayView bytes, unsigned codePage)
{
    if (bytes.isEmpty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(codePage, 0, bytes.data(), size,
                        reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
}

} // namespace MessDlgs
