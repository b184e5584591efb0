#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>

class QIODevice;

namespace fixup {

// Standard output or error (stdout, stderr) as the program's text reaches the person or the
// script that reads it. Into a file or a pipe it goes as the same bytes on both systems: UTF-8,
// each line ended by "\n" (JSON Lines are UTF-8 by definition, and a file reads the same
// wherever it is opened). A Linux terminal takes those bytes as they are. A Windows console gets
// its own UTF-16 (WriteConsoleW), which it shows whatever its code page; the code page is left
// as the user had it, so the shell after the program reads as before.
class StandardText {
public:
    explicit StandardText(std::FILE *stream);
    ~StandardText();

    StandardText(const StandardText &) = delete;
    StandardText &operator=(const StandardText &) = delete;

    QTextStream &stream() { return m_stream; }

private:
    std::unique_ptr<QIODevice> m_device; // Windows: the console, or the stream in binary mode
    QTextStream m_stream;
};

// Whether standard error is a terminal (a console): a progress line redrawn in place makes
// sense there only.
bool errorIsTerminal();

// What takes the cursor back to the start of the line and blanks the drawn characters a
// progress line left there: "\r\033[K" for a terminal; on Windows "\r", spaces and "\r", which
// every console draws (escape sequences only some, and only when asked).
QString eraseLine(qsizetype drawn);

// All of standard input as the bytes that were sent, or nothing when it cannot be read. A list
// piped in is UTF-8 on both systems; on Windows it is read in binary, not through the C
// runtime's text mode (which ends at a Ctrl+Z byte), and lines typed at a console come as the
// console's UTF-16, given back as UTF-8, whatever its code page.
std::optional<QByteArray> readStandardInput();

} // namespace fixup
