// The toolkit contract: one table of property cases that both toolkits must pass, run by a host
// test against the in-memory toolkit and by the bench's toolkit_app against the Win32 toolkit.
#pragma once

#include <string>
#include <vector>

#include "common/toolkit.h"

namespace mt::contract {

inline constexpr WindowId contract_window_id = 0x7A0000C1;

// One control of every kind; handlers bound here need no program context.
const WindowDefinition& contract_window();

// Runs every case, in order, on the open contract window. Each failure is one line naming the
// case and what was read; none means the toolkit keeps the contract.
std::vector<std::string> run_contract(Toolkit& toolkit);
std::size_t contract_case_count();

}  // namespace mt::contract
