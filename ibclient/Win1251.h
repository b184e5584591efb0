// Names: every name here is this layer's own, in Qt's style.
#pragma once

#include <QByteArray>
#include <QString>

namespace ibclient {

// The attachment's character set: SQL text, parameters, results and error texts.
class Win1251 {
public:
    // Throws Exception when text holds a character WIN1251 lacks, rather than
    // sending a substitute; what names the text in the message, which never
    // quotes the text itself (it may be a password).
    static QByteArray encode(const QString &text, const QString &what);
    static QString decode(const QByteArray &bytes);
};

} // namespace ibclient
