#pragma once

#include <set>

class RmCode;
class RmCodeList;

// Sorted insertion of many codes into a list, as RmCodeList::Add files them, through
// an ordered index of the list: each code costs a logarithmic search instead of a
// walk from the end of the list. The list must not change otherwise while the
// inserter is in use.
class RmCodeInserter {
public:
    explicit RmCodeInserter(RmCodeList& list);
    // As RmCodeList::Add: the code, or null when one of the same text is there.
    RmCode* Add(RmCode* code);

private:
    struct Less {
        bool operator()(const RmCode* a, const RmCode* b) const;
    };

    RmCodeList& list_;
    std::multiset<const RmCode*, Less> index_;
    // A list that is not in order (a code renamed after it was added) gets plain
    // RmCodeList::Add, which the index could not reproduce.
    bool sorted_ = true;
};
