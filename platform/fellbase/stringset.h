#pragma once

#include <functional>
#include <set>
#include <string>

// An ordered set of texts (surface names and their patterns, names met during a
// computation), in byte order. Look-ups take any string view.
using VmStringSet = std::set<std::string, std::less<>>;
