// Names in the system's temporary folder that belong to this process: runs of the suite from
// several checkouts at the same time never share a file.
#pragma once

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace strike::test {

/// The temporary folder's "strikeline_PID_NAME" (a file or folder name; nothing is created; the
/// test main removes every such name of its process when the tests end).
inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "/strikeline_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace strike::test
