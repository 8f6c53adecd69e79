/*
 * Tests saving and loading through VmFile with a minimal file type whose body is plain bytes, and
 * the parent chain of VmElement. Save and Load are driven by a path in a directory made for each
 * test and removed afterwards, and the results are checked on the raw bytes on disk. The last test
 * works in memory only, on the modified mark and the cached sizes that travel up from child to
 * parent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "support/temp.h"

namespace {

namespace fs = std::filesystem;

// A file whose body is a run of bytes, and which can be told to fail part-way.
class ByteFile : public VmFile {
public:
    ByteFile() : VmFile(49) {}
    std::string body = "payload";
    int failAfter = -1; // bytes written before the writer throws; -1 never

    void Write(VmOutput& out, VmControl*) const override {
        // The header goes out before the body, so a failure set by failAfter strikes when part of
        // the file has already been written.
        WriteFileHeader(out);
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (failAfter >= 0 && static_cast<int>(i) == failAfter)
                throw Exception("VA_ERROR_FILE_WRITE", "disk full");
            out.put(body[i]);
        }
    }
    void Read(VmInput& in, VmControl*) override {
        // A refused header throws here, before the old body is cleared.
        ReadFileHeader(in);
        body.clear();
        for (int c = in.get(); c >= 0; c = in.get())
            body.push_back(static_cast<char>(c));
    }
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tarn::test::TempPath("dir");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileTest, HeaderRoundTripCarriesTypeAndVersion) {
    ByteFile file;
    file.SetPath((dir / "a.map").string());
    file.Save(nullptr, 23);
    std::string bytes = Slurp(file.GetPath().String());
    ASSERT_EQ(bytes.size(), VmFile::HeaderSize(23) + 7);
    // The length is given because the zero bytes would otherwise end the literal. 0x31 is type 49
    // and 0x17 is version 23, low byte first.
    EXPECT_EQ(bytes.substr(0, 8), std::string("VMF\0\x31\0\x17\0", 8));

    std::ifstream in(file.GetPath().String(), std::ios::binary);
    int type = 0;
    VmFileVersion version = 0;
    VmFile::PeekFileHeader(in, type, version);
    EXPECT_EQ(type, 49);
    EXPECT_EQ(version, 23);

    ByteFile back;
    back.SetPath(file.GetPath());
    back.Load(nullptr);
    EXPECT_EQ(back.GetVersion(), 23);
    EXPECT_EQ(back.body, "payload");
}

TEST_F(FileTest, ForeignBytesAreRefused) {
    // The samples are plain text, the right type with version 17, type 50 with version 28, and a
    // header cut off after two bytes.
    for (std::string bytes :
         {std::string("hello world"), std::string("VMF\0\x31\0\x11\0\0\0\0\0", 12),
          std::string("VMF\0\x32\0\x1C\0\0\0\0\0", 12), std::string("VM")}) {
        std::istringstream is(bytes);
        VmInput in(is);
        ByteFile file;
        try {
            file.Read(in, nullptr);
            FAIL() << "read " << bytes;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
        }
    }
}

TEST_F(FileTest, FailedSaveLeavesThePreviousFileUntouched) {
    ByteFile file;
    file.SetPath((dir / "site.map").string());
    file.Save(nullptr, 28);
    const std::string before = Slurp(file.GetPath().String());

    file.body = "a much longer payload that never arrives";
    file.failAfter = 5;
    // Set by hand so that the check below can tell whether a failed save wrongly clears the mark.
    file.SetModified(true);
    EXPECT_THROW(file.Save(nullptr, 28), Exception);
    EXPECT_EQ(Slurp(file.GetPath().String()), before);
    EXPECT_TRUE(file.IsModified());
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileTest, SaveRefusesVersionsThatCannotBeWritten) {
    ByteFile file;
    file.SetPath((dir / "x.map").string());
    EXPECT_THROW(file.Save(nullptr, 13), Exception);
    // The refusal must not leave even an empty file at the path.
    EXPECT_FALSE(file.GetPath().Exists());
}

TEST(Element, ModifyMarksTheParentFileAndInvalidateClimbs) {
    struct Sized : VmElement {
        using VmElement::VmElement;
        // A cached size of 0 reads as not cached, so the size is then worked out, stored for that
        // version and returned. The counter goes up only on such a miss, which lets the test tell
        // a cached answer from a fresh one.
        unsigned int ItemSize(VmFileVersion v) const override {
            if (unsigned int s = CachedSize(v))
                return s;
            ++computed;
            return CacheSize(v, static_cast<unsigned int>(v) * 10u);
        }
        mutable int computed = 0;
    };
    ByteFile file;
    Sized list(&file);
    // The chain is item, list, file, so Modify on the item has to pass through the list to reach
    // the file.
    Sized item(&list);
    EXPECT_EQ(item.GetParentFile(), &file);
    item.Modify();
    EXPECT_TRUE(file.IsModified());

    EXPECT_EQ(list.ItemSize(28), 280u);
    EXPECT_EQ(list.ItemSize(28), 280u);
    EXPECT_EQ(list.computed, 1);
    // A size cached for one version is never handed out for another.
    EXPECT_EQ(list.ItemSize(23), 230u);
    EXPECT_EQ(list.computed, 2);
    // Invalidating the child must also drop the size its parent holds: the list gives 230 again,
    // but has to compute it a third time.
    item.Invalidate();
    EXPECT_EQ(list.ItemSize(23), 230u);
    EXPECT_EQ(list.computed, 3);
}

} // namespace
