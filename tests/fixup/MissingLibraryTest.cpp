// Its own process: the client library is loaded once per process.
#include "FakeRunUi.h"
#include "QtPrinters.h"

#include <fixup/FixupRun.h>
#include <fixup/ProcessFrame.h>
#include <ibclient/ClientApi.h>

#include <QOperatingSystemVersion>

#include <gtest/gtest.h>

TEST(MissingClientLibrary, EndsTheRunWithTheErrorReportAndExitCodeOne)
{
    ASSERT_TRUE(ibclient::ClientApi::setLibraryName("libfbclient-not-installed.so.2"));
    FakeRunUi ui;
    ui.chosenFile = QStringLiteral("/data/sys.gdb");
    const int exitCode = fixup::runProcess(ui, [&ui] {
        fixup::FixupRun(ui, {QStringLiteral("/nonexistent/fixup.conf")}).run();
    });
    EXPECT_EQ(exitCode, 1);
    // The message names the library the product loads on this system, not the file the test asked for.
    const bool windows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    EXPECT_EQ(ui.errorReports,
              QStringList{QStringLiteral("ibclient::ClientLibraryError: InterBase library %1 not found in the path. "
                                         "Please install InterBase to use this functionality")
                              .arg(windows ? QStringLiteral("gds32.dll") : QStringLiteral("libfbclient.so.2"))});
    EXPECT_TRUE(ui.messages.isEmpty()); // the settings were never read
}
