/*
 * Keeps the stored seed files equal, byte for byte, to records built from one list. Seeds() pairs
 * each file name with its bytes, and the test either writes them into the corpus directory or
 * compares them with what lies there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "line_fixture.h"

// The seed corpus of the line list fuzz target is what this writer produces. With
// TARN_UPDATE_CORPUS set the files are written afresh.
namespace {

std::vector<std::pair<std::string, std::string>> Seeds() {
    auto list = tarn::test::RichList();
    list->Add(tarn::test::MakeLine({{0, 0}, {10, 0}}).release());
    std::vector<std::pair<std::string, std::string>> seeds;
    for (VmFileVersion v : tarn::test::kWritten)
        seeds.emplace_back("lines" + std::to_string(v), tarn::test::WriteRecord(*list, v));
    // Version 13 has its own helper instead of WriteRecord, so its name and bytes are added by
    // hand after the loop.
    seeds.emplace_back("lines13", tarn::test::Version13List());
    return seeds;
}

TEST(LineListCorpus, SeedsAreWhatTheWriterWrites) {
    const std::filesystem::path dir =
        std::filesystem::path(TARN_SOURCE_DIR) / "tests/fuzz/corpus/linelist";
    const bool update = std::getenv("TARN_UPDATE_CORPUS") != nullptr;
    for (const auto& [name, bytes] : Seeds()) {
        if (update) {
            std::ofstream(dir / name, std::ios::binary) << bytes;
            // An update run compares nothing, so its passing proves nothing about the files.
            continue;
        }
        std::ifstream in(dir / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string stored((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(stored, bytes) << name;
    }
}

} // namespace
