#include "fixup/FixupRun.h"
#include "fixup/ProcessFrame.h"
#include "fixup/RunUi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The file dialog's own texts in the user's language, as a platform dialog would show them.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtTexts);

    fixup::DialogRunUi ui(fixup::applicationTitle(QCoreApplication::applicationFilePath()));
    return fixup::runProcess(ui, [&ui] { fixup::FixupRun(ui).run(); });
}
