#include <QCoreApplication>

#include <gtest/gtest.h>

// The application object puts a UTF-8 locale in force, which the client library needs to
// convert non-ASCII database paths.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
