#include "Win1251.h"

#include "Exception.h"
#include "Win1251_p.h"

#include <climits>

#include <windows.h>

// Qt for Windows names only the Unicode encodings and Latin-1 (it has no ICU there); the system's
// own converter knows the code page.
namespace ibclient {

namespace {

constexpr UINT codePage = 1251;

} // namespace

QByteArray Win1251::encode(const QString &text, const QString &what)
{
    if (text.isEmpty())
        return QByteArray();
    if (text.size() > INT_MAX)
        throw Exception(win1251CannotCarry(what));
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = int(text.size());
    // No best fit: a letter the code page lacks is an error, never a look-alike.
    BOOL usedDefault = FALSE;
    const int size = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr,
                                           &usedDefault);
    if (size <= 0 || usedDefault)
        throw Exception(win1251CannotCarry(what));
    QByteArray bytes(size, Qt::Uninitialized);
    ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

QString Win1251::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > INT_MAX)
        return QString();
    const int length = int(bytes.size());
    const int size = ::MultiByteToWideChar(codePage, 0, bytes.constData(), length, nullptr, 0);
    if (size <= 0)
        return QString();
    QString text(size, Qt::Uninitialized);
    ::MultiByteToWideChar(codePage, 0, bytes.constData(), length, reinterpret_cast<wchar_t *>(text.data()), size);
    return text;
}

} // namespace ibclient
