/*
 * Checks a store of ini sections and keys through two views: the values it returns and the exact
 * bytes it leaves in the file. The fixture owns one temporary file, which a test fills before a
 * Config or the static Settings reads it. Settings and the Resource table are shared by the whole
 * process, so the code that changes them also puts them back. The last tests cover looking up
 * texts by key and skipping lines in a token reader.
 */
#include "platform/cairn/settings.h"

#include <gtest/gtest.h>

#include "support/temp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cairn/resource.h"
#include "platform/fellbase/input.h"

namespace {

// Binary mode keeps line ends as they are, so the tests can compare whole files byte for byte. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SettingsFile : ::testing::Test {
    std::filesystem::path file = tarn::test::TempPath("settings.ini");
    // Settings is pointed away from the file before the file goes, so that no later test reads
    // values through it. Removing a file that a test never created is no error.
    void TearDown() override {
        cairn::Settings::SetFile(cairn::Path());
        std::filesystem::remove(file);
    }
};

TEST_F(SettingsFile, ReadsSectionsAndKeysWithDefaults) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // Config below reads it. ElementColor appears twice and the first value must win; its blanks
    // and its carriage return must not reach the number.
    std::ofstream(file) << "; host settings\n"
                           "[FILE]\n"
                           "ElementColor = 16711680\r\n"
                           "ElementColor=1\n"
                           "[RESULT]\n"
                           "ResultMargin='  '\n"
                           "Broken line\n"
                           "Ratio=2,5\n"
                           "Count=abc\n";
    cairn::Config config{cairn::Path(file.string())};
    struct Case {
        const char* section;
        const char* key;
        int value;
    };
    // The default of 255 stands in only for a missing key or section. Count=abc exists but holds
    // no number, so it gives 0. Section and key names match in either case.
    const Case ints[] = {
        {"FILE", "ElementColor", 16711680}, {"file", "elementcolor", 16711680},
        {"FILE", "Missing", 255},           {"RESULT", "Count", 0},
        {"NOSECTION", "ElementColor", 255},
    };
    for (const auto& c : ints)
        EXPECT_EQ(config.GetInt(c.section, c.key, 255), c.value) << c.section << "/" << c.key;
    // Quotes are ordinary characters of the value, and they keep the two blanks between them from
    // being trimmed.
    EXPECT_EQ(config.GetString("RESULT", "ResultMargin", "x"), "'  '");
    // Only a point separates decimals: reading 2,5 stops at the comma and gives 2.0, neither 2.5
    // nor the default 9.0.
    EXPECT_EQ(config.GetReal("RESULT", "Ratio", 9.0), 2.0);
    EXPECT_FALSE(config.Has("RESULT", "Broken line"));

    // A failed Lookup must leave the caller's string alone, so a default can be placed in it
    // beforehand.
    std::string path = "kept";
    EXPECT_FALSE(config.Lookup("CONVERT", "CrdPath", path));
    EXPECT_EQ(path, "kept");
}

TEST_F(SettingsFile, WritesKeepTheRestOfTheFile) {
    std::ofstream(file) << "; comment\n[A]\nx = 1\n\n[B]\ny=2\n";
    cairn::Config config{cairn::Path(file.string())};
    // The names match [A] and x despite their case, and the file keeps its own spelling. Only the
    // changed line loses the blanks around its equals sign.
    EXPECT_TRUE(config.SetInt("a", "X", 5));
    // The value is trimmed, and the new key goes below the last key of its section, ahead of the
    // blank line that parts it from [B].
    EXPECT_TRUE(config.SetString("A", "new", " two words "));
    // A missing section is added at the end of the file. Three decimals round 1.23456 to 1.235.
    EXPECT_TRUE(config.SetReal("C", "Dist", 1.23456, 3));
    // The line break becomes a blank; kept as it is, it would leave "two" as a line of its own
    // that no longer belongs to the value.
    EXPECT_TRUE(config.SetString("B", "bad", "one\ntwo"));
    EXPECT_EQ(ReadFile(file), "; comment\n[A]\nx=5\nnew=two words\n\n[B]\ny=2\nbad=one two\n"
                              "[C]\nDist=1.235\n");
    const cairn::Config again{cairn::Path(file.string())};
    EXPECT_EQ(again.GetInt("A", "x", 0), 5);
    EXPECT_EQ(again.GetString("A", "new"), "two words");
    EXPECT_EQ(again.GetReal("C", "Dist"), 1.235);
    EXPECT_EQ(again.GetString("B", "bad"), "one two");
}

TEST_F(SettingsFile, SettingsFollowTheFileTheHostNames) {
    cairn::Settings::SetFile(cairn::Path());
    EXPECT_EQ(cairn::Settings::GetInt("FILE", "ElementColor", 255), 255);
    EXPECT_EQ(cairn::Settings::GetString("CODEFILE", "CodeFile"), "");

    std::ofstream(file) << "[CODEFILE]\nCodeFile=codes.txt\n";
    ASSERT_TRUE(cairn::Settings::SetFile(cairn::Path(file.string())));
    EXPECT_EQ(cairn::Settings::GetString("CODEFILE", "CodeFile"), "codes.txt");
    EXPECT_TRUE(cairn::Settings::GetConfig().SetInt("FILE", "ElementColor", 7));
    EXPECT_NE(ReadFile(file).find("ElementColor=7"), std::string::npos);
    EXPECT_EQ(cairn::Settings::GetLocale(), std::locale::classic());

    // A memory-only store keeps what it is given and writes nowhere.
    cairn::Config memory;
    EXPECT_TRUE(memory.SetString("S", "K", "v"));
    EXPECT_EQ(memory.GetString("S", "K"), "v");
    EXPECT_TRUE(memory.GetFile().Empty());
}

TEST_F(SettingsFile, AFailedWriteKeepsTheValueInMemory) {
    // Nothing has created the parent directories, so the write fails. SetInt reports that, yet the
    // new value can still be read.
    cairn::Config config{cairn::Path((file / "no" / "such" / "dir.ini").string())};
    EXPECT_FALSE(config.SetInt("A", "x", 3));
    EXPECT_EQ(config.GetInt("A", "x", 0), 3);
}

TEST_F(SettingsFile, ABatchWritesTheFileOnceAtItsEnd) {
    std::ofstream(file) << "[A]\nx=1\n";
    cairn::Config config{cairn::Path(file.string())};
    {
        cairn::Config::Batch outer(config);
        EXPECT_TRUE(config.SetInt("A", "x", 2));
        {
            cairn::Config::Batch inner(config);
            EXPECT_TRUE(config.SetString("B", "y", "two"));
            EXPECT_TRUE(inner.Commit()); // the outer batch still holds the write back
        }
        // The end of the inner batch wrote nothing either: the file is unchanged while reads from
        // the config already give the new value.
        EXPECT_EQ(ReadFile(file), "[A]\nx=1\n");
        EXPECT_EQ(config.GetInt("A", "x"), 2);
        // A copy made meanwhile writes at once.
        cairn::Config copy(config);
        // The copy took over the pending x=2 and y=two but not the hold of the batch, so its first
        // change puts all three values into the file.
        EXPECT_TRUE(copy.SetInt("A", "z", 3));
        EXPECT_EQ(ReadFile(file), "[A]\nx=2\nz=3\n[B]\ny=two\n");
        EXPECT_TRUE(config.SetInt("A", "x", 4));
        EXPECT_TRUE(outer.Commit());
        // The config writes its own state and does not merge with the file. It never held z, so
        // the z=3 written by the copy is gone.
        EXPECT_EQ(ReadFile(file), "[A]\nx=4\n[B]\ny=two\n");
        EXPECT_TRUE(outer.Commit()); // once only
    }
    EXPECT_TRUE(config.SetInt("A", "x", 5)); // writes at once again
    EXPECT_EQ(ReadFile(file), "[A]\nx=5\n[B]\ny=two\n");
    {
        // A batch that ends without Commit writes too; one without changes does not.
        cairn::Config::Batch batch(config);
        config.SetInt("A", "x", 6);
    }
    EXPECT_EQ(ReadFile(file), "[A]\nx=6\n[B]\ny=two\n");
    // With the file removed, a needless write would show, because it would create the file again.
    std::filesystem::remove(file);
    {
        cairn::Config::Batch batch(config);
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_FALSE(std::filesystem::exists(file));

    cairn::Config broken{cairn::Path((file / "no" / "such.ini").string())};
    cairn::Config::Batch batch(broken);
    // Inside a batch SetInt cannot report a failed write and returns true; the failure first shows
    // in the result of Commit.
    EXPECT_TRUE(broken.SetInt("A", "x", 1));
    EXPECT_FALSE(batch.Commit());
    EXPECT_EQ(broken.GetInt("A", "x"), 1);
}

TEST(CairnResource, FindsTextsAndReturnsUnknownKeys) {
    for (const char* key :
         {"VA_ERROR", "VA_ERROR_CANCEL", "VA_ERROR_EMPTY_LIST", "VA_ERROR_FILE_LOCKED",
          "VA_ERROR_FILE_FORMAT", "VA_ERROR_FILE_WRITE", "VA_ERROR_FILE_OPEN", "VA_TYPE_VECTOR",
          "VA_TYPE_OBSERVATION", "VA_TYPE_RASTER", "VA_TYPE_MODEL", "VA_TYPE_SECTION",
          "VA_TYPE_CROSS", "VA_TYPE_PROFILE", "VA_TYPE_SQUARE", "VA_TYPE_BORE", "VA_TYPE_ROAD"}) {
        EXPECT_TRUE(cairn::Resource::Has(key)) << key;
        EXPECT_NE(cairn::Resource::Find(key), key);
    }
    EXPECT_EQ(cairn::Resource::Find("SA_ATTRIB_HEIGHT"), "SA_ATTRIB_HEIGHT");
    EXPECT_EQ(cairn::Resource::Find(""), "");
    cairn::Resource::Add("SA_ATTRIB_HEIGHT", "Height");
    EXPECT_EQ(cairn::Resource::Find("SA_ATTRIB_HEIGHT"), "Height");
    cairn::Resource::Remove("VA_TYPE_CROSS");
    EXPECT_EQ(cairn::Resource::Find("VA_TYPE_CROSS"), "VA_TYPE_CROSS");
    // Reset undoes both the added and the removed text, which leaves the shared table as other
    // tests expect it.
    cairn::Resource::Reset();
    EXPECT_FALSE(cairn::Resource::Has("SA_ATTRIB_HEIGHT"));
    EXPECT_EQ(cairn::Resource::Find("VA_TYPE_CROSS"), "Cross-section file");
}

TEST(CairnInput, NextLineSkipsToTheNextLineAndStopsAtTheEnd) {
    std::istringstream text("[t1] title\r\n  12 name\nlast");
    VmInput in(text);
    std::string token;
    ASSERT_TRUE(in.Get(token));
    EXPECT_EQ(token, "[t1]");
    EXPECT_TRUE(cairn::Input::NextLine(in));
    in.EatWhite();
    ASSERT_TRUE(in.Get(token));
    EXPECT_EQ(token, "12");
    EXPECT_TRUE(cairn::Input::NextLine(in));
    // Skipping a last line without a line end still counts as a success; only the next call, with
    // nothing left to read, returns false.
    EXPECT_TRUE(cairn::Input::NextLine(in)); // "last" has no line end
    EXPECT_FALSE(cairn::Input::NextLine(in));

    std::istringstream old("a\rb\rc");
    VmInput mac(old);
    EXPECT_TRUE(cairn::Input::NextLine(mac));
    EXPECT_TRUE(cairn::Input::NextLine(mac));
    EXPECT_EQ(mac.LineNumber(), 3);
    ASSERT_TRUE(mac.Get(token));
    EXPECT_EQ(token, "c");
}

} // namespace
