// What only Linux has here: the XDG rule for the state folder, the process's character type. The Windows console prompt, its
// pipes' "\r\n" lines and its errors have their cases in PlatformSeamsTest_win.cpp; Linux's
// terminal prompt is driven through a real terminal by SettingsCommand.
#include "QtPrinters.h"

#include "FakeRunUi.h"

#include <fixup/DroppedValues.h>
#include <fixup/ProcessFrame.h>
#include <fixup/StateFolder.h>

#include <gtest/gtest.h>

#include <langinfo.h>

#include <clocale>

namespace {

class Environment {
public:
    Environment() : m_state(qgetenv("XDG_STATE_HOME")), m_home(qgetenv("HOME")) {}
    ~Environment()
    {
        qputenv("XDG_STATE_HOME", m_state);
        qputenv("HOME", m_home);
    }

private:
    QByteArray m_state;
    QByteArray m_home;
};

} // namespace

TEST(StateFolder, FollowsTheXdgRule)
{
    struct Row {
        const char *name;
        const char *state;
        const char *home;
        QString folder;
    };
    const Row rows[] = {
        {"XDG_STATE_HOME", "/srv/state", "/home/ivan", QStringLiteral("/srv/state/fixup")},
        {"a relative XDG_STATE_HOME is ignored", "state", "/home/ivan", QStringLiteral("/home/ivan/.local/state/fixup")},
        {"no XDG_STATE_HOME", "", "/home/ivan", QStringLiteral("/home/ivan/.local/state/fixup")},
        {"neither", "", "", QString()},
    };
    const Environment saved;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        qputenv("XDG_STATE_HOME", r.state);
        qputenv("HOME", r.home);
        EXPECT_EQ(fixup::stateFolder(), r.folder);
        EXPECT_EQ(fixup::DroppedValues::defaultFolder(),
                  r.folder.isEmpty() ? QString() : r.folder + QStringLiteral("/dropped"));
    }
}

TEST(PasswordConsole, EchoIsOffWhileTypingAndTheModeComesBackOnEveryPath)
{
    GTEST_SKIP() << "a Windows console's input mode; the terminal's echo is tested by "
                    "SettingsCommand.OnATerminalEachPasswordIsAskedTwiceAndNeverShown";
}

TEST(SystemErrors, WindowsErrorsGetTheSameBulgarianReasons)
{
    GTEST_SKIP() << "Windows' own error numbers; errno's reasons are tested by DroppedValues";
}

TEST(ProcessFrame, PutsAUtf8CharacterTypeInForceBeforeTheRun)
{
    // Given the environment's plain "C", as with LANG unset.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    FakeRunUi ui;
    std::string codeset;
    fixup::runProcess(ui, [&] { codeset = nl_langinfo(CODESET); });
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_EQ(codeset, "UTF-8");
}
