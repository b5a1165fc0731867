#include "core/Logs.h"

#include <gtest/gtest.h>

namespace {

// Dealing writes every puzzle it deals to the log; the tool runs with the log off, and so
// do its tests, where thousands of deals would bury the failures.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { core::Logs::isDebug = false; }
};

const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

} // namespace
