#pragma once

#include "tarn/base/export.h"

#include <string>
#include <string_view>

class RmAttribData;

// What the shown values of attributes and fields need to know of feature codes.
// The data records lie below the codes, so the code file (and each code, for its
// attribute order) answers through these interfaces.
class TARN_API RmCodeLookup {
public:
    virtual ~RmCodeLookup() = default;
    // The definition of the attribute `id` under the feature code `code`: the code is
    // looked up in the feature code list, then among the system codes. Null when the
    // code or the definition is missing.
    virtual const RmAttribData* FindDefinition(const std::string& code,
                                               std::string_view id) const = 0;
    // The title of code list `index`; empty when there is no such list.
    virtual std::string_view GetListTitle(int index) const = 0;
    // The name of `code` in code list `index`; null when the index is outside the
    // lists or the code is not found.
    virtual const std::string* FindCodeName(int index, const std::string& code) const = 0;

protected:
    RmCodeLookup() = default;
    RmCodeLookup(const RmCodeLookup&) = default;
    RmCodeLookup& operator=(const RmCodeLookup&) = default;
};

// The attribute definitions of one feature code, in the order in which the code
// lists them.
class TARN_API RmAttribOrder {
public:
    virtual ~RmAttribOrder() = default;
    // The first definition of the chain (the `next` member walks on); null when
    // the code defines no attributes.
    virtual const RmAttribData* FirstDefinition() const = 0;

protected:
    RmAttribOrder() = default;
    RmAttribOrder(const RmAttribOrder&) = default;
    RmAttribOrder& operator=(const RmAttribOrder&) = default;
};
