#include "SystemCharset.h"

#include "CodePage_p.h"

#include <QStringView>

#include <windows.h>

namespace ibclient {

namespace {

// Whether the code page carries every character of text as itself: Windows would otherwise put
// "?" or a look-alike ("u" for "ü") in its place without a word.
bool carries(UINT codePage, QStringView text, QByteArray *bytes)
{
    if (text.isEmpty()) {
        if (bytes)
            bytes->clear();
        return true;
    }
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = int(text.size());
    // UTF-8 and UTF-7 take no "default character" and know no best fit.
    const bool unicode = codePage == CP_UTF8 || codePage == CP_UTF7;
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : unicode ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL defaultUsed = FALSE;
    BOOL *used = unicode ? nullptr : &defaultUsed;
    const int size = WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, nullptr, used);
    if (size <= 0 || defaultUsed)
        return false;
    QByteArray encoded(size, Qt::Uninitialized);
    if (WideCharToMultiByte(codePage, flags, wide, length, encoded.data(), size, nullptr, used) != size ||
        defaultUsed)
        return false;
    // A code page may map a character to bytes that read back as another one.
    const int back = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, encoded.constData(), size, nullptr, 0);
    if (back != length)
        return false;
    std::wstring decoded(size_t(back), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, encoded.constData(), size, decoded.data(), back);
    if (decoded.compare(0, size_t(length), wide, size_t(length)) != 0)
        return false;
    if (bytes)
        *bytes = std::move(encoded);
    return true;
}

} // namespace

std::optional<QByteArray> encodeExactly(unsigned codePage, const QString &text, char32_t *missing)
{
    QByteArray bytes;
    if (carries(codePage, text, &bytes))
        return bytes;
    if (missing) {
        *missing = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const qsizetype width = pair ? 2 : 1;
            const QStringView one = QStringView(text).mid(i, width);
            if (!carries(codePage, one, nullptr)) {
                *missing = width == 2 ? QChar::surrogateToUcs4(one[0], one[1]) : one[0].unicode();
                break;
            }
            i += width - 1;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> SystemCharset::encode(const QString &text, char32_t *missing)
{
    return encodeExactly(GetACP(), text, missing);
}

QString SystemCharset::name()
{
    const UINT codePage = GetACP();
    return codePage == CP_UTF8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-%1").arg(codePage);
}

} // namespace ibclient
