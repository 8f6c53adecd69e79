#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}
class Exception;
class VmControl;

namespace tarn::cli {

// A command adds its subcommand to the application; its callback stores the exit
// status (0 done, 1 bad input or a failed write).
using AddCommand = std::function<void(CLI::App& app, int& status)>;

// The commands of the program, in the order of the help text.
const std::vector<AddCommand>& Commands();

// Writes "tarn: PATH: message" to standard error (the resource text of the key and
// the detail) and returns 1.
int Report(const std::string& path, const Exception& error);
int Report(const std::string& path, const std::string& message);

// Progress on standard error when it is a terminal; null otherwise.
VmControl* Progress();

}  // namespace tarn::cli
