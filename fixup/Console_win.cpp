#include "fixup/Console.h"

#include <windows.h>

namespace fixup {

namespace {

bool isConsole(DWORD stream, DWORD *mode)
{
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, mode);
}

} // namespace

ConsoleText::ConsoleText()
{
    DWORD mode = 0;
    // The code page belongs to the console, not to a stream: set it when either stream shows there.
    if (isConsole(STD_OUTPUT_HANDLE, &mode) || isConsole(STD_ERROR_HANDLE, &mode)) {
        const UINT previous = ::GetConsoleOutputCP();
        if (previous != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
            m_codePage = previous;
    }
    if (isConsole(STD_ERROR_HANDLE, &mode)
        && ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        m_errorMode = mode;
        m_errorModeSet = true;
    }
}

ConsoleText::~ConsoleText()
{
    if (m_errorModeSet)
        ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), DWORD(m_errorMode));
    if (m_codePage)
        ::SetConsoleOutputCP(m_codePage);
}

bool errorIsTerminal()
{
    // A console that draws escape sequences (Windows 10 and later): an older one would print them.
    DWORD mode = 0;
    return isConsole(STD_ERROR_HANDLE, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

} // namespace fixup
