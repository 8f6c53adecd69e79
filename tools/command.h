#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}
class Exception;
class RmMapFile;
class VmControl;

namespace tarn::cli {

// A command adds its subcommand to the application; its callback stores the exit
// status (0 done, 1 bad input or a failed write).
using AddCommand = std::function<void(CLI::App& app, int& status)>;

void AddInfo(CLI::App& app, int& status);
void AddConvert(CLI::App& app, int& status);
void AddImport(CLI::App& app, int& status);
void AddExport(CLI::App& app, int& status);
void AddSort(CLI::App& app, int& status);
void AddCodes(CLI::App& app, int& status);

// The commands of the program, in the order of the help text.
const std::vector<AddCommand>& Commands();

// Writes "tarn: PATH: message" to standard error (the resource text of the key and
// the detail) and returns 1.
int Report(const std::string& path, const Exception& error);
int Report(const std::string& path, const std::string& message);

// Runs the work of a command: an Exception is reported against the path and gives
// status 1.
int Guard(const std::string& path, const std::function<void()>& work);

// Progress on standard error when it is a terminal; null otherwise.
VmControl* Progress();

// Reads a map file; a file of another type is refused with a clear message.
std::unique_ptr<RmMapFile> OpenMap(const std::string& path);

// Writes a text file through a temporary file beside it, renamed over the path only
// when everything was written.
void WriteTextFile(const std::string& path, const std::function<void(std::ostream&)>& write);

// Keeps the file until the program ends and leaves its memory to the operating
// system, instead of freeing its millions of small objects one by one just before
// the process goes. The file stays reachable, so a leak check does not report it;
// builds with the address sanitizer delete it at once, so that the sanitizer checks
// the teardown too.
void KeepToExit(std::unique_ptr<RmMapFile> file);

// A file version given on the command line: 18, 23 or 28.
void AddVersionOption(CLI::App& command, int& version);

} // namespace tarn::cli
