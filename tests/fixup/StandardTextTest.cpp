// The program's lines as a file they are redirected to holds them: the same bytes on Linux and
// Windows, UTF-8 with "\n", whatever mode the C runtime opened the stream in.
#include "QtPrinters.h"

#include <fixup/Console.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

TEST(StandardText, ARedirectGetsUtf8LinesAsOnLinux)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("out.txt"));
    // Text mode, as a redirected stdout starts on Windows.
    std::FILE *stream = std::fopen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(stream, nullptr);
    {
        fixup::StandardText text(stream);
        text.stream() << QStringLiteral("db7:/d/sys.gdb: поправена") << '\n'
                      << QStringLiteral("{\"target\":\"C:\\\\Данни\\\\sys.gdb\",\"status\":\"error\"}") << '\n';
    }
    std::fclose(stream);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("db7:/d/sys.gdb: поправена\n{\"target\":\"C:\\\\Данни\\\\sys.gdb\",\"status\":\"error\"}\n"));
}
