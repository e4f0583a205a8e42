#pragma once
#include <cstddef>

namespace testsupport {

// Bytes handed out by operator new in this process so far: a test reads it before and after some
// frames to see that they copied nothing large.
std::size_t BytesAllocated();

}  // namespace testsupport
