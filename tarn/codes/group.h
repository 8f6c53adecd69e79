#pragma once

#include <string>

#include "tarn/base/export.h"
#include "tarn/frame/list.h"

class VmInput;
namespace cairn {
class Path;
}

// A code group: the code that selects it, up to 20 member codes, and the line check
// (with its options and parameters) that applies to lines of that code. Groups come
// from the group file, one group a line:
//   NAME=MEMBER1,MEMBER2,...;T1;F4;Z8;D0.5;W2;H1.5
class TARN_API RmGroup : public VtLink<RmGroup> {
public:
    static constexpr int MaxMembers = 20;

    RmGroup() = default;
    // Reads one group line (see Read); an input without one gives an empty group.
    explicit RmGroup(VmInput& in);
    RmGroup(const RmGroup&) = default;
    RmGroup& operator=(const RmGroup&) = default;

    // Reads the next group line, skipping blank lines and comment lines (those whose
    // text before "=" is empty or begins with "!"). Returns false when the input
    // ended before a group line. A line that is neither (text without "=", an item
    // whose number does not read) throws "VA_ERROR_FILE_FORMAT" with its line number.
    bool Read(VmInput& in);

    int GetOperation() const { return operation_; }
    int GetFlags() const { return flags_; }
    int GetMemberCount() const { return memberCount_; }
    int GetHeightFlags() const { return heightFlags_; }
    const std::string& GetName() const { return name_; }
    // The member at 0 to GetMemberCount() - 1; an empty text for other indices.
    const std::string& GetMember(int index) const;
    // Sets the member at 0 to MaxMembers - 1 (other indices do nothing); the member
    // count grows to include it.
    void SetMember(int index, const std::string& code);
    // The member count, kept within 0 to MaxMembers; members beyond it read empty.
    void SetMemberCount(int count);
    double GetDValue() const { return dValue_; }
    double GetWValue() const { return wValue_; }
    double GetHValue() const { return hValue_; }

private:
    int operation_ = 0;
    int flags_ = 0;
    int memberCount_ = 0;
    int heightFlags_ = 0;
    std::string name_;
    std::string members_[MaxMembers];
    double dValue_ = 0.0;
    double wValue_ = 0.0;
    double hValue_ = 0.0;
};

// The groups of a group file, in file order. The list owns its groups.
class TARN_API RmGroupList : public VtList<RmGroup> {
public:
    RmGroupList() { Init(); }
    // Reads the group file when the path exists; stays empty otherwise.
    explicit RmGroupList(const cairn::Path& path);
    RmGroupList(const RmGroupList&) = delete;
    RmGroupList& operator=(const RmGroupList&) = delete;

    // Appends the groups of a group file text.
    void Read(VmInput& in);
    // Appends the group and takes ownership.
    RmGroup* Add(RmGroup* group) { return AddItem(group); }
    // The first group of that name; null when none or when the name is empty.
    RmGroup* FindGroup(const std::string& name) const;
};
