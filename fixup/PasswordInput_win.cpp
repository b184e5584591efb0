#include "fixup/PasswordConsole_win.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/Texts.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>

namespace fixup {

namespace {

// The console as it was, for the control handler that gives echo back when the user presses
// Ctrl+C at a prompt.
HANDLE echoConsole = INVALID_HANDLE_VALUE;
DWORD echoMode = 0;
const ConsoleCalls *echoCalls = nullptr;

BOOL WINAPI restoreEchoAndEnd(DWORD)
{
    echoCalls->setMode(echoConsole, echoMode);
    // As Windows ends a console program on Ctrl+C, with its code.
    ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// Echo off for its lifetime, on every path out.
class NoEcho {
public:
    NoEcho(HANDLE console, const ConsoleCalls &calls) : m_console(console), m_calls(calls)
    {
        if (!calls.getMode(console, &echoMode))
            throw SettingsError(texts::passwordInputUnreadable());
        echoConsole = console;
        echoCalls = &calls;
        ::SetConsoleCtrlHandler(restoreEchoAndEnd, TRUE);
        // A console that would show the passwords is not asked for them.
        if (!calls.setMode(console, promptMode(echoMode))) {
            ::SetConsoleCtrlHandler(restoreEchoAndEnd, FALSE);
            throw SettingsError(texts::passwordInputUnreadable());
        }
    }
    ~NoEcho()
    {
        m_calls.setMode(m_console, echoMode);
        ::SetConsoleCtrlHandler(restoreEchoAndEnd, FALSE);
    }
    NoEcho(const NoEcho &) = delete;
    NoEcho &operator=(const NoEcho &) = delete;

private:
    HANDLE m_console;
    const ConsoleCalls &m_calls;
};

// One line as typed, without its end, in UTF-8; nothing at the end of the input (Ctrl+Z).
std::optional<QByteArray> readLine(HANDLE console, QTextStream &prompts, const ConsoleCalls &calls)
{
    QString line;
    wchar_t buffer[256];
    for (;;) {
        DWORD read = 0;
        ::SetLastError(ERROR_SUCCESS);
        const bool ok = calls.read(console, buffer, DWORD(std::size(buffer)), &read);
        // Ctrl+C aborts the read, and its handler ends the program meanwhile.
        if ((!ok || read == 0) && ::GetLastError() == ERROR_OPERATION_ABORTED)
            ::Sleep(2000);
        if (!ok || (read == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED))
            throw SettingsError(texts::passwordInputUnreadable());
        if (read == 0)
            return std::nullopt;
        line += QString::fromWCharArray(buffer, qsizetype(read));
        if (line.endsWith(QLatin1Char('\n')))
            break;
        if (line.size() > maxPasswordInput())
            throw SettingsError(texts::passwordInputTooLong());
    }
    line.chop(line.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    // Without echo the Enter key shows nothing either.
    prompts << '\n' << Qt::flush;
    if (line == QStringLiteral("\x1a"))
        return std::nullopt;
    return line.toUtf8();
}

QByteArray readAll(int fd)
{
    // Bytes as they come: the C runtime's text mode would take "\r" away and end at a Ctrl+Z.
    ::_setmode(fd, _O_BINARY);
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const int n = ::_read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SettingsError(texts::passwordInputUnreadable());
        if (n == 0)
            return bytes;
        if (bytes.size() + n > maxPasswordInput())
            throw SettingsError(texts::passwordInputTooLong());
        bytes.append(buffer, n);
    }
}

} // namespace

DWORD promptMode(DWORD found)
{
    return (found | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD(ENABLE_ECHO_INPUT);
}

PasswordPair askOnConsole(HANDLE console, QTextStream &prompts, const ConsoleCalls &calls)
{
    const NoEcho quiet(console, calls);
    return askPasswords(prompts, [&] { return readLine(console, prompts, calls); });
}

PasswordPair readPasswords(int fd, QTextStream &prompts)
{
    const auto handle = HANDLE(::_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode))
        return askOnConsole(handle, prompts);
    // Windows' own tools end a piped line with "\r\n"; a password never holds a line break.
    return passwordsFromInput(readAll(fd).replace("\r\n", "\n"));
}

} // namespace fixup
