#include "fixup/PasswordInput.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/Texts.h"

#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

namespace fixup {

namespace {

// The terminal as it was, for the signal handler that gives echo back when the
// user presses Ctrl+C at a prompt.
int echoFd = -1;
struct termios echoSettings {};

extern "C" void restoreEchoAndDie(int signal)
{
    ::tcsetattr(echoFd, TCSAFLUSH, &echoSettings);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo off for its lifetime, on every path out.
class NoEcho {
public:
    explicit NoEcho(int fd) : m_fd(fd)
    {
        if (::tcgetattr(fd, &echoSettings) != 0)
            throw SettingsError(texts::passwordInputUnreadable());
        echoFd = fd;
        struct termios quiet = echoSettings;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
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

// One line, without its end; nothing at the end of the input.
std::optional<QByteArray> readLine(int fd)
{
    QByteArray line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SettingsError(texts::passwordInputUnreadable());
        if (n == 0)
            return line.isEmpty() ? std::nullopt : std::optional<QByteArray>(line);
        if (c == '\n')
            return line;
        if (line.size() >= maxPasswordInput())
            throw SettingsError(texts::passwordInputTooLong());
        line += c;
    }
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
        if (bytes.size() + n > maxPasswordInput())
            throw SettingsError(texts::passwordInputTooLong());
        bytes.append(buffer, n);
    }
}

} // namespace

PasswordPair readPasswords(int fd, QTextStream &prompts)
{
    if (::isatty(fd)) {
        const NoEcho quiet(fd);
        return askPasswords(prompts, [fd] { return readLine(fd); });
    }
    return passwordsFromInput(readAll(fd));
}

} // namespace fixup
