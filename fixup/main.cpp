#include "fixup/FixupRun.h"
#include "fixup/ProcessFrame.h"
#include "fixup/RunUi.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    fixup::DialogRunUi ui(fixup::applicationTitle(QCoreApplication::applicationFilePath()));
    return fixup::runProcess(ui, [&ui] { fixup::FixupRun(ui).run(); });
}
