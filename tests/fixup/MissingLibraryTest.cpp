// Its own process: the client library is loaded once per process.
#include "FakeRunUi.h"
#include "QtPrinters.h"

#include <fixup/FixupRun.h>
#include <fixup/ProcessFrame.h>
#include <ibclient/ClientApi.h>

#include <gtest/gtest.h>

TEST(MissingClientLibrary, EndsTheRunWithTheErrorReportAndExitCodeOne)
{
    // Has to come before anything loads the client library. No library has this name, so loading
    // fails.
    ASSERT_TRUE(ibclient::ClientApi::setLibraryName("libfbclient-not-installed.so.2"));
    FakeRunUi ui;
    ui.chosenFile = QStringLiteral("/data/sys.gdb");
    const int exitCode = fixup::runProcess(ui, [&ui] {
        fixup::FixupRun(ui, {QStringLiteral("/nonexistent/fixup.conf")}).run();
    });
    EXPECT_EQ(exitCode, 1);
    // The report names libfbclient.so.2, not the name set above. The error escapes FixupRun, hence
    // exit code 1 and a report, not a message.
    EXPECT_EQ(ui.errorReports,
              QStringList{QStringLiteral("ibclient::ClientLibraryError: InterBase library libfbclient.so.2 not "
                                         "found in the path. Please install InterBase to use this functionality")});
    EXPECT_TRUE(ui.messages.isEmpty()); // the settings were never read
}
