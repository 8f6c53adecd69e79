/*
 * Turns feature codes into draw data through a code file that may be shared between displays.
 * GetCode picks the list and the fallbacks by kind, GetDraw then takes the point, line or area
 * part of the code found, and SetDraw also passes the code's sizes on to the display. Both
 * constructors put a code file in place, if need be an empty one, so the methods use codeFile_
 * without a null check.
 */
#include "tarn/display/display.h"

#include "platform/cairn/settings.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "tarn/base/constants.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/codelist.h"
#include "tarn/model/access.h"

namespace {

constexpr int ListT1 = tarn::field::T1;
constexpr int ListT5 = tarn::field::T5;

enum class Draw { Point, Line, Area };

// Must agree with the kinds of GetCode: 512 means line here and the T5 list there. Kinds not
// named, such as 1, 32 and 256, draw as points.
Draw DrawOfKind(int kind) {
    switch (kind) {
    case 2:
    case 16:
    case 512:
        return Draw::Line;
    case 64:
    case 128:
    case 1024:
        return Draw::Area;
    default:
        return Draw::Point;
    }
}

// A code file without the list counts as a code not found.
const RmCode* InList(const RmCodeList* list, const std::string& code) {
    return list ? list->FindCode(code, true) : nullptr;
}

// The code, then the text from its first ":" on, then the text after it.
template <class Find> const RmCode* WithSpaceFallbacks(const std::string& code, Find find) {
    if (const RmCode* found = find(code))
        return found;
    // Only the first colon splits: "A:B:14" is tried whole, then as ":B:14", then as "B:14". A
    // code without a colon gets the one try.
    const auto colon = code.find(':');
    if (colon == std::string::npos)
        return nullptr;
    if (const RmCode* found = find(code.substr(colon)))
        return found;
    return find(code.substr(colon + 1));
}

std::shared_ptr<RmCodeFile> LoadFromSettings(VmIniData* ini) {
    const VmIniData& data = ini ? *ini : VmIniData::This();
    const std::string name =
        cairn::Settings::GetString(RmDisplay::SettingsSection, RmDisplay::SettingsKey);
    // With no name set, the empty path is passed on directly instead of asking for a user file
    // without a name.
    return std::make_shared<RmCodeFile>(name.empty() ? cairn::Path() : data.GetUserFile(name));
}

} // namespace

RmDisplay::RmDisplay(VmIniData* ini) : codeFile_(LoadFromSettings(ini)) {}

RmDisplay::RmDisplay(std::shared_ptr<RmCodeFile> codeFile)
    : codeFile_(codeFile ? std::move(codeFile) : std::make_shared<RmCodeFile>()) {}

RmDisplay::~RmDisplay() = default;

std::uint32_t RmDisplay::GetColor(int index) const {
    return codeFile_->GetColor(index).GetArgb();
}

const VmFont* RmDisplay::GetFont(const std::string& name) const {
    return codeFile_->GetFont(name);
}

const VmSymbol* RmDisplay::GetSymbol(const std::string& name) const {
    return codeFile_->GetSymbol(name);
}

const RmCode* RmDisplay::GetCode(const std::string& code, int kind) const {
    const RmCodeFile& file = *codeFile_;
    switch (kind) {
    case 1:
    case 2:
    case 32:
        return file.FindCode(RmCodeFile::FeatureList, code);
    // Among the kinds that use the feature list, only the area kind falls back to the parts around
    // the colon.
    case 64:
        return WithSpaceFallbacks(code, [&](const std::string& text) {
            return file.FindCode(RmCodeFile::FeatureList, text);
        });
    case 256:
    case 512:
    case 1024:
        return InList(file.GetCodeList(ListT5), code);
    // Kinds 16 and 128 come here too, together with unknown kinds, so an unexpected value still
    // searches the T1 list.
    default:
        return WithSpaceFallbacks(
            code, [&](const std::string& text) { return InList(file.GetCodeList(ListT1), text); });
    }
}

const RmDrawData* RmDisplay::GetDraw(const std::string& code, int kind) const {
    const RmCode* found = GetCode(code, kind);
    if (!found)
        return nullptr;
    switch (DrawOfKind(kind)) {
    case Draw::Line:
        return &found->GetLineDrawData();
    case Draw::Area:
        return &found->GetAreaDrawData();
    default:
        return &found->GetPointDrawData();
    }
}

const RmDrawData* RmDisplay::SetDraw(const std::string& code, int kind) {
    const RmDrawData* draw = GetDraw(code, kind);
    if (draw) {
        // GetDraw hands out the draw data but not its code, so the code is looked up again. It
        // cannot be null here, because GetDraw with the same arguments has just found it.
        const RmCode* found = GetCode(code, kind);
        SetPointSize(found->GetPointSizeAttr(), found->GetPointSizeFactor());
        SetLineWidth(found->GetLineWidthAttr(), found->GetLineWidthFactor());
    }
    return draw;
}

std::string RmDisplay::GetSymbolName(const std::string& code) const {
    const RmDrawData* draw = GetDraw(code, 1);
    return draw ? draw->GetName() : std::string();
}

// The access visitor reaches the code file through the graph's display.
RmCodeFile* RmAccess::CodeFile() {
    // Null without a graph, and also when the graph's display is of another class, so callers have
    // to expect null.
    auto* display = graph_ ? dynamic_cast<RmDisplay*>(graph_->GetDisplay()) : nullptr;
    return display ? &display->GetCodeFile() : nullptr;
}

const RmCodeFile* RmAccess::CodeFile() const {
    const auto* display = graph_ ? dynamic_cast<const RmDisplay*>(graph_->GetDisplay()) : nullptr;
    return display ? &display->GetCodeFile() : nullptr;
}
