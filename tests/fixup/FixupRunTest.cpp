#include "FakeRunUi.h"

#include <fixup/FixupRun.h>
#include <fixup/ProcessFrame.h>
#include <ibclient/Exception.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QOperatingSystemVersion>
#include <QWidget>

using fixup::ConnectionString;

namespace {

// No settings file: a confirmed query stops at the first password.
int runWith(FakeRunUi &ui)
{
    const QStringList noSettings{QStringLiteral("/nonexistent/fixup/fixup.conf")};
    return fixup::runProcess(ui, [&] { fixup::FixupRun(ui, noSettings).run(); });
}

} // namespace

TEST(FixupRun, CancelledFileDialogEndsQuietly)
{
    FakeRunUi ui;
    EXPECT_EQ(runWith(ui), 0);
    EXPECT_EQ(ui.fileDialogs, 1);
    EXPECT_TRUE(ui.offeredConnectionStrings.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.errorReports.isEmpty());
}

TEST(FixupRun, OffersTheServerPrefixAndThePathAndKeepsTheEditedText)
{
    struct Row {
        const char *name;
        bool confirm;
        QString typed;      // what the user leaves in the field when confirming
    };
    // In the system's own separators, as the user reads a path there.
    const QString offered = QStringLiteral("127.0.0.1/3050:") + QDir::toNativeSeparators(QStringLiteral("/data/Бази данни/sys.gdb"));
    const Row rows[] = {
        {"cancelled", false, QString()},
        {"confirmed as offered", true, offered},
        {"confirmed after editing", true, QStringLiteral(" 10.0.0.7/3051:C:\\Data\\sys.gdb ")},
        {"confirmed empty", true, QString()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeRunUi ui;
        ui.chosenFile = QStringLiteral("/data/Бази данни/sys.gdb");
        ui.answerQuery = [&r](QString &value) {
            if (r.confirm)
                value = r.typed;
            return r.confirm;
        };
        EXPECT_EQ(runWith(ui), 0);
        EXPECT_EQ(ui.offeredConnectionStrings, QStringList{offered});
        if (r.confirm) {
            EXPECT_EQ(ConnectionString, r.typed); // no trimming, no check of its form
        }
        EXPECT_TRUE(ui.errorReports.isEmpty());
    }
}

// Qt's file dialog gives "/" on Windows too; the user and the server read "\" there.
TEST(FixupRun, OffersTheChosenFileInTheSystemsOwnSeparators)
{
    const bool windows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    struct Row {
        const char *name;
        QString chosen;
        QString onWindows;
        QString onUnix;
    };
    const Row rows[] = {
        {"a drive", "C:/Data/sys.gdb", "127.0.0.1/3050:C:\\Data\\sys.gdb", "127.0.0.1/3050:C:/Data/sys.gdb"},
        {"a share", "//srv/share/sys.gdb", "127.0.0.1/3050:\\\\srv\\share\\sys.gdb",
         "127.0.0.1/3050://srv/share/sys.gdb"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeRunUi ui;
        ui.chosenFile = r.chosen;
        ui.answerQuery = [](QString &) { return false; };
        EXPECT_EQ(runWith(ui), 0);
        EXPECT_EQ(ui.offeredConnectionStrings, QStringList{windows ? r.onWindows : r.onUnix});
    }
}

TEST(FixupRun, AnEscapedErrorIsReportedWithItsKindAndGivesExitCodeOne)
{
    struct Row {
        const char *name;
        std::function<void()> raise;
        QString report;
    };
    const Row rows[] = {
        {"our error", [] { throw ibclient::Exception(QStringLiteral("Диалогът се счупи")); },
         QStringLiteral("ibclient::Exception: Диалогът се счупи")},
        {"a standard error", [] { throw std::runtime_error("broken"); },
         QStringLiteral("std::runtime_error: broken")},
        {"anything else", [] { throw 42; }, QStringLiteral("unknown error: ")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeRunUi ui;
        ui.chosenFile = QStringLiteral("/data/sys.gdb");
        // The error starts inside the query, so it has to pass through FixupRun::run before
        // runProcess can catch it. The thrown 42 carries no text, which is why its report ends
        // right after "unknown error: ".
        ui.answerQuery = [&r](QString &) -> bool { r.raise(); return true; };
        EXPECT_EQ(runWith(ui), 1);
        EXPECT_EQ(ui.errorReports, QStringList{r.report});
        EXPECT_TRUE(ui.messages.isEmpty());
    }
}

namespace {

// The drop-down unit's shared host forms as the program sees them through the shared library:
// top-level widgets of its form class, each with the list it hosts.
struct HostForms
{
    int forms = 0;
    int shown = 0;
    int lists = 0;
    int checkLists = 0;
};

// Finds the forms by class name through Qt's meta-object data, so their headers are not needed
// here. topLevelWidgets also returns hidden widgets, which is how forms that were never shown are
// counted. Only direct children are searched for the lists.
HostForms hostForms()
{
    HostForms found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->inherits("ComboBoxNew::THookedForm"))
            continue;
        ++found.forms;
        found.shown += w->isVisible() ? 1 : 0;
        for (QObject *child : w->children()) {
            found.lists += child->inherits("ComboBoxNew::THintListBox") ? 1 : 0;
            found.checkLists += child->inherits("ComboBoxNew::THintCheckListBox") ? 1 : 0;
        }
    }
    return found;
}

} // namespace

TEST(ProcessFrame, UnitsStartBeforeTheRunAndShutDownAfterItOnEveryPath)
{
    for (const bool escapes : {false, true}) {
        SCOPED_TRACE(escapes ? "escaped error" : "orderly end");
        FakeRunUi ui;
        HostForms duringRun;
        const int exitCode = fixup::runProcess(ui, [&] {
            // Counted inside the body and before the throw, because the forms are gone by the time
            // runProcess returns.
            duringRun = hostForms();
            if (escapes)
                throw std::runtime_error("escaped");
        });
        EXPECT_EQ(exitCode, escapes ? 1 : 0);
        // Both forms built, hidden, each with its list.
        EXPECT_EQ(duringRun.forms, 2);
        EXPECT_EQ(duringRun.shown, 0);
        EXPECT_EQ(duringRun.lists, 1);
        EXPECT_EQ(duringRun.checkLists, 1);
        const HostForms after = hostForms();
        // Holds for the escaped error too: the forms are taken down on both paths.
        EXPECT_EQ(after.forms, 0);
    }
}
