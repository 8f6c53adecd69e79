#pragma once

#include <cstdint>
#include <string>

#include "platform/cairn/box.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"

class VmControl;
class VmElement;
class VmFile;
class VmGraph;
class VmPaint;
namespace cairn {
class Transformation;
}

// A 32-bit item flag word.
class TARN_API VmItem {
public:
    static constexpr unsigned int FlagSelected = 0x10000000;
    static constexpr unsigned int FlagHidden = 0x1000; // on a line point: the gap flag
    static constexpr unsigned int FlagCentre = 0x8000; // centre of an arc between its neighbours
    static constexpr unsigned int FlagSentinel = 0x9000;

    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }
    bool HasItemFlag(unsigned int flag) const { return (flags_ & flag) != 0; }
    void SetItemFlag(unsigned int flag) { flags_ |= flag; }
    void SetItemFlag(unsigned int flag, bool on) { on ? SetItemFlag(flag) : ClearItemFlag(flag); }
    void ClearItemFlag(unsigned int flag) { flags_ &= ~flag; }
    void ToggleItemFlag(unsigned int flag) { flags_ ^= flag; }
    bool IsSelected() const { return HasItemFlag(FlagSelected); }

protected:
    unsigned int flags_ = 0;
};

// An item of the element tree: a 16-bit element type code, a 16-bit reference
// count (not 0 = locked, the item may not be removed) and the parent element,
// which does not own-by-pointer but owns the item through its list.
class TARN_API VmListItem : public VmItem {
public:
    explicit VmListItem(VmElement* parent = nullptr, int type = 0)
        : type_(static_cast<std::uint16_t>(type)), parent_(parent) {}
    // A copy has the flags and type of its source, no parent and no references.
    VmListItem(const VmListItem& other) : VmItem(other), type_(other.type_) {}
    VmListItem& operator=(const VmListItem& other) {
        VmItem::operator=(other);
        type_ = other.type_;
        return *this;
    }

    int GetType() const { return type_; }
    void SetType(int type) { type_ = static_cast<std::uint16_t>(type); }

    unsigned int GetRefCount() const { return refCount_; }
    void IncRefCount() { ++refCount_; }
    void DecRefCount() {
        if (refCount_ > 0)
            --refCount_;
    }
    bool Locked() const { return refCount_ != 0; }

    VmElement* GetParent() const { return parent_; }
    void SetParent(VmElement* parent) { parent_ = parent; }
    // The file that this item belongs to, walking up the parents; null when none.
    VmFile* GetParentFile() const;
    // Marks the parent file (or this item, when it is a file) modified.
    void Modify();

private:
    std::uint16_t type_ = 0;
    std::uint16_t refCount_ = 0;
    VmElement* parent_ = nullptr;
};

// An element of the tree with the virtual element operations. It caches its record
// size (for one version at a time) and its extent; Invalidate drops both.
class TARN_API VmElement : public VmListItem {
public:
    explicit VmElement(VmElement* parent = nullptr, int type = 0) : VmListItem(parent, type) {}
    VmElement(const VmElement& other) : VmListItem(other) {}
    VmElement& operator=(const VmElement& other) {
        VmListItem::operator=(other);
        Invalidate();
        return *this;
    }
    virtual ~VmElement() = default;

    // Extent of the element; the graph, when given, may ask for a view extent.
    virtual tool::Box GetArea(VmGraph* graph);
    virtual void Read(VmInput& in, VmControl* control);
    virtual void Write(VmOutput& out, VmControl* control) const;
    virtual void Paint(VmPaint* paint) const;
    virtual unsigned int ItemSize(VmFileVersion version) const;
    virtual bool ShouldDraw(VmGraph* graph) const;
    virtual void Transform(cairn::Transformation* transformation);
    virtual void SetString(int index, const std::string& value);
    virtual std::string GetString(int index) const;
    virtual std::string GetString(const std::string& name) const;

    virtual VmFile* AsFile() { return nullptr; }

    // Drops the cached record size and extent of this element and of its parents.
    virtual void Invalidate();
    // Grows the box by the element's extent.
    void Expand(tool::Box& box) { box.Expand(GetArea(nullptr)); }

protected:
    // The record size cache is keyed by the version it was computed for, so a size
    // of one version is never handed to a record of another.
    unsigned int CachedSize(VmFileVersion version) const {
        return sizeVersion_ == version ? cachedSize_ : 0;
    }
    unsigned int CacheSize(VmFileVersion version, unsigned int size) const {
        sizeVersion_ = version;
        cachedSize_ = size;
        return size;
    }
    void ClearSizeCache() const { sizeVersion_ = 0, cachedSize_ = 0; }

    // The cached extent; valid until Invalidate.
    const tool::Box* CachedArea() const { return areaValid_ ? &area_ : nullptr; }
    const tool::Box& CacheArea(const tool::Box& box) const {
        area_ = box;
        areaValid_ = true;
        return area_;
    }

private:
    mutable unsigned int cachedSize_ = 0;
    mutable VmFileVersion sizeVersion_ = 0;
    mutable tool::Box area_;
    mutable bool areaValid_ = false;
};

// The list side of a list: the item count and the virtual list operations.
class TARN_API VmList {
public:
    VmList() = default;
    VmList(const VmList&) {}
    VmList& operator=(const VmList&) = delete;
    virtual ~VmList() = default;

    virtual unsigned int Amount() const { return count_; }
    virtual void Clear() = 0;
    // Removes the selected items; returns how many.
    virtual unsigned int ClearSelected() { return 0; }

protected:
    unsigned int count_ = 0;
};

// A list that is an element of the tree: it can be read, written and painted.
// Its record starts with the list header (the list's type code; in version 18 also
// the flag byte and the record size) and ends with the element end.
class TARN_API VmListElement : public VmElement, public VmList {
public:
    explicit VmListElement(VmElement* parent = nullptr, int type = 0) : VmElement(parent, type) {}
    VmListElement(const VmListElement& other) : VmElement(other), VmList(other) {}
    VmListElement& operator=(const VmListElement&) = delete;

    // Size of the list header in a version: 6 bytes in 18 (and 13), 4 later.
    static unsigned int ListHeaderSize(VmFileVersion version) {
        return version <= VmVersion18 ? 6u : 4u;
    }
    // Writes the header; in version 18 it carries ItemSize (18).
    void WriteListHeader(VmOutput& out) const;
    // Reads the header and checks its type code; the stream then stands at the
    // first item.
    void ReadListHeader(VmInput& in);
};
