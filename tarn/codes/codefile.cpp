/*
 * Owns the lists of a code file and answers look-ups in them. Codes hold plain pointers into the
 * symbol list, so copying the file or replacing a code list or the symbol list must bind them
 * again. FindCodeImpl stands behind the code look-ups, including those for definitions, code names
 * and drawing sizes.
 */
#include "tarn/codes/codefile.h"

#include <utility>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/symbol.h"

RmCodeFile::RmCodeFile(const cairn::Path& path)
    : name_(path), system_(std::make_unique<RmCodeList>()),
      symbols_(std::make_unique<VmSymbolList>()), fonts_(std::make_unique<VmFontList>()) {
    for (auto& list : lists_)
        list = std::make_unique<RmCodeList>();
    if (!path.Empty())
        Read(path);
}

RmCodeFile::RmCodeFile(const RmCodeFile& other)
    : VmCodeFile(other), name_(other.name_), system_(std::make_unique<RmCodeList>(*other.system_)),
      symbols_(std::make_unique<VmSymbolList>(*other.symbols_)),
      fonts_(std::make_unique<VmFontList>(*other.fonts_)) {
    for (int i = 0; i < CodeListCount; ++i)
        lists_[i] = std::make_unique<RmCodeList>(*other.lists_[i]);
    // Copied draw data keeps the symbol pointers of its source, so without this call the copy
    // would point into the other file's symbol list.
    UpdateSymbolPointers();
}

RmCodeFile::~RmCodeFile() = default;

// Exchanges the owning pointers, not the lists themselves, so every code stays with the symbol
// list it is bound to and needs no new binding.
void RmCodeFile::Swap(RmCodeFile& other) {
    std::swap(static_cast<VmCodeFile&>(*this), static_cast<VmCodeFile&>(other));
    std::swap(name_, other.name_);
    for (int i = 0; i < CodeListCount; ++i)
        std::swap(lists_[i], other.lists_[i]);
    std::swap(system_, other.system_);
    std::swap(symbols_, other.symbols_);
    std::swap(fonts_, other.fonts_);
}

void RmCodeFile::SetCodeList(int index, RmCodeList* list) {
    // Takes ownership before the index is checked, so a list given with a bad index is deleted on
    // return.
    std::unique_ptr<RmCodeList> owned(list);
    if (!ValidIndex(index))
        return;
    lists_[index] = owned ? std::move(owned) : std::make_unique<RmCodeList>();
    lists_[index]->UpdateSymbolPointers(symbols_.get());
}

void RmCodeFile::SetSystemCodes(RmCodeList* list) {
    system_.reset(list ? list : new RmCodeList());
    system_->UpdateSymbolPointers(symbols_.get());
}

void RmCodeFile::SetSymbolList(VmSymbolList* list) {
    // Codes may point at the old symbols: bind them to the new list before the old
    // one goes.
    std::unique_ptr<VmSymbolList> old = std::move(symbols_);
    symbols_.reset(list ? list : new VmSymbolList());
    UpdateSymbolPointers();
}

void RmCodeFile::SetFontList(VmFontList* list) {
    fonts_.reset(list ? list : new VmFontList());
}

const VmSymbol* RmCodeFile::GetSymbol(const std::string& name) const {
    return symbols_->Find(name, false);
}

const VmFont* RmCodeFile::GetFont(const std::string& name) const {
    return fonts_->Find(name, true);
}

// Const, yet returns a code that can be changed, because the list pointers do not pass constness
// on. The const overload of FindCode adds it again.
RmCode* RmCodeFile::FindCodeImpl(int index, const std::string& code) const {
    if (!ValidIndex(index))
        return nullptr;
    RmCode* found = lists_[index]->FindCode(code, true);
    if (!found && index == FeatureList)
        found = system_->FindCode(code, true);
    return found;
}

double RmCodeFile::GetExpandSize(const VmGraph* graph, const std::string& code) const {
    const RmCode* found = FindCodeImpl(FeatureList, code);
    if (!found)
        return 3.0;
    double size = found->GetPointDrawData().GetFirstSize();
    double width = found->GetLineDrawData().GetThirdSize();
    // Without a graph the sizes are added unconverted: a point size of 2.5 and a line width of 0.5
    // give 3.0. With one, each is converted on its own before adding.
    if (!graph)
        return size + width;
    return graph->GetPixelValue(size) + graph->GetPixelValue(width);
}

void RmCodeFile::UpdateSymbolPointers() {
    for (auto& list : lists_)
        list->UpdateSymbolPointers(symbols_.get());
    system_->UpdateSymbolPointers(symbols_.get());
}

const RmAttribData* RmCodeFile::FindDefinition(const std::string& code, std::string_view id) const {
    const RmCode* found = FindCode(FeatureList, code);
    return found ? found->FindCode(std::string(id)) : nullptr;
}

std::string_view RmCodeFile::GetListTitle(int index) const {
    const RmCodeList* list = GetCodeList(index);
    return list ? std::string_view(list->GetTitle()) : std::string_view();
}

const std::string* RmCodeFile::FindCodeName(int index, const std::string& code) const {
    const RmCode* found = ValidIndex(index) ? FindCode(index, code) : nullptr;
    // The pointer leads to the name held in the code, so it must not be used after that code is
    // deleted.
    return found ? &found->GetName() : nullptr;
}
