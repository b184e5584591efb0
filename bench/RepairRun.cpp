// The whole program with its dialogs answered at once: picks the database
// given on the command line, confirms the connection string, repairs. Prints
// the time from the confirmed query to the end of the run, in milliseconds.
//   repair-run DATABASE_PATH SETTINGS_FILE
#include <fixup/FixupRun.h>
#include <fixup/ProcessFrame.h>
#include <fixup/RunUi.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

class ScriptedUi : public fixup::RunUi {
public:
    explicit ScriptedUi(QString path) : m_path(std::move(path)) {}

    std::optional<QString> chooseDatabaseFile() override { return m_path; }
    bool editConnectionString(QString &) override
    {
        confirmed.start();
        return true;
    }
    void showMessage(const QString &text) override
    {
        std::fprintf(stderr, "repair-run: %s\n", qPrintable(text));
        failed = true;
    }
    void showErrorReport(const QString &kind, const QString &message) override
    {
        showMessage(kind + QStringLiteral(": ") + message);
    }

    QElapsedTimer confirmed;
    bool failed = false;

private:
    QString m_path;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: repair-run DATABASE_PATH SETTINGS_FILE\n");
        return 2;
    }
    ScriptedUi ui(QString::fromLocal8Bit(argv[1]));
    const QStringList settings{QString::fromLocal8Bit(argv[2])};
    const int exitCode = fixup::runProcess(ui, [&] { fixup::FixupRun(ui, settings).run(); });
    std::printf("%.3f\n", ui.confirmed.nsecsElapsed() / 1e6);
    return exitCode != 0 || ui.failed ? 1 : 0;
}
