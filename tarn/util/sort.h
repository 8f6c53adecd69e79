#pragma once

#include <string>
#include <vector>

#include "platform/cairn/flag.h"
#include "tarn/base/export.h"

class RmData;
class RmListPoint;

// One key of a sort text: what it compares and how.
struct TARN_API RmKey {
    static constexpr unsigned int FlagDescending = 0x1;
    static constexpr unsigned int FlagNumber = 0x2;   // compare as a number
    static constexpr unsigned int FlagText = 0x4;     // compare as plain text
    static constexpr unsigned int FlagAbsolute = 0x8; // by absolute value (always with FlagNumber)

    enum SortIdType : int {
        SortNone = 0,
        SortT1 = 1,
        SortT2 = 2,
        SortT3 = 3,
        SortT4 = 4,
        SortT5 = 5,
        SortT6 = 6,
        SortX = 7,
        SortY = 8,
        SortZ = 9,
        SortA = 10,
        SortB = 11,
        SortIndex = 12,
        SortAttribute = 13,
        // Keys of the file list.
        SortFileName = 14,
        SortExtension = 15,
        SortTypeName = 17,
        SortPointAmount = 18,
        SortLoaded = 19,
        SortHidden = 20,
        SortSelected = 21,
        SortMarked = 22,       // item flag 0x20000000
        SortOwnSett = 23,      // item flag 2
        SortElementColor = 24, // item flag 4
    };

    unsigned int flags = 0;
    SortIdType sortId = SortNone;
    std::string name;

    bool Descending() const { return (flags & FlagDescending) != 0; }
    // The option bits of CodeCompare for this key.
    unsigned int CompareOptions() const;
};

// A sort text as the user types it, parsed into keys in order of
// precedence.
//
// Long form (the text holds a ","): tokens separated by ",", each an optional run of
// the prefixes "-" (descending), "$" (as text), "#" (as number), "|" (absolute
// number), in that order and each at most once, then a name: "T1" to "T6", "X", "Y",
// "Z", "A", "B", "INDEX" or an attribute id. Spaces belong to the token.
// Short form (no ","): one character per key, "1" to "6", "X", "Y", "Z" or "I"
// (INDEX), any case, each optionally after a "-"; other characters make no key.
class TARN_API RmSort {
public:
    RmSort() = default;
    RmSort(const RmSort&) = default;
    RmSort& operator=(const RmSort&) = default;
    ~RmSort() = default;

    // Replaces all keys by those of the text; returns their number. A long
    // form token of prefixes only throws Exception "VA_ERROR_SORT" naming the
    // token; the keys of the tokens before it stay.
    int Set(const std::string& text);

    const std::vector<RmKey>& Keys() const { return keys_; }
    int Amount() const { return static_cast<int>(keys_.size()); }
    bool Empty() const { return keys_.empty(); }
    void Clear() { keys_.clear(); }

private:
    void SetLong(const std::string& text);
    void SetShort(const std::string& text);

    std::vector<RmKey> keys_;
};

// The callback with which files hand every data record and every point to an
// operation. FlagSkipOwn asks a file to skip its own record; other bits belong to
// the file classes that read them.
class TARN_API RmOperation : public tool::Flag<unsigned int, 0> {
public:
    static constexpr unsigned int FlagSkipOwn = 0x2;

    RmOperation() = default;
    RmOperation(const RmOperation&) = default;
    RmOperation& operator=(const RmOperation&) = default;
    virtual ~RmOperation() = default;

    virtual void DataOperation(RmData* data) = 0;
    virtual void PointOperation(RmListPoint* point) = 0;
};
