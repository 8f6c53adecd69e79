/*
 * Exercises cairn::ReplaceFile, which writes into a temporary file and renames it over the target
 * at commit, so that the target holds either the old content or the complete new one. The tests
 * call Open, write to Stream and call Commit in that order, then look at the target and at
 * whatever else is left in the folder. Pipes are the exception, since they are written directly.
 * Leftovers are checked after a dropped object, an explicit RemovePending and a signal in a forked
 * child. The last test turns to cairn::Path and its comparison of files behind different names.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/cairn/path.h"
#include "platform/cairn/replacefile.h"
#include "support/temp.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened also gives an empty string, so this cannot tell a missing file from
// an empty one.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary object, so the text is flushed and the file closed before the function
// returns.
void Spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tarn::test::TempPath("dir");
        fs::create_directories(dir);
    }
    // This also runs after a failed ASSERT, so a test that ends early does not leave its folder
    // behind.
    void TearDown() override { fs::remove_all(dir); }

    // The names in the folder other than the given one.
    std::set<std::string> Others(const std::string& name) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != name)
                names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir;
};

TEST_F(ReplaceFileTest, CommitPutsTheWholeFileInPlace) {
    const fs::path target = dir / "site.xy";
    Spit(target, "old");
    cairn::ReplaceFile file(target.string());
    ASSERT_TRUE(file.Open()) << file.Error();
    // Beside the target, so that the rename stays on one file system.
    EXPECT_EQ(fs::path(file.Temporary().String()).parent_path(), dir);
    // This is more than a stream buffer usually holds, so bytes reach the disk before Commit while
    // the target must still read "old".
    file.Stream() << std::string(200000, 'x');
    EXPECT_EQ(Slurp(target), "old");
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(Slurp(target), std::string(200000, 'x'));
    EXPECT_TRUE(Others("site.xy").empty());
}

TEST_F(ReplaceFileTest, UncommittedFileIsRemovedAndTheTargetKept) {
    const fs::path target = dir / "keep.xy";
    Spit(target, "old");
    {
        // The inner scope destroys the object without a Commit, and its destructor has to remove
        // the temporary file.
        cairn::ReplaceFile file(target.string());
        ASSERT_TRUE(file.Open());
        file.Stream() << "half";
        EXPECT_EQ(Others("keep.xy").size(), 1u);
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_TRUE(Others("keep.xy").empty());
}

TEST_F(ReplaceFileTest, NamesAreNotPredictable) {
    const fs::path target = dir / "a.xy";
    cairn::ReplaceFile first(target.string()), second(target.string());
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    // Two writers with the same target need separate temporary files, or they would mix their
    // output.
    EXPECT_NE(first.Temporary().String(), second.Temporary().String());
    for (const auto* file : {&first, &second}) {
        const std::string name = fs::path(file->Temporary().String()).filename().string();
        EXPECT_EQ(name.find(std::to_string(::getpid())), std::string::npos) << name;
    }
}

TEST_F(ReplaceFileTest, RewritingKeepsTheMode) {
    // A mode such as 0604 is not what a common umask leaves, so it can only come from the old
    // target.
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604), mode_t(0755)}) {
        const fs::path target = dir / "private.xy";
        Spit(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        cairn::ReplaceFile file(target.string());
        ASSERT_TRUE(file.Open());
        file.Stream() << "new";
        ASSERT_TRUE(file.Commit()) << file.Error();
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // The mask drops the file type, which st_mode holds together with the permission bits.
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(Slurp(target), "new");
    }
}

TEST_F(ReplaceFileTest, RewritingKeepsOwnerAndGroupWherePermitted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a privileged process may give a file to another user";
    const fs::path target = dir / "theirs.xy";
    Spit(target, "old");
    // The numbers need no matching account, since chown takes plain ids.
    ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    cairn::ReplaceFile file(target.string());
    ASSERT_TRUE(file.Open());
    file.Stream() << "new";
    ASSERT_TRUE(file.Commit()) << file.Error();
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ReplaceFileTest, NewFileTakesTheModeTheUmaskLeaves) {
    // A mask of 027 leaves 0640 of 0666. It applies to the whole process, so the result of Open is
    // stored and the old mask put back before an ASSERT can leave the test.
    const mode_t mask = ::umask(027);
    const fs::path target = dir / "fresh.xy";
    cairn::ReplaceFile file(target.string());
    const bool opened = file.Open();
    ::umask(mask);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(file.Commit());
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ReplaceFileTest, ALinkAsTargetIsReplacedNotWrittenThrough) {
    const fs::path elsewhere = dir / "elsewhere.txt";
    Spit(elsewhere, "precious");
    const fs::path target = dir / "out.xy";
    // Renaming over a symbolic link replaces the link itself, so the file it points to keeps its
    // content.
    fs::create_symlink(elsewhere, target);
    cairn::ReplaceFile file(target.string());
    ASSERT_TRUE(file.Open());
    file.Stream() << "map";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Slurp(elsewhere), "precious");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Slurp(target), "map");
}

TEST_F(ReplaceFileTest, FailuresSayWhat) {
    cairn::ReplaceFile missing((dir / "no" / "such" / "folder.xy").string());
    EXPECT_FALSE(missing.Open());
    EXPECT_NE(missing.Error().find("cannot be created: No such file or directory"),
              std::string::npos)
        << missing.Error();
    // Commit after a failed Open reports failure as well, so a caller that checks only Commit
    // still notices.
    EXPECT_FALSE(missing.Commit());

    // A directory in the target's place cannot be replaced by a file.
    fs::create_directory(dir / "taken");
    cairn::ReplaceFile taken((dir / "taken").string());
    // The directory is noticed at Open, before any output is written, and not first at the rename.
    EXPECT_FALSE(taken.Open());
    EXPECT_EQ(taken.Error(), "is a directory");
    EXPECT_TRUE(Others("taken").empty());
}

TEST_F(ReplaceFileTest, PipesAndDevicesAreWrittenAsTheyAre) {
    // A descriptor of the process by its name: the bytes go into the pipe.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        cairn::ReplaceFile file("/dev/fd/" + std::to_string(ends[1]));
        ASSERT_TRUE(file.Open()) << file.Error();
        // An empty temporary name marks direct writing; a rename would put a plain file where the
        // pipe was.
        EXPECT_TRUE(file.Temporary().Empty());
        file.Stream() << "through the pipe";
        ASSERT_TRUE(file.Commit()) << file.Error();
    }
    ::close(ends[1]);
    // The array is zeroed and longer than the 16 bytes read, so the text stays terminated for
    // EXPECT_STREQ.
    char bytes[64] = {};
    EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), 16);
    EXPECT_STREQ(bytes, "through the pipe");
    ::close(ends[0]);

    // A FIFO by its path.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing waits for a reader, so the reader comes first. O_NONBLOCK lets
    // this open return although there is no writer yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        cairn::ReplaceFile file(fifo.string());
        ASSERT_TRUE(file.Open()) << file.Error();
        file.Stream() << "fifo";
        ASSERT_TRUE(file.Commit()) << file.Error();
    }
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 4);
    ::close(reader);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    EXPECT_TRUE(Others("fifo").empty());
}

TEST_F(ReplaceFileTest, RemovePendingRemovesWhatIsNotCommitted) {
    cairn::ReplaceFile open((dir / "a.xy").string()), done((dir / "b.xy").string());
    ASSERT_TRUE(open.Open());
    ASSERT_TRUE(done.Open());
    ASSERT_TRUE(done.Commit());
    // This acts on the open files of the process without being given one. The committed b.xy is no
    // longer pending and stays.
    cairn::ReplaceFile::RemovePending();
    EXPECT_FALSE(fs::exists(open.Temporary().String()));
    // No entry has an empty name, so this counts the whole folder.
    EXPECT_EQ(Others("").size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "b.xy"));
}

TEST_F(ReplaceFileTest, AnInterruptedWriteLeavesNoTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM}) {
        const fs::path target = dir / "slow.xy";
        Spit(target, "old");
        // The signal has to end a process, so a child raises it and the parent inspects what
        // remains.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only async-signal-safe steps after the signal: the handler unlinks
            // and the default action ends the process.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            // The handlers are installed after the default actions are set; the other order would
            // wipe them out.
            cairn::ReplaceFile::RemoveOnSignals();
            cairn::ReplaceFile file(target.string());
            // _exit skips destructors and the rest of the test program, so the child never runs on
            // into the parent's tests.
            if (!file.Open())
                ::_exit(3);
            // The flush makes sure that the temporary file has content when the signal arrives.
            file.Stream() << std::string(100000, 'y') << std::flush;
            ::raise(signal);
            ::_exit(4); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die of the signal itself; a handler that cleaned up and then exited
        // normally would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Slurp(target), "old");
        // The streamed name is evaluated only on failure, when the set has a first element to
        // dereference.
        EXPECT_TRUE(Others("slow.xy").empty()) << *Others("slow.xy").begin();
    }
}

TEST_F(ReplaceFileTest, SameFileFollowsLinks) {
    const fs::path a = dir / "a.xy", hard = dir / "hard.xy", soft = dir / "soft.xy";
    Spit(a, "x");
    Spit(dir / "b.xy", "x");
    fs::create_hard_link(a, hard);
    fs::create_symlink(a, soft);
    const cairn::Path path(a.string());
    EXPECT_TRUE(path.SameFile(cairn::Path(a.string())));
    EXPECT_TRUE(path.SameFile(cairn::Path(hard.string())));
    EXPECT_TRUE(path.SameFile(cairn::Path(soft.string())));
    EXPECT_TRUE(path.SameFile(cairn::Path((dir / "." / "a.xy").string())));
    EXPECT_FALSE(path.SameFile(cairn::Path((dir / "b.xy").string())));
    EXPECT_FALSE(path.SameFile(cairn::Path((dir / "missing.xy").string())));
    // Even equal names do not match when no file exists, because files are compared and not
    // spellings.
    EXPECT_FALSE(cairn::Path((dir / "missing.xy").string())
                     .SameFile(cairn::Path((dir / "missing.xy").string())));
}

} // namespace
