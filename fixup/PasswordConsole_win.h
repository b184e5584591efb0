#pragma once

// The Windows console prompt of readPasswords, apart so that a test can stand in for the console.

#include "fixup/PasswordInput.h"

#include <windows.h>

namespace fixup {

// The console's calls the prompt makes.
struct ConsoleCalls {
    static BOOL WINAPI readConsole(HANDLE console, wchar_t *buffer, DWORD size, DWORD *read)
    {
        return ::ReadConsoleW(console, buffer, size, read, nullptr);
    }
    BOOL(WINAPI *getMode)(HANDLE, DWORD *) = ::GetConsoleMode;
    BOOL(WINAPI *setMode)(HANDLE, DWORD) = ::SetConsoleMode;
    BOOL(WINAPI *read)(HANDLE, wchar_t *, DWORD, DWORD *) = readConsole;
};

// The console input mode while the passwords are typed: the one found without echo, whole lines,
// Ctrl+C a signal rather than a character.
DWORD promptMode(DWORD found);

// The passwords asked for on a console: its mode set to promptMode while they are typed and
// given back on every path out, Ctrl+C included; each line read in UTF-16, so that a Cyrillic
// password arrives whole whatever the console's code page.
PasswordPair askOnConsole(HANDLE console, QTextStream &prompts, const ConsoleCalls &calls = {});

} // namespace fixup
