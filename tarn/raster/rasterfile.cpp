/*
 * Places the first image of a raster list on the map from a georeference file, writes the
 * placement back as text, cuts large images into tiles and paints the list. ReadCrd needs the
 * raster in the list beforehand, since its size in pixels goes into the placement. WriteCrd saves
 * what GetArea returns, the union of the rasters' areas, which is cached. In Split the rasters
 * leave and enter the list by Remove and Add, and a unique_ptr owns them in between.
 */
#include "tarn/raster/rasterfile.h"

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cairn/replacefile.h"
#include "platform/cairn/settings.h"
#include "platform/cairnimage/image.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "tarn/raster/internal/georef.h"

namespace {

// The number with the fewest digits that reads back to the same double.
std::string Shortest(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    // to_chars appends no null; the end comes from result.ptr. Round numbers can get an exponent:
    // 100000 becomes 1e+05.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A georeference file read as text; an empty box when it does not exist.
template <class Reader> tool::Box ReadText(const cairn::Path& path, Reader reader) {
    std::ifstream file(path.String(), std::ios::binary);
    // A file that exists but cannot be opened gives the same empty box as a missing one.
    if (!file)
        return {};
    VmInput in(file);
    return reader(in);
}

// One map unit per pixel from a corner: rows along X where GetXySystem() says X runs
// along the rows, columns along X otherwise.
void ExpandUnitPixels(RmRaster& raster, double x, double y, int width, int height) {
    // Adds only the far corner; the caller has put in the near one. From 0, 0 an image of 400 by
    // 300 pixels reaches 400, 300 in system 0 and 300, 400 in the others.
    if (GetXySystem() != 0)
        raster.ExpandArea(x + height, y + width);
    else
        raster.ExpandArea(x + width, y + height);
}

} // namespace

RmRasterFile::RmRasterFile() : RmFile(TypeRasterFile) {
    rasters_ = std::make_unique<RmRasterList>(this);
}

RmRasterFile::~RmRasterFile() = default;

// Both passes try the same extensions and differ only in the base path. A box with extent ends the
// search through place, except one from a "tab" file, which is kept until both passes are over
// because the files after it take precedence.
bool RmRasterFile::ReadCrd() {
    // Cleared first, so that a repeated call that finds no georeference file does not report the
    // earlier one.
    placedBy_ = cairn::Path();
    if (rasters_->Amount() == 0)
        return true;
    RmRaster& raster = *rasters_->First();
    const int W = raster.Width(), H = raster.Height();

    // Puts the raster on an area in the image files' east-north order.
    auto place = [&](const tool::Box& box, const cairn::Path& from) {
        double ax = box.minX, ay = box.minY, bx = box.maxX, by = box.maxY;
        // With swapped axes the box 10, 20, 30, 40 gives the corners 20, 10 and 40, 30.
        if (GetXySystem() != 0)
            std::swap(ax, ay), std::swap(bx, by);
        // ExpandArea only widens an area, so the old placement has to go first.
        raster.InvalidateArea();
        raster.ExpandArea(ax, ay);
        placedBy_ = from;
        // A box without width or height is stretched from its maximum corner: 100, 200, 100, 250
        // with 400 by 300 pixels in system 0 ends at 500, 550. The result is then false although
        // placedBy_ is set.
        if (ax != bx && ay != by) {
            raster.ExpandArea(bx, by);
            return true;
        }
        ExpandUnitPixels(raster, bx, by, W, H);
        return false;
    };

    tool::Box tab;
    cairn::Path tabFrom;
    const cairn::Path own = GetPath();
    for (int pass = 1; pass <= 2; ++pass) {
        cairn::Path base = own;
        if (pass == 1) {
            // An empty setting names no folder: the pass is skipped, not taken for the
            // present folder.
            const std::string folder = cairn::Settings::GetString("CONVERT", "CrdPath");
            if (folder.empty())
                continue;
            // Only the image's file name is joined to the folder; its own directories play no
            // part.
            base = cairn::Path(folder).Join(own.GetName());
        }
        for (const char* ext : {"crd", "tfw", "jgw"}) {
            const cairn::Path path = base.WithExtension(ext);
            if (!path.Exists())
                continue;
            const tool::Box box = cairn::Image::ReadMathArea(path, W, H);
            if (tarn::raster::HasExtent(box))
                return place(box, path);
        }
        const cairn::Path tabPath = base.WithExtension("tab");
        if (tabPath.Exists()) {
            tab = ReadText(tabPath, [&](VmInput& in) { return tarn::raster::ReadTab(in, W, H); });
            tabFrom = tarn::raster::HasExtent(tab) ? tabPath : cairn::Path();
        }
        const cairn::Path ini = base.WithExtension("ini");
        if (ini.Exists()) {
            const tool::Box box =
                ReadText(ini, [](VmInput& in) { return tarn::raster::ReadIni(in); });
            if (tarn::raster::HasExtent(box))
                return place(box, ini);
        }
        const cairn::Path ers = base.WithExtension("ers");
        if (ers.Exists()) {
            const tool::Box box = cairn::Image::ReadMathArea(ers, W, H);
            if (tarn::raster::HasExtent(box))
                return place(box, ers);
        }
        const cairn::Path att = base.WithExtension("att");
        if (att.Exists()) {
            const tool::Box box =
                ReadText(att, [&](VmInput& in) { return tarn::raster::ReadAtt(in, W, H); });
            if (tarn::raster::HasExtent(box))
                return place(box, att);
        }
    }
    if (!tabFrom.Empty())
        return place(tab, tabFrom);

    // No georeference: the file's own area, or one map unit per pixel from the origin.
    const tool::Box area = GetArea(nullptr);
    if (area.Empty()) {
        raster.InvalidateArea();
        raster.ExpandArea(0, 0);
        ExpandUnitPixels(raster, 0, 0, W, H);
        return false;
    }
    // An area with extent both ways is kept and counts as a placement, while placedBy_ stays
    // empty.
    if (area.maxX != area.minX && area.maxY != area.minY)
        return true;
    raster.ExpandArea(area.minX, area.minY);
    ExpandUnitPixels(raster, area.maxX, area.maxY, W, H);
    return false;
}

void RmRasterFile::WriteCrd() const {
    // GetArea is not const because it fills the cache, hence the cast; the placement itself does
    // not change.
    WriteCrd(GetPath(), const_cast<RmRasterFile*>(this)->GetArea(nullptr));
}

void RmRasterFile::WriteCrd(const cairn::Path& path, const tool::Box& area) {
    if (area.Empty())
        throw Exception(tarn::key::Error, path.String() + ": no placement to write");
    const cairn::Path target = path.WithExtension("crd");
    const std::string text = Shortest(area.minX) + "  " + Shortest(area.minY) + "  " +
                             Shortest(area.maxX) + "  " + Shortest(area.maxY);
    cairn::ReplaceFile file(target);
    if (!file.Open())
        throw Exception(tarn::key::FileWrite, target.String() + ": " + file.Error());
    file.Stream() << text;
    if (!file.Commit())
        throw Exception(tarn::key::FileWrite, target.String() + ": " + file.Error());
}

void RmRasterFile::Split(bool lowerLeft, bool upperLeft, bool lowerRight, bool upperRight) {
    if (rasters_->Amount() == 0)
        return;
    // The quarters of a raster appended to the list; false (the list as it was, the
    // raster not appended) when a cut fails.
    auto quarter = [&](const RmRaster& source, const bool chosen[4]) {
        // The halves round down, so an odd column goes to the right quarters and an odd row to the
        // upper ones: 401 by 301 pixels give a lower left of 200 by 150 and an upper right of 201
        // by 151.
        const int W = source.Width(), H = source.Height(), w2 = W / 2, h2 = H / 2;
        // The members are left, top, right and bottom with rows counted from the bottom, so top is
        // the larger number. The order must match that of the chosen flags.
        const owl::TRect rects[4] = {
            {0, h2, w2, 0}, {0, H, w2, h2}, {w2, h2, W, 0}, {w2, H, W, h2}};
        std::vector<RmRaster*> added;
        try {
            for (int i = 0; i < 4; ++i) {
                if (!chosen[i])
                    continue;
                owl::TRect rect = rects[i];
                std::unique_ptr<RmRaster> tile = source.CopyPixel(rect);
                if (!tile)
                    throw Exception(tarn::key::Error, "bitmap");
                added.push_back(rasters_->Add(tile.release()));
            }
        } catch (const std::exception&) {
            for (auto it = added.rbegin(); it != added.rend(); ++it)
                rasters_->Remove(*it, true);
            return false;
        }
        return true;
    };

    // Null takes the last raster, and false hands it over undeleted. Being the last, it returns to
    // its old place when Add puts it back after a failed cut.
    std::unique_ptr<RmRaster> source(rasters_->Remove(nullptr, false));
    const bool chosen[4] = {lowerLeft, upperLeft, lowerRight, upperRight};
    // Widened before multiplying: 50000 by 50000 pixels are 2500000000, more than a 32-bit int
    // holds.
    std::int64_t size = static_cast<std::int64_t>(source->Width()) * source->Height();
    if (!quarter(*source, chosen)) {
        rasters_->Add(source.release());
        return;
    }
    // Frees the large bitmap before the tiles are cut further.
    source.reset();

    const bool all[4] = {true, true, true, true};
    while (size > SplitPixels && rasters_->Amount() > 0) {
        // The pointers are gathered first because the cutting below takes rasters out and appends
        // new ones, which a walk by GetNext would not survive.
        std::vector<RmRaster*> pass;
        for (RmRaster* r = rasters_->First(); r != rasters_->End(); r = r->GetNext())
            pass.push_back(r);
        for (RmRaster* r : pass) {
            std::unique_ptr<RmRaster> tile(rasters_->Remove(r, false));
            size = static_cast<std::int64_t>(tile->Width()) * tile->Height();
            if (!quarter(*tile, all)) {
                // The tile stays whole, and the tiling ends here.
                rasters_->Add(tile.release());
                // Tiles already cut in this pass stay cut, and those not yet reached stay whole.
                return;
            }
        }
    }
}

void RmRasterFile::TransformArea(cairn::Transformation* transformation) {
    rasters_->TransformArea(transformation);
    // The file caches an area of its own beside the list's, so it has to be dropped here too.
    Invalidate();
}

tool::Box RmRasterFile::GetArea(VmGraph* graph) {
    tool::Box area;
    if (const tool::Box* cached = CachedArea()) {
        area = *cached;
    } else {
        area.Expand(rasters_->GetArea(nullptr));
        CacheArea(area);
    }
    if (!graph)
        return area;
    // Either of the two bits sends the question to the list, which answers only for ViewKindPlan:
    // a view kind of 2 gets an empty box. Other kinds get the cached box turned by the graph.
    if (graph->GetViewKind() & 0x3)
        return rasters_->GetArea(graph);
    return graph->RotRect(area);
}

void RmRasterFile::Read(VmInput&, VmControl*) {}

void RmRasterFile::Write(VmOutput&, VmControl*) const {
    // An empty area makes WriteCrd throw, and the exception passes on to the caller of Write.
    WriteCrd();
}

void RmRasterFile::Paint(VmPaint* paint) const {
    if (!paint || !ShouldDraw(paint->GetGraph()))
        return;
    paint->SetOptions(HasItemFlag(FlagClearSettBit) ? paint->GetOptions() | PaintOptionRaster
                                                    : paint->GetOptions() & ~PaintOptionRaster);
    // Two-colour images draw their colour 0 in the element colour meanwhile; their own
    // colours come back also when painting throws.
    struct Recolour {
        RmRaster* raster;
        owl::TColor colour;
    };
    std::vector<Recolour> saved;
    const bool recolour = HasItemFlag(FlagElementColor);
    auto restore = [&] {
        for (const Recolour& r : saved)
            r.raster->GetDib()->SetColor(0, r.colour);
    };
    // The palettes really change during this const method, so nothing else may draw from these
    // bitmaps until restore has run. Only rasters with a bitmap are saved, which is why restore
    // uses GetDib() without a test.
    if (recolour) {
        for (RmRaster* r = rasters_->First(); r != rasters_->End(); r = r->GetNext()) {
            owl::TDib* dib = r->GetDib();
            if (dib && dib->NumPaletteEntries() == 2) {
                saved.push_back({r, dib->GetColor(0)});
                // The mask keeps the low 24 bits: 0xFF0000FF becomes 0x000000FF.
                dib->SetColor(0, owl::TColor(GetElementColor() & 0x00FFFFFFu));
            }
        }
        paint->SetOptions(paint->GetOptions() & ~PaintOptionColor);
    }
    try {
        rasters_->Paint(paint);
    } catch (...) {
        restore();
        throw;
    }
    if (recolour) {
        restore();
        paint->SetOptions(paint->GetOptions() | PaintOptionColor);
    }
    paint->SetOptions(paint->GetOptions() | PaintOptionRaster);
}

unsigned int RmRasterFile::ItemSize(VmFileVersion version) const {
    // The list's share is 0, as the rasters are not in the element stream.
    return GetFilePoint().SizeAttribs(version) + rasters_->ItemSize(version) + HeaderSize(version) +
           (version == VmVersion18 ? 6u : 4u);
}

bool RmRasterFile::ShouldDraw(VmGraph* graph) const {
    // The base test runs first and may get a null graph; without a graph the result is false. The
    // view kind must equal ViewPlan here, whereas GetArea tests single bits.
    return RmFile::ShouldDraw(graph) && graph && graph->GetViewKind() == VmGraph::ViewPlan;
}

void RmRasterFile::Transform(cairn::Transformation* transformation) {
    rasters_->Transform(transformation);
    Invalidate();
}
