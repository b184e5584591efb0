#pragma once

#include <fixup/RunUi.h>

#include <QStringList>

#include <functional>

// Plays the user at every dialog of the run and records what was shown.
class FakeRunUi : public fixup::RunUi {
public:
    std::optional<QString> chosenFile;          // nothing: the open dialog is cancelled
    std::function<bool(QString &)> answerQuery = [](QString &) { return true; };

    int fileDialogs = 0;
    QStringList offeredConnectionStrings;
    QStringList messages;
    QStringList errorReports;                   // "kind: message"

    std::optional<QString> chooseDatabaseFile() override
    {
        ++fileDialogs;
        return chosenFile;
    }

    bool editConnectionString(QString &connectionString) override
    {
        offeredConnectionStrings << connectionString;
        return answerQuery(connectionString);
    }

    void showMessage(const QString &text) override { messages << text; }

    void showErrorReport(const QString &kind, const QString &message) override
    {
        errorReports << kind + QStringLiteral(": ") + message;
    }
};
