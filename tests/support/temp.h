#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tarn::test {

// A path in the temporary folder that no other test process uses: CTest runs the
// tests of one program in parallel, so the name carries the process and the test.
inline std::filesystem::path TempPath(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    return std::filesystem::temp_directory_path() /
           ("tarn_" + std::to_string(::getpid()) + "_" + test + "_" + name);
}

} // namespace tarn::test
