/*
 * Builds, copies and completes a feature code and binds it to its symbols. The attribute chain may
 * lack inherited definitions until FirstAttrib, on which FindCode and FindName rest, calls Expand
 * to copy them in. UpdateSymbolPointers turns the names in the draw data into plain pointers into
 * a symbol list, so it has to run again after a name or the list changes.
 */
#include "tarn/codes/code.h"

#include <string_view>
#include <unordered_set>

#include "platform/fellbase/symbol.h"
#include "tarn/codes/internal/inheritance.h"
#include "tarn/model/attrib.h"

RmDrawData::RmDrawData() {
    SetColorIndex(0);
    SetFirstSize(0.0);
    SetSecondSize(0.0);
    SetThirdSize(0.0);
}

RmCode::RmCode()
    : pointDraw_(std::make_unique<RmDrawData>()), lineDraw_(std::make_unique<RmDrawData>()),
      areaDraw_(std::make_unique<RmDrawData>()) {}

RmCode::RmCode(const RmCode& other)
    : tool::Flag<unsigned int, 0>(other), VtLink<RmCode>(other), code_(other.code_),
      pointSizeAttr_(other.pointSizeAttr_), lineWidthAttr_(other.lineWidthAttr_),
      pointSizeFactor_(other.pointSizeFactor_), lineWidthFactor_(other.lineWidthFactor_),
      pointDraw_(std::make_unique<RmDrawData>(*other.pointDraw_)),
      lineDraw_(std::make_unique<RmDrawData>(*other.lineDraw_)),
      areaDraw_(std::make_unique<RmDrawData>(*other.areaDraw_)), name_(other.name_),
      areaName_(other.areaName_) {
    if (other.splitSymbol1_)
        splitSymbol1_ = std::make_unique<VmSymbol>(*other.splitSymbol1_);
    if (other.splitSymbol2_)
        splitSymbol2_ = std::make_unique<VmSymbol>(*other.splitSymbol2_);
    // The split symbols are the copy's own: repoint every draw data that used the
    // source's.
    for (RmDrawData* draw : {pointDraw_.get(), lineDraw_.get(), areaDraw_.get()}) {
        if (draw->GetSymbol() && draw->GetSymbol() == other.splitSymbol1_.get())
            draw->SetSymbol(splitSymbol1_.get());
        if (draw->GetSecondSymbol() && draw->GetSecondSymbol() == other.splitSymbol2_.get())
            draw->SetSecondSymbol(splitSymbol2_.get());
    }
    // Walks the raw chain, not FirstAttrib(), which would complete the source's chain just to copy
    // it.
    for (const RmAttribData* d = other.attribs_.First(); d; d = d->next)
        Append(new RmAttribData(*d));
    // What is not yet copied stays shared: the copy inherits the same definitions.
    if (other.inherited_)
        inherited_ = std::make_unique<RmInheritance>(*other.inherited_);
}

RmCode::RmCode(VmInput& in) : RmCode() {
    Read(in);
}

RmCode::~RmCode() {
    RmCode::Clear();
}

void RmCode::Clear() {
    attribs_.Clear();
    inherited_.reset();
}

void RmCode::Expand() const {
    // Moving the pointer out first leaves inherited_ null, so a further call returns at once and
    // nothing is copied in twice.
    std::unique_ptr<RmInheritance> inherited = std::move(inherited_);
    if (!inherited)
        return;
    // A default block gives the definitions whose ids the chain lacks so far; the
    // listed ones were chosen that way when the macros were resolved.
    std::unordered_set<std::string_view> ids;
    // The set holds views of the id strings, so no definition may be freed or get another id while
    // it is in use.
    for (const RmAttribData* d = attribs_.First(); d; d = d->next)
        ids.insert(d->id);
    // The first definition of an id wins: when the code itself defines "W" and a block does too,
    // insert reports false and the block's is left out.
    auto take = [&](const RmAttribData* d) {
        if (ids.insert(d->id).second)
            Append(new RmAttribData(*d));
    };
    for (const auto* block : inherited->before)
        for (const RmAttribData* d : block->definitions)
            take(d);
    for (const RmAttribData* d : inherited->listed)
        take(d);
    for (const auto* block : inherited->after)
        for (const RmAttribData* d : block->definitions)
            take(d);
}

std::string RmCode::GetNameString() const {
    return areaName_.empty() ? name_ : name_ + ";" + areaName_;
}

void RmCode::SetNameString(const std::string& text) {
    // "Road;Verge" gives the name "Road" and the area name "Verge"; "a;b;c" gives "a" and "b;c",
    // since later semicolons are not split.
    std::size_t semicolon = text.find(';');
    if (semicolon == std::string::npos) {
        name_ = text;
        areaName_.clear();
    } else {
        name_ = text.substr(0, semicolon);
        areaName_ = text.substr(semicolon + 1);
    }
}

bool RmCode::Numeric() const {
    for (char c : code_)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '*'))
            return false;
    return true;
}

void RmCode::Add(RmAttribData* definition) {
    // Inherited definitions go in first. Otherwise the new one would stand before them, and its id
    // would keep an inherited definition of the same id out.
    Expand();
    Append(definition);
}

void RmCode::Append(RmAttribData* definition) const {
    // Drops any link the definition still carries from elsewhere, so that the chain ends with it.
    definition->next = nullptr;
    attribs_.Append(definition);
}

RmAttribData* RmCode::FindCode(const std::string& id) const {
    for (RmAttribData* d = FirstAttrib(); d; d = d->next)
        if (d->id == id)
            return d;
    return nullptr;
}

RmAttribData* RmCode::FindName(const std::string& name) const {
    for (RmAttribData* d = FirstAttrib(); d; d = d->next)
        if (d->name == name)
            return d;
    return nullptr;
}

std::string RmCode::AttrValue(const std::string& id, int number) const {
    const RmAttribData* d = FindCode(id);
    return d ? d->AttrValue(number) : std::string();
}

bool RmCode::CheckAttr(const std::string& id, int number, const std::string& value) const {
    if (id == "COMMENT")
        return true;
    const RmAttribData* d = FindCode(id);
    return d && d->CheckAttr(number, value);
}

void RmCode::UpdateSymbolPointers(const VmSymbolList* symbols) {
    // Split symbols of an earlier binding are rebuilt from the list's symbol, so the
    // old ones go first; nothing may point at them after this call.
    splitSymbol1_.reset();
    splitSymbol2_.reset();

    // Null for a null list or an empty name, which is how a null list unbinds everything below.
    auto find = [symbols](const std::string& name) -> const VmSymbol* {
        return symbols && !name.empty() ? symbols->Find(name, false) : nullptr;
    };
    const std::string& pointName = pointDraw_->GetName();
    // A point name "A:B" binds "A" as first and "B" as second symbol. Without a colon the second
    // is cleared, so that no pointer of an earlier binding remains.
    std::size_t colon = pointName.find(':');
    if (colon == std::string::npos) {
        pointDraw_->SetSymbol(find(pointName));
        pointDraw_->SetSecondSymbol(nullptr);
    } else {
        pointDraw_->SetSymbol(find(pointName.substr(0, colon)));
        pointDraw_->SetSecondSymbol(find(pointName.substr(colon + 1)));
    }
    lineDraw_->SetSymbol(find(lineDraw_->GetName()));
    areaDraw_->SetSymbol(find(areaDraw_->GetName()));

    // A second symbol found by name takes precedence over splitting. Both copies are made before
    // SetSymbol below, because afterwards GetSymbol would return the first half instead of the
    // list's symbol.
    if ((pointDraw_->GetFlags() & DrawFlagSplitSymbol) && pointDraw_->GetSymbol() &&
        !pointDraw_->GetSecondSymbol()) {
        splitSymbol1_ = std::make_unique<VmSymbol>(*pointDraw_->GetSymbol());
        splitSymbol1_->Build(1, 0);
        splitSymbol2_ = std::make_unique<VmSymbol>(*pointDraw_->GetSymbol());
        splitSymbol2_->Build(0, 1);
        pointDraw_->SetSymbol(splitSymbol1_.get());
        pointDraw_->SetSecondSymbol(splitSymbol2_.get());
    }
}
