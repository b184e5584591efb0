#include "SystemCharset.h"

#include <QStringEncoder>

namespace ibclient {

std::optional<QByteArray> SystemCharset::encode(const QString &text, char32_t *missing)
{
    // Stateless: a stateful encoder keeps a half pair at the end for more text and drops it.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // Only half of a surrogate pair has no UTF-8 form.
    if (missing) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const bool paired = c.isHighSurrogate() ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                                : c.isLowSurrogate() ? i > 0 && text[i - 1].isHighSurrogate()
                                                     : true;
            if (!paired) {
                *missing = c.unicode();
                break;
            }
        }
    }
    return std::nullopt;
}

QString SystemCharset::name()
{
    return QStringLiteral("UTF-8");
}

} // namespace ibclient
