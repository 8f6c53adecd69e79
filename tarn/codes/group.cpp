/*
 * Turns the text of a group file into a list of RmGroup objects. The list constructor wraps the
 * opened file in a VmInput, and the list's Read pulls groups from it until the input ends. Each
 * group parses its own line in three stages: the name before "=", the members up to the first ";",
 * then the lettered items.
 */
#include "tarn/codes/group.h"

#include <fstream>
#include <memory>

#include "platform/cairn/path.h"
#include "platform/fellbase/stream.h"
#include "tarn/codes/internal/scan.h"

namespace {

int ItemInt(VmInput& in, int line, char key, std::string_view value) {
    auto number = RmScan::Int(value, -2147483647 - 1LL, 2147483647);
    // FailLine throws, so the number holds a value below, and the bounds given to the scan make
    // the narrowing to int lossless.
    if (!number)
        in.FailLine(std::string("group item ") + key + " is not a number", line);
    return static_cast<int>(*number);
}

double ItemReal(VmInput& in, int line, char key, std::string_view value) {
    auto number = RmScan::Real(value, 1e300);
    if (!number)
        in.FailLine(std::string("group item ") + key + " is not a number", line);
    return *number;
}

} // namespace

RmGroup::RmGroup(VmInput& in) {
    Read(in);
}

const std::string& RmGroup::GetMember(int index) const {
    static const std::string empty;
    return index >= 0 && index < memberCount_ ? members_[index] : empty;
}

void RmGroup::SetMember(int index, const std::string& code) {
    if (index < 0 || index >= MaxMembers)
        return;
    members_[index] = code;
    if (memberCount_ <= index)
        memberCount_ = index + 1;
}

void RmGroup::SetMemberCount(int count) {
    const int kept = count < 0 ? 0 : (count > MaxMembers ? MaxMembers : count);
    // Lowering the count leaves the old texts in their slots, so raising it must clear them: going
    // from 5 to 2 and then to 4 empties slots 2 and 3.
    for (int i = memberCount_; i < kept; ++i)
        members_[i].clear();
    memberCount_ = kept;
}

// The group is reset first, so a false return leaves it empty; a bad item throws with the name and
// members already set.
bool RmGroup::Read(VmInput& in) {
    *this = RmGroup();
    std::string text;
    std::string_view name;
    std::size_t equal = 0;
    int line = 0;
    for (;;) {
        line = in.LineNumber();
        if (!in.GetBuffer(text))
            return false;
        equal = text.find('=');
        // Without "=" the whole line becomes the name, which lets blank and "!" lines be skipped
        // before the check for a missing "=".
        name = RmScan::Trim(std::string_view(text).substr(0, equal));
        if (name.empty() || name.front() == '!')
            continue;
        if (equal == std::string::npos)
            in.FailLine("group line without \"=\"", line);
        break;
    }
    name_ = std::string(name);

    std::string_view rest = std::string_view(text).substr(equal + 1);
    std::size_t position = 0;
    std::string_view list = RmScan::Token(rest, position, ";");
    std::size_t at = 0;
    // An empty member ends the list: "A,,B" gives only A. Members past MaxMembers are dropped
    // without an error.
    while (memberCount_ < MaxMembers && at <= list.size()) {
        std::string_view member = RmScan::Trim(RmScan::Token(list, at, ","));
        if (member.empty())
            break;
        members_[memberCount_++] = std::string(member);
        ++at;
    }

    while (position < rest.size()) {
        ++position; // the ";"
        std::string_view item = RmScan::Trim(RmScan::Token(rest, position, ";"));
        if (item.empty())
            continue;
        std::string_view value = item.substr(1);
        switch (item.front()) {
        case 'T':
            operation_ = ItemInt(in, line, 'T', value);
            break;
        case 'F':
            flags_ = ItemInt(in, line, 'F', value);
            break;
        case 'Z':
            heightFlags_ = ItemInt(in, line, 'Z', value);
            break;
        case 'D':
            dValue_ = ItemReal(in, line, 'D', value);
            break;
        case 'W':
            wValue_ = ItemReal(in, line, 'W', value);
            break;
        case 'H':
            hValue_ = ItemReal(in, line, 'H', value);
            break;
        // Items with other letters are ignored, their values unread.
        default:
            break;
        }
    }
    return true;
}

RmGroupList::RmGroupList(const cairn::Path& path) {
    Init();
    if (!path.Exists())
        return;
    std::ifstream file(path.String(), std::ios::binary);
    if (!file)
        return;
    VmInput in(file);
    Read(in);
}

void RmGroupList::Read(VmInput& in) {
    for (;;) {
        // The unique_ptr frees the group if Read throws or finds no further line; only a complete
        // group passes to the list.
        auto group = std::make_unique<RmGroup>();
        if (!group->Read(in))
            break;
        Add(group.release());
    }
}

RmGroup* RmGroupList::FindGroup(const std::string& name) const {
    if (name.empty())
        return nullptr;
    for (RmGroup* group = First(); group != End(); group = group->GetNext())
        if (group->GetName() == name)
            return group;
    return nullptr;
}
