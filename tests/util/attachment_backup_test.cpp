/*
 * Checks attachment lookup and backup rotation on real files in a temporary folder that each test
 * makes and removes. The lookup tests place names in several folders and compare the path handed
 * back. The rotation tests write a short text into the file before each update, so reading a copy
 * later tells which generation it holds. Age comes from setting file times back or from passing a
 * later clock to UpdateBackups, so nothing waits.
 */
#include <gtest/gtest.h>

#include "support/temp.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fellbase/file.h"
#include "platform/fellbase/project.h"
#include "tarn/util/attachment.h"
#include "tarn/util/backup.h"

namespace fs = std::filesystem;

namespace {

// Owns one directory for the length of a test. Use one object per directory, since the destructor
// deletes the whole tree. The constructor also deletes it first, which clears leftovers of a run
// that never reached the destructor.
class Folder {
public:
    Folder() {
        path_ = tarn::test::TempPath("folder");
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    static void Write(const std::string& path, const std::string& text) {
        // An ofstream does not create missing folders, so without this a path such as data/a.jpg
        // would silently give no file.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        // A file that cannot be opened reads as an empty string, so a missing copy shows up as a
        // failed comparison.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path path_;
};

// Carries only a path. The tests never create data/site.xy itself; the lookup needs just the
// folder it names.
class DataFile : public VmFile {
public:
    explicit DataFile(const std::string& path) { SetPath(cairn::Path(path)); }
};

TEST(Attachment, IsFoundInTheFileFolderThenTheProjectThenTheFolder) {
    Folder folder;
    Folder::Write(folder / "data/a.jpg", "data");
    Folder::Write(folder / "project/a.jpg", "project");
    Folder::Write(folder / "project/b.jpg", "project");
    Folder::Write(folder / "given/c.jpg", "given");
    DataFile file(folder / "data/site.xy");
    VmProject project;
    project.SetField(VmProject::Directory, folder / "project");
    const cairn::Path given(folder / "given");

    struct Case {
        std::string name;
        bool found;
        std::string path;
    };
    // The bare name a.jpg exists in data and project, so the first row proves that the file's
    // folder wins. A full path is taken as it stands. On a miss the output is still set: a full
    // path comes back unchanged, a bare name joined to the given folder.
    const Case cases[] = {
        {"a.jpg", true, folder / "data/a.jpg"},
        {"b.jpg", true, folder / "project/b.jpg"},
        {"c.jpg", true, folder / "given/c.jpg"},
        {folder / "project/a.jpg", true, folder / "project/a.jpg"},
        {folder / "none.jpg", false, folder / "none.jpg"},
        {"none.jpg", false, folder / "given/none.jpg"},
    };
    for (const Case& c : cases) {
        cairn::Path out;
        EXPECT_EQ(GetAttachment(out, c.name, &file, &project, given), c.found) << c.name;
        EXPECT_EQ(out.String(), c.path) << c.name;
    }
    cairn::Path out;
    EXPECT_TRUE(GetAttachment(out, "b.jpg", nullptr, &project, cairn::Path()));
    EXPECT_FALSE(GetAttachment(out, "c.jpg", &file, &project, cairn::Path()));
    // The automatic lookup refuses a.jpg with the same arguments with which GetAttachment finds it
    // above.
    EXPECT_FALSE(GetAutoAttachment(out, "a.jpg", &file, &project, given));
}

TEST(Attachment, NamesWithReservedCharactersAreRefused) {
    Folder folder;
    Folder::Write(folder / "a.jpg", "x");
    for (const char* name : {"a?.jpg", "a*.jpg", "<a.jpg", "a>.jpg", "a|b.jpg", "\"a.jpg\"", ""}) {
        // The marker shows that a refused name leaves the output alone, unlike an ordinary miss,
        // which writes a path.
        cairn::Path out("untouched");
        EXPECT_FALSE(GetAttachment(out, name, nullptr, nullptr, cairn::Path(folder / ""))) << name;
        EXPECT_EQ(out.String(), "untouched") << name;
    }
}

TEST(Backup, CopyNames) {
    EXPECT_EQ(BackupName(cairn::Path("dir/site.xy"), "minute", true).String(),
              "dir/Backup/site_minute_in.xy");
    EXPECT_EQ(BackupName(cairn::Path("dir/site.xy"), "week", false).String(),
              "dir/Backup/site_week_out.xy");
    EXPECT_EQ(BackupName(cairn::Path("dir/notes"), "month", true).String(),
              "dir/Backup/notes_month_in");
}

// Sets a file's time to the given number of seconds before now.
void Age(const std::string& path, std::int64_t seconds) {
    // Uses the file clock itself, because its epoch need not be that of the system clock.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

tool::DateTime Now() {
    return tool::DateTime::LocalTime();
}

TEST(Backup, WithoutTheFolderNothingRotates) {
    Folder folder;
    const std::string file = folder / "site.xy";
    Folder::Write(file, "v1");
    // The folder is not made on demand, so the rotation tests below have to create it first.
    EXPECT_FALSE(UpdateBackups(cairn::Path(file), Now()));
    EXPECT_FALSE(fs::exists(folder / "Backup"));
}

TEST(Backup, CopiesRotateByAge) {
    Folder folder;
    const std::string file = folder / "site.xy";
    const cairn::Path path(file);
    fs::create_directories(folder / "Backup");
    auto name = [&](const char* period, bool in) { return BackupName(path, period, in).String(); };

    Folder::Write(file, "v1");
    ASSERT_TRUE(UpdateBackups(path, Now()));
    EXPECT_EQ(Folder::Read(name("minute", true)), "v1");
    EXPECT_FALSE(fs::exists(name("minute", false)));

    // A young minute in-copy stays: nothing moves.
    Folder::Write(file, "v2");
    // The in-copy is still overwritten, so v1 is gone: a generation survives only if its copy was
    // old enough to move on.
    ASSERT_TRUE(UpdateBackups(path, Now()));
    EXPECT_EQ(Folder::Read(name("minute", true)), "v2");
    EXPECT_FALSE(fs::exists(name("minute", false)));

    // An old in-copy goes to the out-copy before the file replaces it.
    Age(name("minute", true), 120);
    Folder::Write(file, "v3");
    ASSERT_TRUE(UpdateBackups(path, Now()));
    EXPECT_EQ(Folder::Read(name("minute", false)), "v2");
    EXPECT_EQ(Folder::Read(name("minute", true)), "v3");

    // An out-copy older than an hour moves into the hour in-copy, and the in-copy
    // takes its place.
    Age(name("minute", true), 120);
    Age(name("minute", false), 4000);
    Folder::Write(file, "v4");
    ASSERT_TRUE(UpdateBackups(path, Now()));
    EXPECT_EQ(Folder::Read(name("hour", true)), "v2");
    EXPECT_EQ(Folder::Read(name("minute", false)), "v3");
    EXPECT_EQ(Folder::Read(name("minute", true)), "v4");

    // Eight days on by the clock of the call: every copy is old, and each moves one
    // step along, the longer periods first.
    tool::DateTime later(Now().GetDay() + 8, Now().GetSeconds());
    Folder::Write(file, "v5");
    ASSERT_TRUE(UpdateBackups(path, later));
    // The hour out-copy did not exist yet when the day's turn came, so there was nothing to pass
    // on.
    EXPECT_FALSE(fs::exists(name("day", true)));
    EXPECT_EQ(Folder::Read(name("hour", false)), "v2");
    EXPECT_EQ(Folder::Read(name("hour", true)), "v3");
    EXPECT_EQ(Folder::Read(name("minute", false)), "v4");
    EXPECT_EQ(Folder::Read(name("minute", true)), "v5");
}

TEST(Backup, AFailedCopyKeepsTheCopyItWasToReplace) {
    Folder folder;
    const std::string file = folder / "site.xy";
    const cairn::Path path(file);
    Folder::Write(file, "new");
    Folder::Write(BackupName(path, "minute", true).String(), "in");
    Folder::Write(BackupName(path, "minute", false).String(), "out");
    Age(BackupName(path, "minute", true).String(), 120);
    Age(BackupName(path, "minute", false).String(), 4000);
    // The hour in-copy cannot be written: a folder stands in its place.
    fs::create_directories(BackupName(path, "hour", true).String() + "/blocked");
    ASSERT_TRUE(UpdateBackups(path, Now()));
    // The blocked move also stops the one behind it: "out" keeps its place, so "in" cannot go
    // there. The file itself is still saved to the minute in-copy, and the call returns true.
    EXPECT_EQ(Folder::Read(BackupName(path, "minute", false).String()), "out");
    EXPECT_EQ(Folder::Read(BackupName(path, "minute", true).String()), "new");
    for (const auto& entry : fs::directory_iterator(folder / "Backup"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

} // namespace
