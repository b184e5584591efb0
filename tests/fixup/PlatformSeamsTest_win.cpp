// What only Windows has: the console prompt's input mode, a pipe's "\r\n" lines, its errors'
// reasons, the user's local application data as the state folder.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/DroppedValues.h>
#include <fixup/PasswordConsole_win.h>
#include <fixup/RepairTexts.h>
#include <fixup/StateFolder.h>
#include <fixup/SystemErrors_win.h>
#include <fixup/Texts.h>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

#include <gtest/gtest.h>

namespace {

// A console that the prompt reads from: its mode, and what the user types, a chunk per read.
struct FakeConsole {
    DWORD mode = ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_INSERT_MODE;
    std::vector<DWORD> modesSet;
    QStringList typed;
    bool modeUnreadable = false;
    bool modeUnsettable = false;
    int failingRead = -1;
    int reads = 0;
    int readsWithEcho = 0;
};
FakeConsole *console = nullptr;
const HANDLE consoleHandle = HANDLE(0x4242);

BOOL WINAPI fakeGetMode(HANDLE handle, DWORD *mode)
{
    if (handle != consoleHandle || console->modeUnreadable)
        return FALSE;
    *mode = console->mode;
    return TRUE;
}

BOOL WINAPI fakeSetMode(HANDLE handle, DWORD mode)
{
    if (handle != consoleHandle || console->modeUnsettable)
        return FALSE;
    console->mode = mode;
    console->modesSet.push_back(mode);
    return TRUE;
}

BOOL WINAPI fakeRead(HANDLE handle, wchar_t *buffer, DWORD size, DWORD *read)
{
    if (handle != consoleHandle || console->reads++ == console->failingRead) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (console->mode & ENABLE_ECHO_INPUT)
        ++console->readsWithEcho;
    if (console->typed.isEmpty()) {
        *read = 0;
        return TRUE;
    }
    // As the console does: a line longer than the buffer comes over several reads.
    const QString chunk = console->typed.takeFirst();
    const QString now = chunk.left(qsizetype(size));
    if (chunk.size() > now.size())
        console->typed.prepend(chunk.mid(now.size()));
    *read = DWORD(now.toWCharArray(buffer));
    return TRUE;
}

const fixup::ConsoleCalls fakeCalls{fakeGetMode, fakeSetMode, fakeRead};

} // namespace

// Echo is off exactly while the passwords are typed and the mode is the user's again on every
// way out; a Cyrillic password comes whole, also one longer than a read takes at once.
TEST(PasswordConsole, EchoIsOffWhileTypingAndTheModeComesBackOnEveryPath)
{
    using fixup::texts::passwordInputEnded;
    using fixup::texts::passwordInputUnreadable;
    using fixup::texts::passwordsDiffer;
    const QString longOne = QString(300, QChar(0x0436)) + QStringLiteral("7");
    struct Row {
        const char *name;
        QStringList typed;
        int failingRead;
        QString refusal; // empty: the pair is read
        fixup::PasswordPair pair;
    };
    const Row rows[] = {
        {"both typed twice", {"Тайна№7\r\n", "Тайна№7\r\n", "резерва, д'ок\r\n", "резерва, д'ок\r\n"}, -1, {},
         {QStringLiteral("Тайна№7"), QStringLiteral("резерва, д'ок")}},
        {"a line longer than a read", {longOne + "\r\n", longOne + "\r\n", "b\r\n", "b\r\n"}, -1, {}, {longOne, QStringLiteral("b")}},
        {"the second entry differs", {"първа\r\n", "перва\r\n"}, -1, passwordsDiffer(), {}},
        {"Ctrl+Z ends the input", {"първа\r\n", "първа\r\n", "\x1a\r\n"}, -1, passwordInputEnded(), {}},
        {"the console closes", {"първа\r\n"}, -1, passwordInputEnded(), {}},
        {"a read fails", {"първа\r\n", "първа\r\n"}, 1, passwordInputUnreadable(), {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeConsole fake;
        const DWORD found = fake.mode;
        fake.typed = r.typed;
        fake.failingRead = r.failingRead;
        console = &fake;
        QString shown;
        QTextStream prompts(&shown);
        QString refusal;
        fixup::PasswordPair pair;
        try {
            pair = fixup::askOnConsole(consoleHandle, prompts, fakeCalls);
        } catch (const fixup::SettingsError &e) {
            refusal = e.message();
        }
        prompts.flush();

        EXPECT_EQ(refusal, r.refusal);
        EXPECT_EQ(pair.first, r.pair.first);
        EXPECT_EQ(pair.fallback, r.pair.fallback);
        ASSERT_EQ(fake.modesSet.size(), 2u) << "set once for the prompt, once back";
        EXPECT_FALSE(fake.modesSet[0] & ENABLE_ECHO_INPUT);
        EXPECT_TRUE((fake.modesSet[0] & ENABLE_LINE_INPUT) && (fake.modesSet[0] & ENABLE_PROCESSED_INPUT));
        EXPECT_EQ(fake.modesSet[0] | ENABLE_ECHO_INPUT, found) << "nothing else of the mode changed";
        EXPECT_EQ(fake.modesSet[1], found);
        EXPECT_GT(fake.reads, 0);
        EXPECT_EQ(fake.readsWithEcho, 0);
        EXPECT_TRUE(shown.startsWith(fixup::texts::askFirstPassword())) << shown.toStdString();
        for (const QString &line : r.typed)
            EXPECT_FALSE(line.trimmed().size() > 1 && shown.contains(line.trimmed())) << "a password shown";
    }
}

// Without echo the Enter key is not shown either: each answer ends its prompt's line.
TEST(PasswordConsole, EachAnswerEndsItsPromptsLine)
{
    FakeConsole fake;
    fake.typed = QStringList{"a1\r\n", "a1\r\n", "b2\r\n", "b2\r\n"};
    console = &fake;
    QString shown;
    QTextStream prompts(&shown);
    fixup::askOnConsole(consoleHandle, prompts, fakeCalls);
    prompts.flush();
    using namespace fixup::texts;
    EXPECT_EQ(shown, askFirstPassword() + '\n' + askFirstPasswordAgain() + '\n' + askFallbackPassword() + '\n'
                         + askFallbackPasswordAgain() + '\n');
}

// A console whose echo cannot be turned off is not asked for a password at all.
TEST(PasswordConsole, AConsoleWhoseModeCannotBeReadOrSetIsNotRead)
{
    for (const bool unreadable : {true, false}) {
        SCOPED_TRACE(unreadable ? "the mode cannot be read" : "the mode cannot be set");
        FakeConsole fake;
        fake.modeUnreadable = unreadable;
        fake.modeUnsettable = !unreadable;
        fake.typed = QStringList{"a1\r\n"};
        console = &fake;
        QString shown;
        QTextStream prompts(&shown);
        EXPECT_THROW(fixup::askOnConsole(consoleHandle, prompts, fakeCalls), fixup::SettingsError);
        EXPECT_TRUE(fake.modesSet.empty());
        EXPECT_EQ(fake.reads, 0);
        prompts.flush();
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    }
}

// A script's pipe, for real: Windows' tools end their lines with "\r\n", and the bytes are UTF-8.
TEST(PasswordPipe, TwoLinesFromAPipeWhateverTheirEnds)
{
    struct Row {
        const char *name;
        QByteArray input;
        fixup::PasswordPair pair;
    };
    const Row rows[] = {
        {"\"\\r\\n\" as cmd and PowerShell write them", "първа7\r\nрезерва\r\n", {QStringLiteral("първа7"), QStringLiteral("резерва")}},
        {"\"\\n\", no end on the last", "a\\b;c\"d\nfallback9", {QStringLiteral("a\\b;c\"d"), QStringLiteral("fallback9")}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        int ends[2];
        ASSERT_EQ(::_pipe(ends, 4096, _O_BINARY), 0);
        ASSERT_EQ(::_write(ends[1], r.input.constData(), unsigned(r.input.size())), int(r.input.size()));
        ::_close(ends[1]);
        QString shown;
        QTextStream prompts(&shown);
        const fixup::PasswordPair pair = fixup::readPasswords(ends[0], prompts);
        ::_close(ends[0]);
        EXPECT_EQ(pair.first, r.pair.first);
        EXPECT_EQ(pair.fallback, r.pair.fallback);
        EXPECT_TRUE(shown.isEmpty()) << "no prompt for a script";
    }
}

// The errors Windows gives get the reasons Linux's give, never the system's English.
TEST(SystemErrors, WindowsErrorsGetTheSameBulgarianReasons)
{
    struct Row {
        const char *name;
        DWORD error;
        int errnoValue;
    };
    const Row rows[] = {
        {"a folder missing on the way", ERROR_PATH_NOT_FOUND, ENOENT},
        {"no such file", ERROR_FILE_NOT_FOUND, ENOENT},
        {"no drive of that letter", ERROR_INVALID_DRIVE, ENOENT},
        {"no rights", ERROR_ACCESS_DENIED, EACCES},
        {"another program holds the file", ERROR_SHARING_VIOLATION, EACCES},
        {"there already", ERROR_FILE_EXISTS, EEXIST},
        {"a full disk", ERROR_DISK_FULL, ENOSPC},
        {"a quota used up", 1295, ENOSPC},
        {"a write-protected medium", ERROR_WRITE_PROTECT, EROFS},
        {"a device that fails", ERROR_CRC, EIO},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fixup::errnoFor(r.error), r.errnoValue);
        const QString reason = fixup::texts::systemReason(fixup::errnoFor(r.error));
        EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << reason.toStdString();
    }
    // Any other is named, as the C runtime names it, so that it can be looked up.
    const QString other = fixup::texts::systemReason(fixup::errnoFor(ERROR_INVALID_NAME));
    EXPECT_TRUE(other.contains(QStringLiteral("EINVAL")) && other.contains(QStringLiteral("системна грешка")))
        << other.toStdString();
    const QString busy = fixup::texts::systemReason(EBUSY);
    EXPECT_TRUE(busy.contains(QStringLiteral("EBUSY"))) << busy.toStdString();
}

// %LOCALAPPDATA%\fixup: the variable as the user sees it, else the known folder it stands for,
// which Qt calls GenericDataLocation on Windows.
TEST(StateFolder, IsTheUsersLocalApplicationData)
{
    const std::wstring saved = qEnvironmentVariable("LOCALAPPDATA").toStdWString();
    // The C runtime's own copy, which Qt reads, in UTF-16: a Cyrillic user name comes whole.
    ::_wputenv_s(L"LOCALAPPDATA", L"C:\\Users\\Иван\\AppData\\Local");
    EXPECT_EQ(fixup::stateFolder(), QStringLiteral("C:/Users/Иван/AppData/Local/fixup"));
    EXPECT_EQ(fixup::DroppedValues::defaultFolder(), QStringLiteral("C:/Users/Иван/AppData/Local/fixup/dropped"));

    for (const wchar_t *value : {L"", L"relative\\folder"}) {
        SCOPED_TRACE(QString::fromWCharArray(value).toStdString());
        ::_wputenv_s(L"LOCALAPPDATA", value);
        const QString known = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        ASSERT_FALSE(known.isEmpty());
        EXPECT_EQ(fixup::stateFolder(), known + QStringLiteral("/fixup"));
    }
    ::_wputenv_s(L"LOCALAPPDATA", saved.c_str());
}

TEST(ProcessFrame, PutsAUtf8CharacterTypeInForceBeforeTheRun)
{
    GTEST_SKIP() << "a Windows process has no character type to put in force: the client reads the "
                    "ANSI code page, which ibclient's SystemCharset cases cover";
}
