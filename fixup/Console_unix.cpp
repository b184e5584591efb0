#include "fixup/Console.h"

#include <QFile>
#include <QIODevice>

#include <unistd.h>

namespace fixup {

// A terminal reads the locale's character set, UTF-8 wherever the program's Bulgarian can be
// shown at all: the bytes go as they are.
StandardText::StandardText(std::FILE *stream) : m_stream(stream) {}
StandardText::~StandardText() = default;

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

QString eraseLine(qsizetype)
{
    return QStringLiteral("\r\033[K");
}

std::optional<QByteArray> readStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace fixup
