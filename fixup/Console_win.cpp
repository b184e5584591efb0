#include "fixup/Console.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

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

} // namespace fixup
