#include "fixup/Console.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <iterator>

namespace fixup {

namespace {

HANDLE consoleOf(std::FILE *stream, DWORD *mode)
{
    const auto handle = HANDLE(::_get_osfhandle(::_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, mode) ? handle : nullptr;
}

// The UTF-8 the text stream writes, given to the console as UTF-16. Not through the C runtime,
// whose text mode may first take each byte for a character of its own locale (Wine's does: UTF-8
// came out as mojibake even with the console's code page set to UTF-8).
class ConsoleDevice : public QIODevice {
public:
    explicit ConsoleDevice(HANDLE console) : m_console(console) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Stateful: a character split between two writes still arrives whole.
        const QString text = m_decoder.decode(QByteArrayView(data, size));
        const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
        qsizetype done = 0;
        while (done < text.size()) {
            DWORD written = 0;
            const DWORD chunk = DWORD(qMin<qsizetype>(text.size() - done, 8192));
            if (!::WriteConsoleW(m_console, wide + done, chunk, &written, nullptr) || written == 0)
                return -1;
            done += written;
        }
        return size;
    }

private:
    HANDLE m_console;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

} // namespace

StandardText::StandardText(std::FILE *stream)
{
    DWORD mode = 0;
    if (const HANDLE console = consoleOf(stream, &mode)) {
        m_device = std::make_unique<ConsoleDevice>(console);
    } else {
        // No "\r" added before each "\n": the bytes as on Linux.
        ::_setmode(::_fileno(stream), _O_BINARY);
        auto file = std::make_unique<QFile>();
        file->open(stream, QIODevice::WriteOnly);
        m_device = std::move(file);
    }
    m_stream.setDevice(m_device.get());
}

StandardText::~StandardText()
{
    m_stream.flush();
}

bool errorIsTerminal()
{
    DWORD mode = 0;
    return consoleOf(stderr, &mode) != nullptr;
}

QString eraseLine(qsizetype drawn)
{
    return QLatin1Char('\r') + QString(drawn, QLatin1Char(' ')) + QLatin1Char('\r');
}

std::optional<QByteArray> readStandardInput()
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return std::nullopt;
    DWORD mode = 0;
    if (::GetConsoleMode(input, &mode)) {
        // Typed lines end with Ctrl+Z at the start of a line, as for every console program.
        QString text;
        wchar_t buffer[4096];
        DWORD got = 0;
        while (::ReadConsoleW(input, buffer, DWORD(std::size(buffer)), &got, nullptr) && got > 0) {
            text += QString::fromWCharArray(buffer, qsizetype(got));
            const qsizetype end = text.indexOf(QChar(0x1A));
            if (end >= 0 && (end == 0 || text[end - 1] == QLatin1Char('\n'))) {
                text.truncate(end);
                break;
            }
        }
        return text.toUtf8();
    }
    QByteArray bytes;
    char buffer[65536];
    DWORD got = 0;
    for (;;) {
        if (!::ReadFile(input, buffer, DWORD(sizeof buffer), &got, nullptr)) {
            // The writer closing its end of a pipe is the end of the list, not a failure.
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                break;
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    return bytes;
}

} // namespace fixup
