// The toolkit contract against the in-memory toolkit; the bench runs the same table on Win32.
#include "tests/contract/toolkit_contract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/testing/fake_toolkit.h"

namespace mt::testing {
namespace {

TEST(ToolkitContract, InMemoryToolkitKeepsEveryCase) {
    FakeToolkit tk;
    tk.start(contract::contract_window(), nullptr);
    EXPECT_THAT(contract::run_contract(tk), ::testing::IsEmpty())
        << "of " << contract::contract_case_count() << " cases";
}

}  // namespace
}  // namespace mt::testing
