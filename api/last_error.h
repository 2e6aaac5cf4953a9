// SPDX-License-Identifier: MIT
#pragma once

// What orvanta_last_error returns on this thread, for the C functions kept
// outside c_interface.cpp.

#include <string>

namespace orvanta::api {

void SetLastError(std::string message);

}  // namespace orvanta::api
