/*
 * Builds map elements out of drawing calls and adds them to the lists of target_. String, Label
 * and Symbol each make one finished point, while a line grows from StartLine over ContinueLine to
 * EndLine, with line_ pointing to the open one. Symbol uses the angle kept in symbolAngle_, so the
 * matching SymbolAngle call has to come before it. Starting another line, assigning to the context
 * or destroying it ends the open line too.
 */
#include "tarn/text/picturecontext.h"

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Turns a map position into the rotated view of the graph; without a graph the position is used
// unchanged.
VmCoord View(const VmGraph* graph, const VmCoord& map) {
    return graph ? graph->RotCoord(map) : map;
}

} // namespace

RmPictureContext::RmPictureContext(RmMapFile* target, const VmGraph* graph, unsigned int options)
    : RmContext(graph, options), target_(target) {}

// line_ is left null on purpose: if both contexts held the same open line, both would end it, and
// one could remove a line the other still uses.
RmPictureContext::RmPictureContext(const RmPictureContext& other)
    : RmContext(other), target_(other.target_), symbolAngle_(other.symbolAngle_) {}

RmPictureContext& RmPictureContext::operator=(const RmPictureContext& other) {
    if (this != &other) {
        // Must come before target_ changes, because ending a line without points removes it from
        // the list of the target it was started in.
        EndPictureLine();
        RmContext::operator=(other);
        target_ = other.target_;
        symbolAngle_ = other.symbolAngle_;
    }
    return *this;
}

RmPictureContext::~RmPictureContext() {
    EndPictureLine();
}

void RmPictureContext::String(const VmCoord& at, const std::string& text, const std::string& code,
                              double size, int colorIndex, unsigned int alignment,
                              const tool::Angle& angle) {
    if (!target_)
        return;
    const VmSettPoint* settings = GetGraph() ? GetGraph()->GetSettPoint() : nullptr;
    // The point itself gets angle and alignment zero. The values of the call go into the draw data
    // of its text attribute below, if it has one.
    auto* point = RmPoint::Create(
        at, text, settings ? settings->textSize : VmDrawData::Default().GetFirstSize(),
        tool::Angle(), 0);
    point->SetString(tarn::field::T3, code);
    if (RmAttrib* attribute = point->TextAttribute()) {
        VmDrawData* draw = attribute->UseDrawData();
        draw->SetAngle(angle);
        draw->SetAlign(alignment);
        if (size != 0)
            draw->SetFirstSize(size);
        if (colorIndex != 0)
            draw->SetColorIndex(colorIndex);
    }
    target_->GetTexts()->Add(point);
}

void RmPictureContext::StringOffset(const VmCoord&, const VmCoord&, const std::string&) {}

void RmPictureContext::Label(const VmCoord& at, const std::string& text, const std::string& code,
                             unsigned int alignment, const tool::Angle& angle) {
    if (!target_)
        return;
    const VmGraph* graph = GetGraph();
    const VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    // Keeps the caller's alignment, 0 included, for the offset below, while the point itself takes
    // the alignment of the settings in place of 0.
    const int given = static_cast<int>(alignment);
    if (alignment == 0 && settings)
        alignment = static_cast<unsigned int>(settings->alignment);
    auto* point = RmPoint::Create(
        at, text, settings ? settings->textSize : VmDrawData::Default().GetFirstSize(), angle,
        alignment);
    if (settings) {
        // The graph cannot be null here, because settings came from it. The offset moves the text
        // along X alone.
        const double offset = settings->GetAlignedOffset(given) * graph->MmToReal();
        point->Set(point->X() + offset, point->Y());
    }
    point->SetString(tarn::field::T3, code);
    target_->GetTexts()->Add(point);
}

void RmPictureContext::SetViewAngle(const tool::Angle& angle) {
    const VmGraph* graph = GetGraph();
    const bool section = graph && graph->GetViewKind() == VmGraph::ViewSection;
    // In sections and in coordinate system 0 the angle is taken from the other axis and runs the
    // other way: 0 becomes a quarter turn, and a quarter turn becomes 0. Other cases keep the
    // angle of the view.
    symbolAngle_ = section || GetXySystem() == 0 ? tool::Angle(kHalfPi - angle.Get()) : angle;
}

void RmPictureContext::SymbolAnglePoint(const VmCoord& a, const VmCoord& b, const VmCoord& c) {
    const VmGraph* graph = GetGraph();
    // SymbolAngle is a member of the graph, so a default graph does the calculation when the
    // context has none.
    const VmGraph plain;
    const VmGraph& used = graph ? *graph : plain;
    SetViewAngle(used.SymbolAngle(View(graph, a), View(graph, b), View(graph, c)));
}

void RmPictureContext::SymbolAngleLine(const VmCoord& a, const VmCoord& b) {
    const VmGraph* graph = GetGraph();
    const VmGraph plain;
    const VmGraph& used = graph ? *graph : plain;
    SetViewAngle(used.SymbolAngle(View(graph, a), View(graph, b)));
}

void RmPictureContext::SymbolAngleArc(const VmCoord& centre, const VmCoord& point) {
    // An arc has no second point to aim at, so a helper point is moved away from the given one by
    // 10, with the sign taken from the sense of the arc. The angle is then that of the line
    // between the two.
    VmCoord aside = point;
    aside.Move(centre, point, 0, centre.ArcSense() ? -10.0 : 10.0, 3);
    SymbolAngleLine(point, aside);
}

void RmPictureContext::Symbol(const VmCoord& at, const std::string& code, const VmPoint* source,
                              int options) {
    if (!target_ || !source)
        return;
    auto* point = RmPoint::Create(at, RmListPoint::TypeListPoint);
    // The fields are copied before the code is set, so that a given code replaces the source's T3
    // and the symbol lookup below uses it.
    for (int i = 0; i < RmData::FieldCount; ++i)
        point->SetString(i, source->GetData(i));
    if (!code.empty())
        point->SetString(tarn::field::T3, code);

    std::string name = source->GetData(std::string_view("_SYMBOL"));
    const int halves = OptionFirstHalf | OptionSecondHalf;
    // With both halves asked for, the name stays exactly as the source has it, and an empty one is
    // not looked up in the display.
    if ((options & halves) != halves) {
        if (name.empty()) {
            const VmDisplay* display = GetGraph() ? GetGraph()->GetDisplay() : nullptr;
            if (display)
                name = display->GetSymbolName(point->GetString(tarn::field::T3));
        } else {
            // A colon separates the two halves: "A:B" gives "A" for the first and "B" for the
            // second. A name without a colon is marked by a hyphen instead, so "A" becomes "A-" or
            // "-A". With neither option the name is unchanged.
            const std::size_t colon = name.find(':');
            if (colon != std::string::npos) {
                if (options & OptionFirstHalf)
                    name.erase(colon);
                else if (options & OptionSecondHalf)
                    name.erase(0, colon + 1);
            } else if (options & OptionFirstHalf) {
                name += "-";
            } else if (options & OptionSecondHalf) {
                name = std::string(1, '-') + name;
            }
        }
    }
    if (!name.empty())
        point->SetString("_SYMBOL", name);
    point->UseDrawData(nullptr)->SetAngle(symbolAngle_);
    target_->GetPoints()->Add(point);
}

void RmPictureContext::StartLine(const VmCoord& at, const std::string& code, int, int) {
    EndPictureLine();
    if (!target_)
        return;
    RmData record;
    record.SetString(tarn::field::T3, code);
    line_ = target_->GetLines()->Add(RmLine::Create(record));
    ContinueLine(at);
}

void RmPictureContext::ContinueLine(const VmCoord& at) {
    // Points that arrive while no line is open, for example because there is no target, are
    // dropped.
    if (!line_)
        return;
    line_->Add(RmPoint::Create(at, RmListPoint::TypeLinePoint));
}

void RmPictureContext::EndLine(int) {
    EndPictureLine();
}

void RmPictureContext::EndPictureLine() {
    if (!line_)
        return;
    RmLine* line = line_;
    // Cleared first, so that a second call, such as the one from the destructor after EndLine,
    // finds nothing to do.
    line_ = nullptr;
    if (line->First() != line->End()) {
        RmData record(*line->End());
        line->SetFields(record, RmLine::MaskLineFields, 0);
    } else {
        // target_ is still the map file the line was started in, since assignment ends the line
        // before it switches targets.
        target_->GetLines()->Remove(line, true);
    }
}
