#include <DatabaseFolderCheck.h>

#include <fixup/ProcessFrame.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // As the program does at start-up: non-ASCII paths and passwords need it.
    fixup::useUtf8CharacterTypes();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::DatabaseFolderCheck);
    return RUN_ALL_TESTS();
}
