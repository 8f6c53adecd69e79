/*
 * Implements what all data files share: header data, saving under another path, the recovery copy,
 * type names and drawing with settings. Drawing enters through PictureSett or PaintSett, which
 * hold a reference on the file, put its own settings point into the graph when FlagOwnSettings is
 * set, and then call the derived class's Picture or Paint. What is borrowed from the graph, the
 * painter or the file is given back by destructors, so it also returns after an exception. Neither
 * drawing method loads the own settings; LoadSett does that and has to run before them.
 */
#include "tarn/files/file.h"
#include "tarn/base/constants.h"

#include <locale>

#include "platform/cairn/resource.h"
#include "platform/cairn/settings.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/files/filelist.h"
#include "tarn/util/sort.h"

namespace {

struct FileType {
    unsigned short type;
    const char* extension;
    const char* key;
};

// Vector and raster files share the extension "xy", so an extension does not determine a type. The
// type codes must stay unique, because FindType returns the first match.
constexpr FileType kFileTypes[] = {
    {RmFile::TypeVector, "xy", "VA_TYPE_VECTOR"},
    {RmFile::TypeObservation, "ob", "VA_TYPE_OBSERVATION"},
    {RmFile::TypeRaster, "xy", "VA_TYPE_RASTER"},
    {RmFile::TypeModel, "tm", "VA_TYPE_MODEL"},
    {RmFile::TypeSection, "ml", "VA_TYPE_SECTION"},
    {RmFile::TypeCross, "cs", "VA_TYPE_CROSS"},
    {RmFile::TypeProfile, "pr", "VA_TYPE_PROFILE"},
    {RmFile::TypeSquare, "sq", "VA_TYPE_SQUARE"},
    {RmFile::TypeBore, "br", "VA_TYPE_BORE"},
    {RmFile::TypeRoad, "rg", "VA_TYPE_ROAD"},
};

const FileType* FindType(unsigned short type) {
    for (const FileType& t : kFileTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}

} // namespace

std::uint32_t RmFile::DefaultElementColor() {
    // The OR forces the top byte to 0xFF whatever the setting holds, so the default 255 becomes
    // the ARGB value 0xFF0000FF.
    return static_cast<std::uint32_t>(cairn::Settings::GetInt("FILE", "ElementColor", 255)) |
           0xFF000000u;
}

std::unique_ptr<VmSettPoint> RmFile::NewSettPoint() {
    auto sett = std::make_unique<VmSettPoint>("FILEPOINT");
    sett->flags &= ~VmSettPoint::FlagOwnFile;
    return sett;
}

RmFile::RmFile(int type)
    : VmFile(type), elementColor_(DefaultElementColor()), settPoint_(NewSettPoint()),
      filePoint_(RmListPoint::TypeListPoint) {
    filePoint_.SetString(tarn::field::T3, "FILE");
}

// The settings point is held by a unique_ptr, so the copy needs one of its own. The members not
// listed start at their defaults, index_ at 0 and counter_ at 1.
RmFile::RmFile(const RmFile& other)
    : VmFile(other), VtLink<RmFile>(other), elementColor_(other.elementColor_),
      settPoint_(NewSettPoint()), filePoint_(other.filePoint_), baseValue_(other.baseValue_),
      drawMode_(other.drawMode_) {}

RmFile& RmFile::operator=(const RmFile& other) {
    if (this == &other)
        return *this;
    SetPath(other.GetPath());
    SetVersion(other.GetVersion());
    SetFlags(other.GetFlags());
    // Assigning through VmCoord limits this step to the coordinate part of the point; the
    // attributes follow in a separate call.
    static_cast<VmCoord&>(filePoint_) = static_cast<const VmCoord&>(other.filePoint_);
    filePoint_.SetAttributes(other.filePoint_);
    index_ = other.index_;
    Invalidate();
    return *this;
}

RmFile::~RmFile() {
    // A destructor must not throw: a recovery copy that cannot be deleted stays.
    try {
        const VmIniData& ini = VmIniData::This();
        if (!GetPath().Empty() && ini.RecoveryFiles()) {
            cairn::Path recovery = RecoveryPath();
            if (recovery.Exists())
                recovery.Delete();
        }
    } catch (...) {
    }
}

void RmFile::Transform(cairn::Transformation* transformation) {
    // A point with only one of the two coordinates is left alone, but the file is invalidated
    // either way.
    if (filePoint_.HasX() && filePoint_.HasY())
        filePoint_.TransformPoint(transformation);
    Invalidate();
}

void RmFile::WriteFileHeader(VmOutput& out) const {
    VmFile::WriteFileHeader(out);
    // ReadFileHeader takes the two parts in this same order; changing one method without the other
    // would break reading of written files.
    filePoint_.WriteAttribs(out);
}

void RmFile::ReadFileHeader(VmInput& in) {
    VmFile::ReadFileHeader(in);
    filePoint_.ReadAttribs(in);
}

int RmFile::MaxField(int, bool) const {
    return 0;
}
unsigned int RmFile::ClipRect(const tool::Box&, unsigned int) {
    return 0;
}
unsigned int RmFile::ClipLine(const RmLine*, unsigned int) {
    return 0;
}
unsigned int RmFile::PickSelectedPoints(RmMapFile*) const {
    return 0;
}

void RmFile::DataOperation(RmOperation& operation) {
    if (!operation.HasFlag(RmOperation::FlagSkipOwn))
        operation.DataOperation(&filePoint_);
}

void RmFile::PointOperation(RmOperation& operation) {
    if (!operation.HasFlag(RmOperation::FlagSkipOwn))
        operation.PointOperation(&filePoint_);
}

tool::Box RmFile::GetABArea(bool) {
    tool::Box box(0, 0, 0, 0);
    // The four constructor arguments leave the Z range open, so it is set to zero separately.
    box.minZ = box.maxZ = 0;
    return box;
}

void RmFile::SaveName(VmControl* control, VmFileVersion version, const cairn::Path& path) {
    // Saving records the version written; a copy saved elsewhere must not change
    // what the file itself was read in.
    struct Restore {
        RmFile& file;
        cairn::Path path;
        VmFileVersion version;
        bool modified;
        ~Restore() {
            file.SetPath(path);
            file.SetVersion(version);
            // Comes last, so whatever the two setters do to the modified state is overwritten by
            // the saved value.
            file.SetModified(modified);
        }
    } restore{*this, GetPath(), GetVersion(), IsModified()};
    // Save is given no path, so the target has to be set on the file itself. The guard was filled
    // before this line and still holds the old path.
    SetPath(path);
    Save(control, version);
}

cairn::Path RmFile::RecoveryPath() const {
    if (GetPath().Empty())
        return {};
    return GetPath().RecoveryName(VmIniData::This().GetRecoveryDirectory());
}

void RmFile::SaveTempName() {
    SaveName(nullptr, VmVersion23, RecoveryPath());
}

void RmFile::LoadSett() {
    if (HasItemFlag(FlagOwnSettings) && !HasItemFlag(FlagSettLoaded)) {
        settPoint_->Load();
        // Set only after Load has returned, so a Load that throws is tried again on the next call.
        SetItemFlag(FlagSettLoaded);
    }
}

void RmFile::GetExtension(unsigned short type, std::string& extension) {
    const FileType* t = FindType(type);
    extension = t ? t->extension : "xy";
}

const char* RmFile::GetTypeKey(unsigned short type) {
    const FileType* t = FindType(type);
    // The result is never null, which GetTypeName relies on when it reads the first character
    // without a test.
    return t ? t->key : "";
}

void RmFile::GetTypeName(unsigned short type, std::string& name, bool lowerCase) {
    const char* key = GetTypeKey(type);
    name = *key ? cairn::Resource::Find(key) : std::string();
    if (lowerCase) {
        // A default-constructed locale is a copy of the global one, so the result depends on what
        // the host has set. The conversion works char by char.
        std::locale locale;
        for (char& c : name)
            c = std::tolower(c, locale);
    }
}

void RmFile::GetExtension(std::string& extension) const {
    GetExtension(static_cast<unsigned short>(GetType()), extension);
}

void RmFile::GetTypeName(std::string& name, bool lowerCase) const {
    GetTypeName(static_cast<unsigned short>(GetType()), name, lowerCase);
}

namespace {

// Holds a reference on a file and, while it lives, puts a settings point into the
// graph; the destructor gives both back, so an exception from drawing leaves the
// file unlocked and the graph as it was.
class SettScope {
public:
    // The present settings point is remembered even when own is false, so the destructor can put
    // it back without knowing which case applied.
    SettScope(const RmFile& file, VmGraph* graph, bool own)
        : file_(const_cast<RmFile&>(file)), graph_(graph),
          previous_(graph ? graph->GetSettPoint() : nullptr) {
        // Drawing methods are const but the reference count changes, hence the const_cast. While
        // the reference is held, RmFileList::Remove refuses the file.
        file_.IncRefCount();
        if (graph_ && own)
            graph_->SetSettPoint(file.GetSettPoint());
    }
    ~SettScope() {
        if (graph_)
            graph_->SetSettPoint(previous_);
        file_.DecRefCount();
    }
    SettScope(const SettScope&) = delete;
    SettScope& operator=(const SettScope&) = delete;

private:
    RmFile& file_;
    VmGraph* graph_;
    VmSettPoint* previous_;
};

} // namespace

void RmFile::PictureSett(RmMapFile* target, VmGraph* graph) const {
    SettScope scope(*this, graph, HasItemFlag(FlagOwnSettings));
    Picture(target, graph);
}

RmFileList* RmFile::GetFileList() const {
    return dynamic_cast<RmFileList*>(GetParent());
}

void RmFile::PaintSett(VmPaint* paint) {
    VmGraph* graph = paint->GetGraph();
    SettScope scope(*this, graph, HasItemFlag(FlagOwnSettings));
    // Read after the scope has done its work, so with FlagOwnSettings this is the file's own
    // settings point. The flag changes below then act on that object, not on the graph's previous
    // one.
    VmSettPoint* sett = graph ? graph->GetSettPoint() : nullptr;

    // Everything changed below is put back by this guard, whatever Paint does.
    struct Restore {
        VmPaint* paint;
        VmSettPoint* sett;
        unsigned int settFlags;
        unsigned int options;
        // Turns true only after SetDrawData has returned, so RestoreDrawData never runs without a
        // matching call.
        bool drawData;
        ~Restore() {
            if (sett)
                sett->flags = settFlags;
            paint->SetOptions(options);
            if (drawData)
                paint->RestoreDrawData(4);
        }
    } restore{paint, sett, sett ? sett->flags : 0u, paint->GetOptions(), false};

    // Points of the other files are left out when the settings show them only for
    // the file the host works on: its file list's active file.
    if (sett && (sett->options & VmSettPoint::OptionMainFileOnly) != 0) {
        // A file outside any list keeps its points. In a list without an active file GetActive is
        // null, so the points of every file are left out.
        const RmFileList* list = GetFileList();
        if (list && list->GetActive() != this)
            sett->flags &= ~VmSettPoint::FlagShowPoints;
    }

    // Tested after the active-file rule has changed the flags but before FlagClearSettBit does, so
    // that later change has no influence on option 0x10.
    if (sett && sett->DrawsPoints() &&
        cairn::Settings::GetInt("MAINPOINT", "CheckSettPoint", 1) != 0)
        paint->SetOptions(paint->GetOptions() | 0x10);
    paint->SetDrawData(4, nullptr, std::string());
    restore.drawData = true;
    if (HasItemFlag(FlagElementColor)) {
        paint->SetOptions(paint->GetOptions() & ~1u);
        paint->SetColor(elementColor_);
    }
    if (sett && HasItemFlag(FlagClearSettBit))
        sett->flags &= ~VmSettPoint::FlagShowPoints;
    Paint(paint);
}
