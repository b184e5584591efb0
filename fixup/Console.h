#pragma once

namespace fixup {

// The program's texts on the terminal it was typed in. Every line is written in UTF-8, the same
// bytes on a terminal, in a file and through a pipe (JSON Lines are UTF-8 by definition). A Linux
// terminal takes them as they are; a Windows console only once its output code page is UTF-8
// (65001): for this object's lifetime it is, and the escape sequences of the progress line are
// drawn rather than shown. What the console had is given back at the end, so that the shell
// after the program reads as before.
class ConsoleText {
public:
    ConsoleText();
    ~ConsoleText();

    ConsoleText(const ConsoleText &) = delete;
    ConsoleText &operator=(const ConsoleText &) = delete;

private:
    unsigned m_codePage = 0; // 0: left as it was
    unsigned long m_errorMode = 0;
    bool m_errorModeSet = false;
};

// Whether standard error is a terminal (a console) that redraws a line in place with
// "\r\033[K": a progress line makes sense there only.
bool errorIsTerminal();

} // namespace fixup
