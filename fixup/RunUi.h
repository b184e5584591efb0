#pragma once

#include <QString>

#include <optional>

namespace fixup {

// Every dialog the run shows goes through here, so that each path of the run
// can be driven without a person at the screen.
class RunUi {
public:
    virtual ~RunUi() = default;

    // The open-file dialog: the accepted path, or nothing when cancelled.
    virtual std::optional<QString> chooseDatabaseFile() = 0;
    // The input query over the connection string; true when confirmed.
    virtual bool editConnectionString(QString &connectionString) = 0;
    // A modal message box with one OK button.
    virtual void showMessage(const QString &text) = 0;
    // The report of an error that escaped the run.
    virtual void showErrorReport(const QString &kind, const QString &message) = 0;
};

// The real dialogs.
class DialogRunUi : public RunUi {
public:
    explicit DialogRunUi(QString applicationTitle);

    std::optional<QString> chooseDatabaseFile() override;
    bool editConnectionString(QString &connectionString) override;
    void showMessage(const QString &text) override;
    void showErrorReport(const QString &kind, const QString &message) override;

private:
    QString m_title;
};

// The program file's name without folder and extension, in lower case after
// its first letter.
QString applicationTitle(const QString &programPath);

} // namespace fixup
