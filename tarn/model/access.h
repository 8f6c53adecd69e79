#pragma once

#include "platform/cairn/flag.h"
#include "tarn/base/export.h"

class RmCodeFile;
class RmListPoint;
class VmFile;
class VmGraph;
class VmPaint;

// The visitor through which the host walks the points of files and lists. Every
// Access operation of the library hands its points to Visit; the object carries the
// graph, the painter and the option flags of the host's tool. It owns nothing: the
// graph, the painter and the remembered points belong to the host and its files.
class TARN_API RmAccess : public tool::Flag<unsigned int, 0> {
public:
    static constexpr unsigned int FlagNearestXYZ = 0x1;
    static constexpr unsigned int FlagSamePoints = 0x2;
    static constexpr unsigned int FlagAutoInfo = 0x4;
    static constexpr unsigned int FlagAutoChange = 0x8;
    static constexpr unsigned int FlagDisablePoint = 0x10;
    static constexpr unsigned int FlagPaintCreated = 0x10000;
    static constexpr unsigned int FlagDiagonal = 0x20000;
    static constexpr unsigned int FlagNoPaint = 0x40000;

    // Flag word FlagAutoChange, nothing remembered, no painter.
    explicit RmAccess(VmGraph* graph);
    RmAccess(const RmAccess&) = default;
    RmAccess& operator=(const RmAccess&) = default;
    virtual ~RmAccess() = default;

    // Receives each point an Access operation hands over; the operations do not
    // look at the result.
    virtual bool Visit(RmListPoint* point) = 0;

    VmGraph* GetGraph() const { return graph_; }
    void SetGraph(VmGraph* graph) { graph_ = graph; }
    VmPaint* GetPaint() const { return paint_; }
    void SetPaint(VmPaint* paint) { paint_ = paint; }
    // The code file of the graph's display.
    RmCodeFile* CodeFile();
    const RmCodeFile* CodeFile() const;

    // Points remembered by the host's Visit; valid while their files are open.
    RmListPoint* GetFirstPoint() const { return first_; }
    void SetFirstPoint(RmListPoint* point) { first_ = point; }
    RmListPoint* GetSecondPoint() const { return second_; }
    void SetSecondPoint(RmListPoint* point) { second_ = point; }
    int GetValue() const { return value_; }
    void SetValue(int value) { value_ = value; }

    // Forgets both remembered points.
    void Clear() { first_ = second_ = nullptr; }
    // Forgets each remembered point that belongs to the file; called before the file
    // is closed.
    void CheckRemove(VmFile* file);

private:
    VmGraph* graph_;
    RmListPoint* first_ = nullptr;
    RmListPoint* second_ = nullptr;
    int value_ = 0;
    VmPaint* paint_ = nullptr;
};
