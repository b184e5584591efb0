#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <functional>
#include <optional>

namespace fixup {

// The two passwords as --set-passwords takes them in.
struct PasswordPair {
    QString first;
    QString fallback;
};

// From a terminal (a Windows console): each password asked for twice with echo off, the prompts
// on prompts. From anything else (a pipe, a file): the first two lines, nothing more. Throws
// SettingsError with a Bulgarian message when the input ends early, the two entries differ,
// there are more lines, or it is not UTF-8. Ctrl+C at a prompt gives the echo back and ends the
// program as Ctrl+C ends it.
PasswordPair readPasswords(int fd, QTextStream &prompts);

// The platform-independent halves of readPasswords, each platform's file reading for them.

// Each password asked for twice, every line read by readLine: its bytes in UTF-8 without the
// line's end, nothing at the end of the input.
PasswordPair askPasswords(QTextStream &prompts, const std::function<std::optional<QByteArray>()> &readLine);
// A script's whole input: exactly two lines, the last end of line optional.
PasswordPair passwordsFromInput(QByteArray input);
// How much input readPasswords takes at most: enough for any two passwords.
qsizetype maxPasswordInput();

} // namespace fixup
