#include "fixup/CommandLine.h"
#include "fixup/Console.h"
#include "fixup/FixupRun.h"
#include "fixup/ProcessFrame.h"
#include "fixup/RunUi.h"
#include "fixup/TerminalRequests.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace {

bool loadQtTexts(QTranslator &translator, const QLocale &locale)
{
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

// Everything but the run is answered on the terminal. Its texts are Bulgarian
// like every text of the program, Qt's own words in the help included.
int answerOnTerminal(int argc, char *argv[], fixup::CommandLine &commandLine)
{
    QCoreApplication application(argc, argv);
    QTranslator qtTexts;
    if (loadQtTexts(qtTexts, QLocale(QLocale::Bulgarian, QLocale::Bulgaria)))
        application.installTranslator(&qtTexts);
    // Again, now that Qt's own error texts can be given in Bulgarian.
    commandLine.parse(application.arguments());
    fixup::StandardText out(stdout);
    fixup::StandardText err(stderr);
    return fixup::answerOnTerminal(commandLine, out.stream(), err.stream());
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before any application object exists: only the run needs a display.
    fixup::CommandLine commandLine;
    if (commandLine.parse(fixup::argumentsOf(argc, argv)) != fixup::CommandLine::Request::Run)
        return answerOnTerminal(argc, argv, commandLine);

    QApplication application(argc, argv);
    // The file dialog's own texts in the user's language, as a platform dialog would show them.
    QTranslator qtTexts;
    if (loadQtTexts(qtTexts, QLocale()))
        application.installTranslator(&qtTexts);

    fixup::DialogRunUi ui(fixup::applicationTitle(QCoreApplication::applicationFilePath()));
    return fixup::runProcess(ui, [&ui, &commandLine] {
        fixup::FixupRun run(ui);
        if (commandLine.databaseFile())
            run.setDatabaseFile(fixup::databaseFileFromArgument(*commandLine.databaseFile(), QDir::currentPath()));
        run.run();
    });
}
