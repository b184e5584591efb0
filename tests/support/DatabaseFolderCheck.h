#pragma once

#include "FirebirdServer.h"
#include "HostPath.h"

#include <QDir>

#include <gtest/gtest.h>

namespace testsupport {

// Fails the run when its tests left anything in this process's database folder
// (FirebirdServer::databaseDir()), then removes the folder. Register it in the
// main of every test program that makes databases:
//   testing::AddGlobalTestEnvironment(new testsupport::DatabaseFolderCheck);
class DatabaseFolderCheck : public testing::Environment {
public:
    void TearDown() override
    {
        if (!FirebirdServer::hasDatabaseDir())
            return;
        QDir folder(hostPath(FirebirdServer::instance().databaseDir()));
        const QStringList left =
            folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        EXPECT_TRUE(left.isEmpty()) << "left behind in " << folder.path().toStdString() << ": "
                                    << left.join(QStringLiteral(", ")).toStdString();
        folder.removeRecursively();
    }
};

} // namespace testsupport
