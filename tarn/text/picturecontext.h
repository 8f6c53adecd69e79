#pragma once

#include <string>

#include "platform/cairn/angle.h"
#include "platform/fellbase/context.h"
#include "tarn/base/export.h"

class RmLine;
class RmMapFile;

// The drawing context that turns drawing calls into map elements of a target map
// file, so that a view is converted into plain map data by the code that paints it:
// lines go to the target's line list, symbols to its point list, texts to its text
// list. The target is not owned; the lines it builds belong to the target as soon
// as they are started. A copy starts without an open line of its own.
class TARN_API RmPictureContext : public RmContext {
public:
    RmPictureContext(RmMapFile* target, const VmGraph* graph, unsigned int options);
    RmPictureContext(const RmPictureContext& other);
    RmPictureContext& operator=(const RmPictureContext& other);
    // Ends the open line as EndLine does.
    ~RmPictureContext() override;

    RmMapFile* GetTarget() const { return target_; }
    RmLine* GetCurrentLine() const { return line_; }
    const tool::Angle& GetSymbolAngle() const { return symbolAngle_; }

    // A text point with the settings point's text size; size and colour index 0 keep
    // those of the text as built.
    void String(const VmCoord& at, const std::string& text, const std::string& code, double size,
                int colorIndex, unsigned int alignment, const tool::Angle& angle) override;
    // Nothing: labels reach the target through LabelToText.
    void StringOffset(const VmCoord& at, const VmCoord& offset, const std::string& text) override;
    // A text point moved by the settings point's offset for the alignment given
    // (millimetres on the drawing, in map units through the graph's scale).
    void Label(const VmCoord& at, const std::string& text, const std::string& code,
               unsigned int alignment, const tool::Angle& angle) override;
    void SymbolAnglePoint(const VmCoord& a, const VmCoord& b, const VmCoord& c) override;
    void SymbolAngleLine(const VmCoord& a, const VmCoord& b) override;
    void SymbolAngleArc(const VmCoord& centre, const VmCoord& point) override;
    // A point with the source's fields (a non-empty code replaces T3) and its symbol
    // name: the source's "_SYMBOL", or the code's symbol from the graph's display;
    // option 0x4 keeps the first half of a split symbol, 0x8 the second, both the
    // whole. A null source is refused (nothing is made).
    void Symbol(const VmCoord& at, const std::string& code, const VmPoint* source,
                int options) override;
    // Ends an open line and starts a new one (T3 = code) at the end of the target's
    // line list.
    void StartLine(const VmCoord& at, const std::string& code, int mode, int width) override;
    void ContinueLine(const VmCoord& at) override;
    // The points of the open line take its T1 to T3; a line without points is
    // removed from the target and deleted.
    void EndLine(int mode) override;

    // Split symbol halves of Symbol's options.
    static constexpr int OptionFirstHalf = 0x4;
    static constexpr int OptionSecondHalf = 0x8;

private:
    void EndPictureLine();
    // The angle of the view's positions, in the target's convention.
    void SetViewAngle(const tool::Angle& angle);

    RmMapFile* target_;
    RmLine* line_ = nullptr;
    tool::Angle symbolAngle_;
};
