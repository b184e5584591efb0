/*
 * Reads a pair of passwords from a descriptor in one of two ways. On a terminal, readPasswords
 * turns echo off through NoEcho and asks for each password twice; otherwise it takes the whole
 * input and splits it into lines. The saved terminal state lives in file-wide variables, because
 * the signal handler is given nothing but the signal number, so only one NoEcho may exist at a
 * time. Bytes are compared or split first and decoded last.
 */
#include "fixup/PasswordInput.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/Texts.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

namespace fixup {

namespace {

// Enough for any two passwords; a stream that goes on is not a pair of them.
constexpr qsizetype MaxInput = MaxSettingsFileSize;

// The terminal as it was, for the signal handler that gives echo back when the
// user presses Ctrl+C at a prompt.
int echoFd = -1;
struct termios echoSettings {};

extern "C" void restoreEchoAndDie(int signal)
{
    ::tcsetattr(echoFd, TCSAFLUSH, &echoSettings);
    // With the default action back in place, raising the signal again ends the process by that
    // signal, so its parent sees the real cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo off for its lifetime, on every path out.
class NoEcho {
public:
    explicit NoEcho(int fd) : m_fd(fd)
    {
        // Nothing has been changed yet when this throws, which matters because the destructor does
        // not run for an object whose constructor threw.
        if (::tcgetattr(fd, &echoSettings) != 0)
            throw SettingsError(texts::passwordInputUnreadable());
        echoFd = fd;
        struct termios quiet = echoSettings;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // The Enter that ends an entry still shows as a line break, so the next prompt starts on a
        // fresh line.
        quiet.c_lflag |= ECHONL;
        // The handlers go in after echoFd and echoSettings are filled and before echo goes off, so
        // a signal at this point finds what it needs to restore the terminal.
        m_oldInt = std::signal(SIGINT, restoreEchoAndDie);
        m_oldTerm = std::signal(SIGTERM, restoreEchoAndDie);
        m_oldHup = std::signal(SIGHUP, restoreEchoAndDie);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    ~NoEcho()
    {
        ::tcsetattr(m_fd, TCSAFLUSH, &echoSettings);
        std::signal(SIGINT, m_oldInt);
        std::signal(SIGTERM, m_oldTerm);
        std::signal(SIGHUP, m_oldHup);
    }
    NoEcho(const NoEcho &) = delete;
    NoEcho &operator=(const NoEcho &) = delete;

private:
    int m_fd;
    void (*m_oldInt)(int);
    void (*m_oldTerm)(int);
    void (*m_oldHup)(int);
};

QString decoded(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw SettingsError(texts::passwordInputNotUtf8());
    return text;
}

// One line, without its end; nothing at the end of the input.
std::optional<QByteArray> readLine(int fd)
{
    QByteArray line;
    char c = 0;
    for (;;) {
        // One byte at a time, so that nothing after the line is taken from the descriptor; the
        // next call needs it.
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SettingsError(texts::passwordInputUnreadable());
        // An empty line gives an empty array, not nullopt, and a last line without a line break
        // still counts as a line.
        if (n == 0)
            return line.isEmpty() ? std::nullopt : std::optional<QByteArray>(line);
        if (c == '\n')
            return line;
        if (line.size() >= MaxInput)
            throw SettingsError(texts::passwordInputTooLong());
        line += c;
    }
}

QString askTwice(int fd, QTextStream &prompts, const QString &prompt, const QString &again)
{
    prompts << prompt << Qt::flush;
    const std::optional<QByteArray> once = readLine(fd);
    if (!once)
        throw SettingsError(texts::passwordInputEnded());
    prompts << again << Qt::flush;
    const std::optional<QByteArray> twice = readLine(fd);
    if (!twice)
        throw SettingsError(texts::passwordInputEnded());
    if (*once != *twice)
        throw SettingsError(texts::passwordsDiffer());
    return decoded(*once);
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SettingsError(texts::passwordInputUnreadable());
        if (n == 0)
            return bytes;
        if (bytes.size() + n > MaxInput)
            throw SettingsError(texts::passwordInputTooLong());
        bytes.append(buffer, n);
    }
}

} // namespace

PasswordPair readPasswords(int fd, QTextStream &prompts)
{
    if (::isatty(fd)) {
        const NoEcho quiet(fd);
        PasswordPair pair;
        pair.first = askTwice(fd, prompts, texts::askFirstPassword(), texts::askFirstPasswordAgain());
        pair.fallback = askTwice(fd, prompts, texts::askFallbackPassword(), texts::askFallbackPasswordAgain());
        return pair;
    }

    // A script's input: exactly two lines, the last end of line optional.
    QByteArray input = readAll(fd);
    // One end of line is dropped, so "a\nb\n" gives a and b. "a\n\n" gives a and an empty second
    // password, while "a\nb\n\n" makes three lines and is refused.
    if (input.endsWith('\n'))
        input.chop(1);
    const QList<QByteArray> lines = input.split('\n');
    if (lines.size() < 2)
        throw SettingsError(texts::passwordInputEnded());
    if (lines.size() > 2)
        throw SettingsError(texts::passwordInputTooManyLines());
    return {decoded(lines[0]), decoded(lines[1])};
}

} // namespace fixup
