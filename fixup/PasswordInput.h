#pragma once

#include <QString>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace fixup {

// The two passwords as --set-passwords takes them in.
struct PasswordPair {
    QString first;
    QString fallback;
};

// From a terminal: each password asked for twice with echo off, the prompts on
// prompts. From anything else (a pipe, a file): the first two lines, nothing
// more. Throws SettingsError with a Bulgarian message when the input ends
// early, the two entries differ, there are more lines, or it is not UTF-8.
PasswordPair readPasswords(int fd, QTextStream &prompts);

} // namespace fixup
