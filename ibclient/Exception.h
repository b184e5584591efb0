// Names: this layer's own, in Qt's style (message()).
#pragma once

#include <QString>

#include <stdexcept>

namespace ibclient {

// Root of every error the program reports by its text. what() gives the
// message in UTF-8; message() gives it for display.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace ibclient
