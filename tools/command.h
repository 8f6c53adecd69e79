#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}
class Exception;
class RmMapFile;
class RmStationFile;
class VmControl;

namespace tarn::cli {

// Exit statuses of the commands.
inline constexpr int StatusDone = 0;
inline constexpr int StatusFailed = 1; // bad input or a failed write
inline constexpr int StatusUsage = 2;  // bad usage

// Each command is a function of its options that writes its results to out and its
// messages to err and returns the exit status; the program binds them to the
// command line, and tests call them in process.
struct InfoOptions {
    std::string path;
    bool json = false;
};
int RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err);

// What the commands that write a map file share: the version and whether a loss
// that the version causes (ids cut to 8 characters by version 18) is an error.
struct WriteOptions {
    int version = 28;
    bool strict = false;
};

struct ConvertOptions {
    std::string in, out;
    WriteOptions write;
};
int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err);

struct ImportOptions {
    std::string csv, out;
    WriteOptions write;
    std::vector<std::string> attributes; // ID=VALUE
    std::string layer = {};              // of a GIS source: the one layer to read
};
int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err);

struct ExportOptions {
    std::string in, csv;
    // The GIS and CAD formats: the OGR driver (empty: by the extension), closed lines
    // as polygons, the chord tolerance of arcs and the reference system.
    std::string format = {};
    bool areas = false;
    double arcTolerance = 0.01;
    std::string srs = {};
};
int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err);

struct SortOptions {
    std::string in, out, by;
    WriteOptions write;
};
int RunSort(const SortOptions& options, std::ostream& out, std::ostream& err);

struct CodesOptions {
    std::string path;
    bool json = false;
};
int RunCodes(const CodesOptions& options, std::ostream& out, std::ostream& err);

struct ClipOptions {
    std::string in, out, box;
    bool inside = false;
    WriteOptions write;
};
int RunClip(const ClipOptions& options, std::ostream& out, std::ostream& err);

struct DensifyOptions {
    std::string in, out;
    double step = 0;
    WriteOptions write;
};
int RunDensify(const DensifyOptions& options, std::ostream& out, std::ostream& err);

struct ExportLandXmlOptions {
    std::string in, xml, alignment;
    std::string cross;     // a cross-section file written under the alignment; empty: none
    std::string timestamp; // "YYYY-MM-DDThh:mm:ss"; empty: now
    int xySystem = 0;      // GetXySystem() for the run: 1 when X is the northing
};
int RunExportLandXml(const ExportLandXmlOptions& options, std::ostream& out, std::ostream& err);

struct ImportLandXmlOptions {
    std::string xml, out;
    std::string cross; // the cross-section file to write as well; empty: none
    WriteOptions write;
    int xySystem = 0; // GetXySystem() for the run: 1 when X is the northing
};
int RunImportLandXml(const ImportLandXmlOptions& options, std::ostream& out, std::ostream& err);
struct RasterInfoOptions {
    std::string path;
    bool json = false;
};
int RunRasterInfo(const RasterInfoOptions& options, std::ostream& out, std::ostream& err);

// Cross sections cut from a map file along its line whose T2 is alignment, at the
// stations of interval (default 10) or at the chainages of at.
struct CrossOptions {
    std::string map, out, alignment;
    std::optional<double> interval;
    std::vector<double> at;
    double left = 0, right = 5;
    std::optional<double> from, to;
    std::optional<double> points;
    int version = 28;
};
int RunCross(const CrossOptions& options, std::ostream& out, std::ostream& err);

// A cross-section or longitudinal profile file written as Geonic text.
struct ExportGeonicOptions {
    std::string in, out;
};
int RunExportGeonic(const ExportGeonicOptions& options, std::ostream& out, std::ostream& err);

// The earthwork volumes of a cross-section file between from and to (default the
// file's first and last chainage), with border areas from a map file.
struct VolumeOptions {
    std::string path, border;
    std::optional<double> from, to;
    bool json = false;
    bool save = false;
};
int RunVolume(const VolumeOptions& options, std::ostream& out, std::ostream& err);

struct LabelOptions {
    std::string in, out;
    std::string show = "number";
    double scale = 1000;
    int decimals = 3;
    WriteOptions write;
};
int RunLabel(const LabelOptions& options, std::ostream& out, std::ostream& err);

struct ReportOptions {
    std::string in, templ, result;
};
int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

// The section of the normalisation settings in a settings file.
inline constexpr const char* NormaliseSection = "NORMALIZE";

struct NormaliseOptions {
    std::string in, out, settings, codes;
    WriteOptions write;
};
int RunNormalise(const NormaliseOptions& options, std::ostream& out, std::ostream& err);

struct CheckLinesOptions {
    std::string in, out, groups;
    WriteOptions write;
};
int RunCheckLines(const CheckLinesOptions& options, std::ostream& out, std::ostream& err);
struct RenderOptions {
    std::string in, out;
    std::string size = "1000x800";
    std::string box;   // XMIN,YMIN,XMAX,YMAX; empty: the file's extent
    std::string codes; // a code file; empty: the base colours and no symbols
};
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err);

// A command adds its subcommand to the application; its callback stores the exit
// status.
using AddCommand = std::function<void(CLI::App& app, int& status)>;

void AddInfo(CLI::App& app, int& status);
void AddConvert(CLI::App& app, int& status);
void AddImport(CLI::App& app, int& status);
void AddExport(CLI::App& app, int& status);
void AddSort(CLI::App& app, int& status);
void AddCodes(CLI::App& app, int& status);
void AddClip(CLI::App& app, int& status);
void AddDensify(CLI::App& app, int& status);

void AddExportLandXml(CLI::App& app, int& status);
void AddImportLandXml(CLI::App& app, int& status);
void AddRasterInfo(CLI::App& app, int& status);
void AddCross(CLI::App& app, int& status);
void AddExportGeonic(CLI::App& app, int& status);
void AddVolume(CLI::App& app, int& status);
void AddLabel(CLI::App& app, int& status);
void AddReport(CLI::App& app, int& status);
void AddNormalise(CLI::App& app, int& status);
void AddCheckLines(CLI::App& app, int& status);
void AddRender(CLI::App& app, int& status);

// The commands of the program, in the order of the help text.
const std::vector<AddCommand>& Commands();

// Writes "tarn: PATH: message" to err (the resource text of the key and the
// detail, without the path again when the detail begins with it) and returns 1.
int Report(std::ostream& err, const std::string& path, const Exception& error);
int Report(std::ostream& err, const std::string& path, const std::string& message);

// Runs the work of a command: an Exception, or any other exception, is reported
// against the path and gives status 1.
int Guard(std::ostream& err, const std::string& path, const std::function<void()>& work);

// Progress on standard error when it is a terminal; null otherwise.
VmControl* Progress();

// Reads a map file; a file of another type is refused with a clear message.
std::unique_ptr<RmMapFile> OpenMap(const std::string& path);

// Refuses (Exception "VA_ERROR_FILE_WRITE") an output that is the input file itself,
// also through a link: writing it would destroy the input.
void CheckNotInput(const std::string& in, const std::string& out);

// Saves a map file in the version; ids that the version cuts are a warning on err,
// or with strict an error before anything is written.
void SaveMap(RmMapFile& file, const std::string& path, const WriteOptions& options,
             std::ostream& err);

// Writes a text file through a temporary file beside it, renamed over the path only
// when everything was written.
void WriteTextFile(const std::string& path, const std::function<void(std::ostream&)>& write);

// Says that the process ends after its command (main does): the files the command
// loaded are then left to the operating system (Dispose). A caller that runs
// commands and goes on, such as a test, does not say so and has them freed.
void LeaveFilesAtExit();
// The end of a loaded file: deleted, or after LeaveFilesAtExit kept until the
// process ends, instead of freeing its millions of small objects one by one just
// before the process goes. A kept file stays reachable, so a leak check does not
// report it; with the address sanitizer it is deleted all the same, so that the
// teardown is checked too.
void Dispose(std::unique_ptr<RmMapFile> file);

// Writes "tarn: PATH: warning: message" to err.
void Warn(std::ostream& err, const std::string& path, const std::string& message);

// The options --version and --strict of a command that writes a map file.
void AddWriteOptions(CLI::App& command, WriteOptions& options);
// Reads an observation file.
std::unique_ptr<RmStationFile> OpenStations(const std::string& path);
// Saves an observation file in the version, with the warning or refusal of SaveMap.
void SaveStations(RmStationFile& file, const std::string& path, const WriteOptions& options,
                  std::ostream& err);

// The option --xy-system (0 or 1) of a command that exchanges positions with a format
// of fixed axes: how the map's X and Y stand (GetXySystem).
void AddXySystemOption(CLI::App& command, int& system);

// The plan system (SetXySystem) while a command runs; the previous one comes back
// at its end, so that commands run one after another in a process do not leak it.
class XySystemScope {
public:
    explicit XySystemScope(int system);
    ~XySystemScope();
    XySystemScope(const XySystemScope&) = delete;
    XySystemScope& operator=(const XySystemScope&) = delete;

private:
    int saved_;
};

} // namespace tarn::cli
