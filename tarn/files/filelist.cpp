/*
 * Keeps the open files in a linked list closed by a dummy file, which is why loops run from First,
 * or backwards from Last, until End. Add and Remove maintain the active file along with the links,
 * and every removal goes through RemoveItem, which unlinks the file and deletes it on request.
 * Lookups by Find see only loaded files, while FileExists sees all. Sort stores the key and
 * numbers the files before Compare is used, because Compare reads both. The main list is only
 * borrowed, and each use checks that it is not this same list, so that no file is taken twice.
 */
#include "tarn/files/filelist.h"

#include <algorithm>
#include <string>

#include "platform/fellbase/codecompare.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"

namespace {

// The file's own flag as a sort key: files without it go first.
int ByFlag(const RmFile* a, const RmFile* b, unsigned int flag) {
    // The bools count as 0 and 1, so the result is 1 when only a has the flag, -1 when only b has
    // it and 0 otherwise.
    return static_cast<int>(a->HasItemFlag(flag)) - static_cast<int>(b->HasItemFlag(flag));
}

// Comparing instead of subtracting avoids overflow and keeps the result within -1, 0 and 1.
int ByNumber(long long a, long long b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool Loaded(const RmFile* file) {
    return file->HasItemFlag(RmFileList::FlagLoaded);
}

} // namespace

RmFileList::RmFileList(VmGraph* graph) : graph_(graph) {
    Init(new RmDummyFile());
}

// The copy gets its own sentinel and continues the numbering: with a counter of 5, the first file
// added to the copy gets index 6.
RmFileList::RmFileList(const RmFileList& other)
    : VtSortElement<RmFile>(other), graph_(other.graph_), sortId_(other.sortId_),
      mainList_(other.mainList_), counter_(other.counter_) {
    Init(new RmDummyFile());
}

RmFileList::~RmFileList() {
    ReleaseAll();
}

void RmFileList::ReleaseAll() {
    if (!HasSentinel())
        return;
    // Cleared before the loop, so active_ never points to a file that has been deleted.
    active_ = nullptr;
    while (First() != End()) {
        RmFile* file = First();
        // A locked file is unlinked but not deleted; its holder has to dispose of it. Taking First
        // anew each round is needed because the previous one is gone.
        RemoveItem(file, !file->Locked());
    }
}

RmFile* RmFileList::Add(RmFile* file, bool replaceEmpty) {
    if (!file)
        return nullptr;
    if (file->GetParent())
        throw Exception(tarn::key::Error, "the file belongs to a file list already");
    const bool activate = !file->HasItemFlag(FlagNoActivate);
    // Only a file that is to become active may replace the empty one. Remove sets active_ to null
    // here, as no other file is left, and the new file takes over below.
    if (activate && replaceEmpty && count_ == 1 && First()->Empty() && !First()->Locked())
        Remove(First(), true);
    // Runs before the new file is linked, so this pass does not touch a selection flag that the
    // new file brings along.
    ClearSelections();
    AddItem(file);
    // The counter does not go down on removal, so an index is not handed out twice: after three
    // additions and one removal the next file gets 4.
    file->SetIndex(++counter_);
    if (activate)
        active_ = file;
    return file;
}

RmFile* RmFileList::Remove(RmFile* file, bool destroy) {
    if (!Contains(file))
        return nullptr;
    if (file->Locked())
        throw Exception(tarn::key::FileLocked, "the file is still in use");
    // The neighbour must be looked up while the file is still linked. With files A, B, C, removing
    // an active B activates A, removing an active A activates B, and removing the only file leaves
    // null.
    if (file == active_) {
        RmFile* next = file == First() ? file->GetNext() : file->GetPrev();
        active_ = next == End() ? nullptr : next;
    }
    return RemoveItem(file, destroy);
}

void RmFileList::Clear() {
    ReleaseAll();
    Invalidate();
}

bool RmFileList::SetActive(RmFile* file) {
    if (!Contains(file))
        return false;
    active_ = file;
    return true;
}

bool RmFileList::Contains(const RmFile* file) const {
    // The sentinel is ruled out explicitly, so it can be neither removed nor made active.
    return file && file != End() && file->GetParent() == this;
}

RmFile* RmFileList::Find(const cairn::Path& path) const {
    // Relative here means without any slash: "a.xy" matches "/x/a.xy" by name, whereas "x/a.xy" is
    // compared as a whole path.
    const bool relative = path.String().find('/') == std::string::npos;
    for (RmFile* file = First(); file != End(); file = file->GetNext()) {
        if (!Loaded(file))
            continue;
        if (relative ? file->GetPath().GetName() == path.String() : file->GetPath() == path)
            return file;
    }
    return nullptr;
}

RmFile* RmFileList::Find(unsigned char type, bool search, int n) const {
    // An active file that fits wins whatever n is, even without search.
    if (active_ && active_->GetType() == type && Loaded(active_))
        return active_;
    if (!search || n < 1)
        return nullptr;
    for (RmFile* file = Last(); file != End(); file = file->GetPrev())
        if (file->GetType() == type && Loaded(file) && --n == 0)
            return file;
    return nullptr;
}

RmMapFile* RmFileList::FindMap(bool search, int n) const {
    // The cast is unchecked and relies on every file with the vector type code being an RmMapFile;
    // a null result stays null.
    return static_cast<RmMapFile*>(Find(static_cast<unsigned char>(RmFile::TypeVector), search, n));
}

bool RmFileList::FileExists(int id) const {
    for (const RmFile* file = First(); file != End(); file = file->GetNext())
        if (file->GetFileId() == id)
            return true;
    return false;
}

bool RmFileList::FileExists(const cairn::Path& path) const {
    for (const RmFile* file = First(); file != End(); file = file->GetNext())
        if (file->GetPath() == path)
            return true;
    return false;
}

unsigned int RmFileList::Amount() const {
    unsigned int amount = 0;
    for (const RmFile* file = First(); file != End(); file = file->GetNext())
        amount += file->Amount();
    return amount;
}

// The section filter applies to the main list's files only. With 3 own files and a marked vector
// and a marked road file in the main list, WindowSection gives 4 and other kinds give 5.
unsigned int RmFileList::FileAmount(VmWindowType window, bool withMain) const {
    unsigned int amount = count_;
    if (!withMain || !mainList_ || mainList_ == this)
        return amount;
    for (const RmFile* file = mainList_->First(); file != mainList_->End();
         file = file->GetNext()) {
        if (!file->HasItemFlag(FlagMainFile))
            continue;
        if (window == WindowSection &&
            (file->GetType() == RmFile::TypeProfile || file->GetType() == RmFile::TypeRoad))
            continue;
        ++amount;
    }
    return amount;
}

int RmFileList::MaxField(int index, bool maximum) const {
    // Starting at 0 bounds the result: values 3 and 7 give a maximum of 7 but a minimum of 0.
    int value = 0;
    for (const RmFile* file = First(); file != End(); file = file->GetNext()) {
        const int field = file->MaxField(index, maximum);
        value = maximum ? std::max(value, field) : std::min(value, field);
    }
    return value;
}

bool RmFileList::Move(RmFile* file, RmFile* other) {
    if (!file || !other || file == other || !Contains(other))
        return false;
    // Checked before the contents move, since Remove would throw for a locked file only after
    // other had been emptied.
    if (other->Locked())
        throw Exception(tarn::key::FileLocked, "the file is still in use");
    if (!file->Move(other))
        return false;
    file->SetModified();
    Remove(other, true);
    return true;
}

void RmFileList::Access(RmAccess* access, bool markedOnly) {
    for (RmFile* file = First(); file != End(); file = file->GetNext())
        if (file->Used(false) && (!markedOnly || file->HasItemFlag(FlagMainFile)))
            file->Access(access);
    // The main list is called with markedOnly set, which ends the chain after one step, even if
    // two lists name each other as main list.
    if (!markedOnly && mainList_ && mainList_ != this)
        mainList_->Access(access, true);
}

tool::Box RmFileList::GetArea(VmGraph* graph) {
    // In this mode the hidden flag is not looked at, and without an active file the box is a
    // default one.
    if (graph && graph->HasFlag(VmGraph::FlagActiveFile))
        return active_ ? active_->GetArea(graph) : tool::Box();
    tool::Box area;
    for (RmFile* file = First(); file != End(); file = file->GetNext())
        if (!file->HasItemFlag(FlagHidden))
            area.Expand(file->GetArea(graph));
    if (mainList_ && mainList_ != this)
        for (RmFile* file = mainList_->First(); file != mainList_->End(); file = file->GetNext())
            if (file->HasItemFlag(FlagMainFile) && !file->HasItemFlag(FlagHidden))
                area.Expand(file->GetArea(graph));
    return area;
}

void RmFileList::FileOperation(RmFileOperation& operation) {
    for (RmFile* file = First(); file != End();) {
        // The operation may remove the file it is given, but not the one after it, which is
        // already held here.
        RmFile* next = file->GetNext();
        operation.Operate(*this, *file);
        file = next;
    }
}

void RmFileList::Sort(RmKey::SortIdType key) {
    int number = 0;
    // Overwrites the number of each file point with the present position, which Compare uses to
    // break ties.
    for (RmFile* file = First(); file != End(); file = file->GetNext())
        file->GetFilePoint().SetNumber(++number);
    sortId_ = key;
    SortImpl();
    // Toggled after sorting and whatever the key: an ascending sort by name followed by one by
    // index gives descending indexes.
    SetItemFlag(FlagDescending, !HasItemFlag(FlagDescending));
}

int RmFileList::Compare(const RmFile* a, const RmFile* b) const {
    int order = 0;
    switch (sortId_) {
    case RmKey::SortIndex:
        order = ByNumber(a->GetIndex(), b->GetIndex());
        break;
    case RmKey::SortFileName:
        order = CodeCompare(a->GetPath().GetName(), b->GetPath().GetName());
        break;
    case RmKey::SortExtension:
        order = CodeCompare(a->GetPath().GetExtension(), b->GetPath().GetExtension());
        if (order == 0)
            order = CodeCompare(a->GetPath().GetName(), b->GetPath().GetName());
        break;
    case RmKey::SortTypeName: {
        std::string nameA, nameB;
        a->GetTypeName(nameA, false);
        b->GetTypeName(nameB, false);
        // Compares the resource texts, not the type codes, so the order follows the names as
        // displayed.
        order = nameA.compare(nameB);
        order = order < 0 ? -1 : (order > 0 ? 1 : 0);
        if (order == 0)
            order = CodeCompare(a->GetPath().GetExtension(), b->GetPath().GetExtension());
        break;
    }
    case RmKey::SortPointAmount:
        order = ByNumber(a->PointAmount(), b->PointAmount());
        break;
    case RmKey::SortLoaded:
        order = ByFlag(a, b, FlagLoaded);
        break;
    case RmKey::SortHidden:
        order = ByFlag(a, b, FlagHidden);
        break;
    case RmKey::SortSelected:
        order = ByFlag(a, b, FlagSelected);
        break;
    case RmKey::SortMarked:
        order = ByFlag(a, b, 0x20000000);
        break;
    case RmKey::SortOwnSett:
        order = ByFlag(a, b, RmFile::FlagOwnSettings);
        break;
    case RmKey::SortElementColor:
        order = ByFlag(a, b, RmFile::FlagElementColor);
        break;
    // Keys without a case, such as SortNone, leave order at 0, so the files keep their present
    // sequence.
    default:
        break;
    }
    // Also reverses the secondary keys above, such as the name among equal extensions, but not the
    // position number used below.
    if (HasItemFlag(FlagDescending))
        order = -order;
    if (order != 0)
        return order;
    // Equal by the key: the order before sorting stands, in both directions.
    return ByNumber(a->GetFilePoint().GetNumber(), b->GetFilePoint().GetNumber());
}

void RmFileList::ClearSelections() {
    for (RmFile* file = First(); file != End(); file = file->GetNext())
        file->ClearItemFlag(FlagSelected);
}

// Closes gaps in the indexes but leaves counter_ alone: after three additions and one removal the
// files become 1 and 2, and the next one added gets 4.
void RmFileList::IndexFiles() {
    int index = 0;
    for (RmFile* file = First(); file != End(); file = file->GetNext())
        file->SetIndex(++index);
}
