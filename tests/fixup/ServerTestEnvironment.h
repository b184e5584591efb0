#pragma once

// Included once by each test program of the run that works on the server's databases.

#include <DatabaseFolderCheck.h>

#include <fixup/ProcessFrame.h>

#include <gtest/gtest.h>

namespace fixuptest {

// Fixtures with Cyrillic names are made before the run's own start-up step, so the client must
// read file names in UTF-8 from the start.
class Utf8CharacterTypes : public testing::Environment {
public:
    void SetUp() override { fixup::useUtf8CharacterTypes(); }
};

namespace {
const testing::Environment *const utf8 = testing::AddGlobalTestEnvironment(new Utf8CharacterTypes);
const testing::Environment *const folderCheck = testing::AddGlobalTestEnvironment(new testsupport::DatabaseFolderCheck);
} // namespace

} // namespace fixuptest
