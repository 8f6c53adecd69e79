/*
 * Tests the list that owns open files: adding, replacing, removing, finding, sorting and merging
 * them, and counting over its own files and the marked ones of a main list. A list takes over a
 * file added to it and deletes it at the end, unless the file has a reference count above zero;
 * then it lets the file go without a parent. Adding also makes a file active unless FlagNoActivate
 * is set, and Find passes over files that are not loaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/files/filelist.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

// A loaded map file at a path, with some points when asked.
RmMapFile* Map(const std::string& path, int points = 0) {
    // The points lie on the diagonal, at x 0, 1, 2 and so on, so four points give an area up to x
    // 3. The caller owns the result until a list takes it.
    auto* map = new RmMapFile();
    map->SetPath(path);
    map->SetItemFlag(RmFileList::FlagLoaded);
    for (int i = 0; i < points; ++i)
        map->GetPoints()->Add(new RmPoint(VmCoord(i, i, 0), RmListPoint::TypeListPoint));
    return map;
}

std::vector<std::string> Paths(const RmFileList& list) {
    std::vector<std::string> paths;
    for (const RmFile* f = list.First(); f != list.End(); f = f->GetNext())
        paths.push_back(f->GetPath().String());
    return paths;
}

TEST(FileList, AddReplacesASingleEmptyUnreferencedFileOnly) {
    RmFileList list;
    RmFile* empty = list.Add(Map("empty.tmf"), true);
    EXPECT_EQ(list.GetActive(), empty);
    // With true, the lone empty file makes room for the new one, so the pointer empty must not be
    // used from here on.
    RmFile* full = list.Add(Map("full.tmf", 3), true);
    EXPECT_EQ(Paths(list), std::vector<std::string>({"full.tmf"}));
    EXPECT_EQ(list.GetActive(), full);
    EXPECT_EQ(full->GetIndex(), 2); // the counter goes on

    RmFileList quiet;
    RmFile* first = quiet.Add(Map("a.tmf"), true);
    RmMapFile* background = Map("b.tmf", 1);
    // With this flag the empty a.tmf stays although true is passed, and it remains the active
    // file.
    background->SetItemFlag(RmFileList::FlagNoActivate);
    quiet.Add(background, true);
    EXPECT_EQ(Paths(quiet), std::vector<std::string>({"a.tmf", "b.tmf"}));
    EXPECT_EQ(quiet.GetActive(), first);

    RmFileList held;
    RmFile* referenced = held.Add(Map("held.tmf"), true);
    // A reference held elsewhere keeps an empty file from being replaced. It is given back at the
    // end, since the list's destructor would leave a referenced file undeleted.
    referenced->IncRefCount();
    held.Add(Map("next.tmf", 1), true);
    EXPECT_EQ(held.FileAmount(0, false), 2u);
    referenced->DecRefCount();

    RmMapFile* elsewhere = Map("x.tmf");
    held.Add(elsewhere, false);
    EXPECT_THROW(list.Add(elsewhere, false), Exception); // one list at a time
}

TEST(FileList, RemovingTheActiveFileActivatesItsNeighbour) {
    RmFileList list;
    RmFile* a = list.Add(Map("a"), false);
    RmFile* b = list.Add(Map("b"), false);
    RmFile* c = list.Add(Map("c"), false);
    list.SetActive(a);
    list.Remove(a, true);
    EXPECT_EQ(list.GetActive(), b); // the first: the next one
    list.SetActive(c);
    list.Remove(c, true);
    EXPECT_EQ(list.GetActive(), b); // the last: the previous one
    list.Remove(b, true);
    EXPECT_EQ(list.GetActive(), nullptr);

    RmFileList other;
    RmFile* foreign = other.Add(Map("f"), false);
    EXPECT_EQ(list.Remove(foreign, true), nullptr);
    EXPECT_FALSE(list.SetActive(foreign));
    EXPECT_EQ(other.FileAmount(0, false), 1u);
    foreign->IncRefCount();
    try {
        other.Remove(foreign, true);
        ADD_FAILURE() << "a referenced file was removed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_LOCKED");
    }
    foreign->DecRefCount();
    // With false the file is handed back undeleted and without a parent, so the caller owns it
    // from here.
    std::unique_ptr<RmFile> handedBack(other.Remove(foreign, false));
    EXPECT_EQ(handedBack->GetParent(), nullptr);
}

TEST(FileList, ClearAndDestructorLeaveReferencedFilesToTheirHolder) {
    std::unique_ptr<RmFile> kept;
    {
        RmFileList list;
        list.Add(Map("a"), false);
        RmFile* border = list.Add(Map("border", 2), false);
        border->IncRefCount();
        list.Clear();
        EXPECT_EQ(list.FileAmount(0, false), 0u);
        EXPECT_EQ(list.GetActive(), nullptr);
        EXPECT_EQ(border->GetParent(), nullptr);
        EXPECT_EQ(border->PointAmount(), 2u); // still alive
        list.Add(border, false);
        // List and pointer both hold the file now. The reference count is what prevents a double
        // delete, as the destructor of the list only lets go of referenced files.
        kept.reset(border);
    }
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->PointAmount(), 2u);
    kept->DecRefCount();
}

TEST(FileList, FindByTypeAndPath) {
    RmFileList list;
    RmFile* first = list.Add(Map("/data/one.tmf"), false);
    RmFile* second = list.Add(Map("/other/two.tmf"), false);
    RmMapFile* unloaded = Map("/data/three.tmf");
    unloaded->ClearItemFlag(RmFileList::FlagLoaded);
    list.Add(unloaded, false);
    const unsigned char map = static_cast<unsigned char>(RmFile::TypeVector);

    // With false only the active file is looked at, here the one added last. With true the number
    // counts loaded files of the type from the end: 1 is two.tmf, 2 is one.tmf, 3 is none.
    EXPECT_EQ(list.Find(map, false, 1), nullptr); // the active one is not loaded
    EXPECT_EQ(list.Find(map, true, 1), second);   // the last loaded one
    EXPECT_EQ(list.Find(map, true, 2), first);
    EXPECT_EQ(list.Find(map, true, 3), nullptr);
    EXPECT_EQ(list.FindMap(true, 2), first);
    list.SetActive(first);
    EXPECT_EQ(list.Find(map, false, 1), first);
    EXPECT_EQ(list.Find(static_cast<unsigned char>(RmFile::TypeCross), true, 1), nullptr);

    EXPECT_EQ(list.Find(cairn::Path("two.tmf")), second); // a name matches in any folder
    EXPECT_EQ(list.Find(cairn::Path("/data/one.tmf")), first);
    EXPECT_EQ(list.Find(cairn::Path("/x/one.tmf")), nullptr);
    EXPECT_EQ(list.Find(cairn::Path("three.tmf")), nullptr); // not loaded

    // Unlike Find, this also counts a file that is not loaded.
    EXPECT_TRUE(list.FileExists(cairn::Path("/data/three.tmf")));
    const int id = second->GetFileId();
    EXPECT_TRUE(list.FileExists(id));
    list.Remove(second, true);
    EXPECT_FALSE(list.FileExists(id));
}

struct SortCase {
    const char* name;
    RmKey::SortIdType key;
    std::vector<std::string> ascending;
};

class FileListSort : public testing::TestWithParam<SortCase> {};

// Four files: b.xyz (3 points, hidden), a.tmf (1 point), c.tmf (3 points,
// selected, unloaded), a.abc (1 point), added in this order.
TEST_P(FileListSort, SecondSortReversesAndEqualKeysKeepTheirOrder) {
    RmFileList list;
    list.Add(Map("b.xyz", 3), false)->SetItemFlag(RmFileList::FlagHidden);
    list.Add(Map("a.tmf", 1), false);
    RmFile* c = list.Add(Map("c.tmf", 3), false);
    c->ClearItemFlag(RmFileList::FlagLoaded);
    list.Add(Map("a.abc", 1), false);
    c->SetItemFlag(RmFileList::FlagSelected);

    list.Sort(GetParam().key);
    EXPECT_EQ(Paths(list), GetParam().ascending);
    // The second sort runs the other way, ties keeping the order they had.
    std::vector<std::string> before = Paths(list);
    list.Sort(GetParam().key);
    std::vector<std::string> descending = Paths(list);
    list.Sort(GetParam().key);
    EXPECT_EQ(Paths(list), before);
    std::vector<std::string> reversed(before.rbegin(), before.rend());
    // With ties the second order is no plain reversal. By point amount it is b.xyz, c.tmf, a.tmf,
    // a.abc, while the reversed list would start with c.tmf.
    if (GetParam().key == RmKey::SortIndex || GetParam().key == RmKey::SortFileName) {
        EXPECT_EQ(descending, reversed); // keys without ties
    }
}

// For the flag keys, files without the flag come first: c.tmf leads Loaded and b.xyz ends Hidden.
// SortX does not tell files apart, so all tie and the order of adding stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, FileListSort,
    testing::Values(
        SortCase{"Index", RmKey::SortIndex, {"b.xyz", "a.tmf", "c.tmf", "a.abc"}},
        SortCase{"FileName", RmKey::SortFileName, {"a.abc", "a.tmf", "b.xyz", "c.tmf"}},
        SortCase{"Extension", RmKey::SortExtension, {"a.abc", "a.tmf", "c.tmf", "b.xyz"}},
        SortCase{"PointAmount", RmKey::SortPointAmount, {"a.tmf", "a.abc", "b.xyz", "c.tmf"}},
        SortCase{"Loaded", RmKey::SortLoaded, {"c.tmf", "b.xyz", "a.tmf", "a.abc"}},
        SortCase{"Hidden", RmKey::SortHidden, {"a.tmf", "c.tmf", "a.abc", "b.xyz"}},
        SortCase{"Selected", RmKey::SortSelected, {"b.xyz", "a.tmf", "a.abc", "c.tmf"}},
        SortCase{"Unknown", RmKey::SortX, {"b.xyz", "a.tmf", "c.tmf", "a.abc"}}),
    [](const testing::TestParamInfo<SortCase>& param) { return param.param.name; });

TEST(FileList, DescendingTiesStillKeepTheirOrder) {
    RmFileList list;
    list.Add(Map("p", 1), false);
    list.Add(Map("q", 2), false);
    list.Add(Map("r", 1), false);
    // p and r tie at one point. They come in that order both ways; reversing the first result
    // would give q, r, p.
    list.Sort(RmKey::SortPointAmount);
    EXPECT_EQ(Paths(list), std::vector<std::string>({"p", "r", "q"}));
    list.Sort(RmKey::SortPointAmount);
    EXPECT_EQ(Paths(list), std::vector<std::string>({"q", "p", "r"}));
}

TEST(FileList, CountsAreaAndMaxFieldOverFilesAndTheMainList) {
    // Declared before the window list, which is given a pointer to it, so that it is destroyed
    // after that list.
    RmFileList main;
    RmMapFile* marked = Map("marked", 2);
    marked->SetItemFlag(RmFileList::FlagMainFile);
    main.Add(marked, false);
    main.Add(Map("unmarked", 1), false);

    RmFileList window;
    window.SetMainFileList(&main);
    RmMapFile* hidden = Map("hidden", 1);
    hidden->GetPoints()->First()->Set(500, 500, 0);
    hidden->SetItemFlag(RmFileList::FlagHidden);
    window.Add(hidden, false);
    RmMapFile* own = Map("own", 4);
    window.Add(own, false);
    EXPECT_EQ(window.FileAmount(0, false), 2u);
    // True adds the files of the main list that carry FlagMainFile, so 2 + 1 without the unmarked
    // one. Amount counts the window's own points, 1 + 4, hidden ones included.
    EXPECT_EQ(window.FileAmount(0, true), 3u);
    EXPECT_EQ(window.Amount(), 5u);

    tool::Box area = window.GetArea(nullptr); // own 0..3 and marked 0..1, not hidden
    EXPECT_DOUBLE_EQ(area.maxX, 3.0);
    EXPECT_DOUBLE_EQ(area.minX, 0.0);
    VmGraph graph;
    // This flag limits the area to the active file, and then even a hidden one counts.
    graph.SetFlags(VmGraph::FlagActiveFile);
    window.SetActive(hidden);
    EXPECT_DOUBLE_EQ(window.GetArea(&graph).maxX, 500.0);
    window.SetActive(own);

    // The texts run from -1.000000 to -4.000000. With true the search starts from 0, which none
    // exceeds; with false it gives -4, from the point at x 3.
    for (RmPoint* p = own->GetPoints()->First(); p != own->GetPoints()->End(); p = p->GetNext())
        p->SetString(tarn::field::T4, "-" + std::to_string(p->X() + 1));
    EXPECT_EQ(window.MaxField(tarn::field::T4, true), 0); // all negative: from 0
    EXPECT_EQ(window.MaxField(tarn::field::T4, false), -4);
}

TEST(FileList, MoveMergesIntoAnotherFileOfTheListAndNeverIntoItself) {
    RmFileList list;
    RmFile* into = list.Add(Map("into", 2), false);
    RmFile* from = list.Add(Map("from", 3), false);
    EXPECT_FALSE(list.Move(into, into));
    EXPECT_FALSE(list.Move(into, nullptr));
    RmFileList other;
    RmFile* foreign = other.Add(Map("foreign", 1), false);
    EXPECT_FALSE(list.Move(into, foreign));
    EXPECT_EQ(other.FileAmount(0, false), 1u);

    // The 2 + 3 points end up in the first file, and the second leaves the list, so its pointer
    // must not be used after this.
    ASSERT_TRUE(list.Move(into, from));
    EXPECT_EQ(into->PointAmount(), 5u);
    EXPECT_TRUE(into->IsModified());
    EXPECT_EQ(Paths(list), std::vector<std::string>({"into"}));
}

TEST(FileList, CopyTakesTheSettingsButNoFilesAndNoActiveFile) {
    VmGraph graph;
    RmFileList main;
    RmFileList list(&graph);
    list.SetMainFileList(&main);
    list.Add(Map("a"), false);
    list.Sort(RmKey::SortFileName);
    // The sort key, graph and main list go along, and so does the index counter: one file was
    // added to the source, so the first file of the copy gets 2.
    RmFileList copy(list);
    EXPECT_EQ(copy.GetGraph(), &graph);
    EXPECT_EQ(copy.GetMainFileList(), &main);
    EXPECT_EQ(copy.GetSortId(), RmKey::SortFileName);
    EXPECT_EQ(copy.GetActive(), nullptr);
    EXPECT_EQ(copy.FileAmount(0, false), 0u);
    EXPECT_EQ(copy.Add(Map("b"), false)->GetIndex(), 2); // the counter goes on
}

TEST(FileList, FileOperationMayRemoveTheFileItIsGiven) {
    struct RemoveEmpty : RmFileOperation {
        std::vector<std::string> seen;
        void Operate(RmFileList& list, RmFile& file) override {
            // Noted before the removal, after which the file is gone. The list must know the next
            // file before it calls Operate, or the walk could not go on from a deleted one.
            seen.push_back(file.GetPath().String());
            if (file.Empty())
                list.Remove(&file, true);
        }
    } operation;
    RmFileList list;
    list.Add(Map("empty"), false);
    list.Add(Map("full", 1), false);
    list.Add(Map("also empty"), false);
    list.FileOperation(operation);
    EXPECT_EQ(operation.seen, std::vector<std::string>({"empty", "full", "also empty"}));
    EXPECT_EQ(Paths(list), std::vector<std::string>({"full"}));
}

TEST(FileList, SelectedPointsArePickedFromTheUsedFilesOfAList) {
    RmFileList list;
    RmMapFile* survey = Map("survey.tmf", 3);
    survey->GetPoints()->First()->SetItemFlag(VmItem::FlagSelected);
    list.Add(survey, false);
    RmMapFile* unused = Map("unused.tmf", 2);
    unused->GetPoints()->First()->SetItemFlag(VmItem::FlagSelected);
    unused->SetUsed(false);
    list.Add(unused, false);
    RmMapFile* target = Map("", 0);
    list.Add(target, false);
    // The target holds a selected point too. Were it picked as well, or that of the unused file,
    // the result would be more than 1 and the total more than 2.
    target->GetPoints()->Add(new RmPoint(VmCoord(9, 9, 9), RmListPoint::TypeListPoint));
    target->GetPoints()->First()->SetItemFlag(VmItem::FlagSelected);

    EXPECT_EQ(target->GetSelectedPoints(list, true), 1u); // never from itself or unused files
    EXPECT_EQ(target->GetPoints()->Amount(), 2u);
    EXPECT_EQ(target->GetPath(), cairn::Path("survey.tmf"));
}

TEST(FileList, PaintSettShowsPointsOnlyForTheActiveFileWhenAsked) {
    struct Seeing : RmDummyFile {
        mutable unsigned int flags = 0;
        void Paint(VmPaint* paint) const override {
            // Copied at once, because PaintSett puts the flags of the settings point back after
            // drawing.
            flags = paint->GetGraph()->GetSettPoint()->flags;
        }
    };
    VmGraph graph;
    VmSettPoint sett("VIEW");
    sett.flags = VmSettPoint::FlagShowPoints | VmSettPoint::FlagShowTexts;
    sett.options = VmSettPoint::OptionMainFileOnly;
    graph.SetSettPoint(&sett);
    VmRecordingPaint paint(&graph);

    RmFileList list(&graph);
    // False matters: a dummy file is empty, so with true the second one would replace the first.
    // Add returns the same object, which the cast relies on.
    auto* active = static_cast<Seeing*>(list.Add(new Seeing(), false));
    auto* other = static_cast<Seeing*>(list.Add(new Seeing(), false));
    list.SetActive(active);
    active->PaintSett(&paint);
    other->PaintSett(&paint);
    EXPECT_EQ(active->flags, sett.flags);
    EXPECT_EQ(other->flags, VmSettPoint::FlagShowTexts);
    EXPECT_EQ(sett.flags, VmSettPoint::FlagShowPoints | VmSettPoint::FlagShowTexts);
    EXPECT_EQ(other->GetFileList(), &list);

    sett.options = 0;
    other->PaintSett(&paint);
    EXPECT_EQ(other->flags, sett.flags);
}

} // namespace
