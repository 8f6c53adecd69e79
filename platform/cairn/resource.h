#pragma once

#include <string>
#include <string_view>

#include "tarn/base/export.h"

namespace cairn {

// The texts of resource keys: error messages ("VA_ERROR_..."), file type names
// ("VA_TYPE_...") and display names of attributes ("SA_ATTRIB_" and the id). The
// built-in texts are English; a host or a test may add or replace texts at run time.
// Keys compare exactly.
class TARN_API Resource {
public:
    // The text of the key; a key without text comes back unchanged.
    static std::string Find(std::string_view key);
    // Whether the key has a text.
    static bool Has(std::string_view key);
    // Gives the key a text, replacing a built-in or earlier one.
    static void Add(std::string_view key, std::string_view text);
    // Takes the key's text away, built-in or added; Find then returns the key.
    static void Remove(std::string_view key);
    // Back to the built-in texts alone.
    static void Reset();
};

} // namespace cairn
