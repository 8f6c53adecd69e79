#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"

// Reads the lines of a text section up to the next section ("[" at a line start) or
// the end, skipping blank and comment lines, and hands each trimmed line to parse; a
// line that parse refuses is a format error.
TARN_API void VmReadSectionLines(VmInput& in, const std::function<bool(const std::string&)>& parse);

// A list of named items of a code file section (symbols, fonts), in file order; owns
// them. T has GetName(), ToText() and FromText(line). Names are unique: adding an
// item replaces the one of the same name in its place. Look-ups by name are hashed.
template <class T> class VmNamedList {
public:
    VmNamedList() = default;
    VmNamedList(const VmNamedList& other) { *this = other; }
    VmNamedList& operator=(const VmNamedList& other) {
        if (this != &other) {
            VmNamedList copy;
            for (const auto& item : other.items_)
                copy.Add(std::make_unique<T>(*item));
            *this = std::move(copy);
        }
        return *this;
    }
    VmNamedList(VmNamedList&&) noexcept = default;
    VmNamedList& operator=(VmNamedList&&) noexcept = default;
    virtual ~VmNamedList() = default;

    int Amount() const { return static_cast<int>(items_.size()); }
    // Null for an index outside the list.
    T* GetItem(int index) const {
        if (index < 0 || index >= Amount())
            return nullptr;
        return items_[static_cast<std::size_t>(index)].get();
    }
    // Takes ownership; an item of the same name is replaced.
    T* Add(std::unique_ptr<T> item) {
        auto [at, added] = index_.try_emplace(item->GetName(), items_.size());
        if (!added) {
            items_[at->second] = std::move(item);
            return items_[at->second].get();
        }
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    // The item of that name (exact). With fallback the first item answers for a
    // missing name; null otherwise and for an empty list.
    T* Find(const std::string& name, bool fallback) const {
        if (auto at = index_.find(name); at != index_.end())
            return items_[at->second].get();
        return fallback && !items_.empty() ? items_.front().get() : nullptr;
    }

    // The text section: one item per line (see VmReadSectionLines); a malformed line
    // is a format error.
    void Read(VmInput& in) {
        VmReadSectionLines(in, [&](const std::string& line) {
            auto item = std::make_unique<T>();
            if (!item->FromText(line))
                return false;
            Add(std::move(item));
            return true;
        });
    }
    // Every item's line, then an empty line.
    void Write(VmOutput& out) const {
        for (const auto& item : items_) {
            out << item->ToText();
            out.EndLine();
        }
        out.EndLine();
    }

private:
    std::vector<std::unique_ptr<T>> items_;
    std::unordered_map<std::string, std::size_t> index_;
};
