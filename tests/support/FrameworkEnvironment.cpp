// Linked into test binaries whose tests need the framework started (elements, hosts): starts it once for the run.
#include "tests/support/HostFixture.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kFramework =
    ::testing::AddGlobalTestEnvironment(new qingli::testing::FrameworkEnvironment);

}  // namespace
