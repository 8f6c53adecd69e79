#pragma once

#include <string>

#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"
#include "tarn/frame/list.h"
#include "tarn/util/sort.h"

class RmLineList;
class RmListPoint;
class RmPointList;
class VmControl;
class VmPaint;

// A record that points at an existing point, so that points of point lists and
// lines can be ordered or inspected without moving them. It does not own its point.
// The flags are the caller's; the library stores them unchanged.
class TARN_API RmNode : public VtLink<RmNode> {
public:
    static constexpr unsigned int FlagLinePoint = 1;
    static constexpr unsigned int FlagLineFirst = 2;
    static constexpr unsigned int FlagLineLast = 4;
    static constexpr unsigned int FlagLineEnd = 6;
    static constexpr unsigned int FlagLinePrev = 16;
    static constexpr unsigned int FlagLineNext = 32;

    RmNode() = default;
    RmNode(RmListPoint* at, unsigned int nodeFlags) : flags(nodeFlags), point(at) {}

    // Symbol 12 at the point.
    void Paint(VmPaint* paint) const;

    unsigned int flags = 0;
    RmListPoint* point = nullptr;
};

// A transient, sortable list of nodes. It owns its nodes but not their points. A
// numbered list gives every point that gets a node the next running number (1, 2,
// 3 ...) in its coordinate number field, which the sort falls back on. It is never
// read or written.
class TARN_API RmNodeList : public VtSortElement<RmNode> {
public:
    explicit RmNodeList(bool numbered = false);
    // Numbered, with the points of the point list and then those of the lines; the
    // lines give only one end each (LoadLines with FirstEnds) exactly when no point
    // list is given. Defined with the lines.
    RmNodeList(const RmPointList* points, const RmLineList* lines);
    // The nodes are copied; they point at the same points.
    RmNodeList(const RmNodeList& other);
    RmNodeList& operator=(const RmNodeList&) = delete;
    ~RmNodeList() override = default;

    // One node per point, flags 0, in list order.
    void LoadPoints(const RmPointList* points);
    // With FirstEnds one node per line for the end with the smaller X (the first
    // point when the last lies farther in X, else the last); otherwise every point
    // of every line. Lines without points give nothing. Defined with the lines.
    static constexpr int FirstEnds = 1;
    void LoadLines(const RmLineList* lines, unsigned int options);
    // Takes the node over.
    RmNode* Add(RmNode* node);
    RmNode* Add(RmListPoint* point, unsigned int flags);
    // Deletes the node; null means the last one. Throws "VA_ERROR_EMPTY_LIST" on an
    // empty list.
    void Remove(RmNode* node);
    void Sort(const std::string& key);
    int Compare(const RmNode* a, const RmNode* b) const override;
    const RmSort& GetSort() const { return sort_; }
    bool Numbered() const { return numbered_; }

    void Paint(VmPaint* paint) const override;
    void Read(VmInput&, VmControl*) override {}
    void Write(VmOutput&, VmControl*) const override {}
    unsigned int ItemSize(VmFileVersion) const override { return 0; }

private:
    bool numbered_ = false;
    RmSort sort_;
    int counter_ = 0;
};
