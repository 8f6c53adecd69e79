#pragma once

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "tarn/base/export.h"
#include "tarn/files/file.h"
#include "tarn/frame/list.h"
#include "tarn/util/sort.h"

class RmAccess;
class RmFileList;
class RmMapFile;
class VmGraph;
class VmPaint;

// The kind of window a file list serves; its values belong to the host. Window
// kind 4 (a section view) does not count the main list's longitudinal profile
// (type 99) and road (type 129) files.
using VmWindowType = int;

// An operation over the files of a list (RmFileList::FileOperation).
class TARN_API RmFileOperation {
public:
    virtual ~RmFileOperation() = default;
    // Called for every file of the list in order; the next file is taken before the
    // call, so the operation may remove the file it is given.
    virtual void Operate(RmFileList& list, RmFile& file) = 0;
};

// The data files that a host has open for one window. The list owns its files,
// keeps one of them active (the file the host addresses first), finds files by
// type or path, numbers and sorts them, and forwards access, extent and operations
// over them. It can point to a main file list (the project's), whose files marked
// with FlagMainFile take part in access, extent and counting here too.
//
// A file that something still holds a reference on (its reference count, as the
// volume settings hold their border file) is never deleted by the list: Remove
// refuses it, and Clear and the destructor unlink it and leave it to its holder.
class TARN_API RmFileList : public VtSortElement<RmFile> {
public:
    // Item flags of a file, as the list reads them.
    static constexpr unsigned int FlagLoaded = 0x1;      // loaded: may be found
    static constexpr unsigned int FlagNoActivate = 0x10; // added without becoming active
    static constexpr unsigned int FlagHidden = VmItem::FlagHidden;
    static constexpr unsigned int FlagMainFile = 0x4000; // takes part in lists that use its list
    static constexpr unsigned int FlagSelected = VmItem::FlagSelected;
    // List item flag of the list itself: the direction of the next Sort.
    static constexpr unsigned int FlagDescending = 0x20000;
    // The window kind that leaves out the main list's profile and road files.
    static constexpr VmWindowType WindowSection = 4;

    explicit RmFileList(VmGraph* graph = nullptr);
    // Copies the graph, the sort key, the main list and the counter, not the files;
    // the copy has no active file.
    RmFileList(const RmFileList& other);
    RmFileList& operator=(const RmFileList&) = delete;
    ~RmFileList() override;

    // Appends the file and takes it over; unless it has FlagNoActivate it becomes
    // the active file, and with replaceEmpty a single empty, unreferenced file of
    // the list is deleted first. The selection of every file is cleared; the file's
    // index is the next number of the list.
    RmFile* Add(RmFile* file, bool replaceEmpty);
    // Takes the file out (with destroy deletes it and returns null). The active file
    // moves to the next file when the first is removed, else to the previous one.
    // A file of another list gives null; a file with references "VA_ERROR_FILE_LOCKED".
    RmFile* Remove(RmFile* file, bool destroy);
    void Clear() override;

    // The active file; null for a new or cleared list.
    RmFile* GetActive() const { return active_; }
    // Makes a file of this list active; false for any other.
    bool SetActive(RmFile* file);

    // The first loaded file with the path; a relative path is compared with the
    // file name of each file's path only.
    RmFile* Find(const cairn::Path& path) const;
    // The active file when it is loaded and of the type; otherwise, with search, the
    // n-th loaded file of the type counted from the end (1 the last one).
    RmFile* Find(unsigned char type, bool search, int n) const;
    RmMapFile* FindMap(bool search, int n) const;
    bool FileExists(int id) const;
    bool FileExists(const cairn::Path& path) const;
    bool Contains(const RmFile* file) const;

    // The sum of the files' Amount.
    unsigned int Amount() const override;
    // The number of files; with withMain also the marked files of the main list
    // (without their profile and road files for WindowSection).
    unsigned int FileAmount(VmWindowType window, bool withMain) const;
    // The greatest (maximum) or smallest value of the files' MaxField, from 0.
    int MaxField(int index, bool maximum) const;
    // Moves other's contents into file, then deletes other. False when either is
    // null, both are the same file, other is not in this list or the move fails.
    bool Move(RmFile* file, RmFile* other);

    // Every used file (with markedOnly only those with FlagMainFile); without
    // markedOnly the main list's marked files follow.
    void Access(RmAccess* access, bool markedOnly);
    // The active file's extent when the graph asks for it (VmGraph::FlagActiveFile),
    // else the union of the visible files' and the main list's visible marked files'.
    tool::Box GetArea(VmGraph* graph) override;
    void FileOperation(RmFileOperation& operation);

    // Sorts by a key (RmKey::SortIndex, SortFileName ... SortElementColor); each call
    // toggles the direction, so a second Sort by the same key reverses the order.
    // Files equal by the key keep their order.
    void Sort(RmKey::SortIdType key);
    int Compare(const RmFile* a, const RmFile* b) const override;
    void ClearSelections();
    // Numbers the files 1, 2, 3 ... in list order.
    void IndexFiles();

    RmFileList* GetMainFileList() const { return mainList_; }
    void SetMainFileList(RmFileList* list) { mainList_ = list; }
    VmGraph* GetGraph() const { return graph_; }
    RmKey::SortIdType GetSortId() const { return sortId_; }

    // The list holds the files open in a window; it is not stored itself.
    void Read(VmInput&, VmControl*) override {}
    void Write(VmOutput&, VmControl*) const override {}
    void Paint(VmPaint*) const override {}
    unsigned int ItemSize(VmFileVersion) const override { return 0; }

private:
    // Unlinks every file, deleting those nobody else holds.
    void ReleaseAll();

    RmFile* active_ = nullptr;
    VmGraph* graph_;
    RmKey::SortIdType sortId_ = RmKey::SortNone;
    RmFileList* mainList_ = nullptr;
    int counter_ = 0;
};
