#pragma once

#include <QByteArray>
#include <QString>

namespace ibclient {

// The attachment's character set: SQL text, parameters, results and error texts.
class Win1251 {
public:
    static QByteArray encode(const QString &text);
    static QString decode(const QByteArray &bytes);
};

} // namespace ibclient
