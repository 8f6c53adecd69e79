/*
 * Draws polylines, polygons and text with cairo into memory, as a PNG image or a PDF document, and
 * returns the encoded file as a string. A PDF is streamed into the string by cairo as it goes,
 * while a PNG is encoded in one step when Bytes is called. Bytes also closes the picture: strokes,
 * fills, text and page changes after it are ignored, so it comes last. A separate function decodes
 * a PNG and counts the pixels that differ from a background.
 */
#include "tools/picture/cairopaint.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/svgpaint.h"
#include "platform/fellbase/symbol.h"
#include "tarn/base/constants.h"

namespace {

// Cairo delivers its output in pieces, and the closure must be the std::string that gathers them.
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Reader {
    const std::string* bytes;
    std::size_t at = 0;
};

cairo_status_t Feed(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    // Cairo needs exactly length bytes, so a short rest is an error and a truncated PNG fails to
    // load. With 100 bytes and at 96, a request for 8 is refused. Since at never passes the size,
    // the subtraction cannot wrap.
    if (reader->bytes->size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Takes 0xAARRGGBB, but an alpha of 0 means opaque, so plain RGB values work: 0x00FF0000 is solid
// red and 0x80FF0000 is red at 128/255, about half. A fully transparent colour cannot be
// expressed.
void SetSource(cairo_t* cr, std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, alpha == 0 ? 1.0 : alpha / 255.0);
}

[[noreturn]] void Fail(const char* what, cairo_status_t status) {
    throw Exception(tarn::key::FileWrite,
                    std::string(what) + ": " + cairo_status_to_string(status));
}

} // namespace

// Owns the cairo objects and the output string. The PDF stream holds the address of bytes, so this
// object must stay where it was allocated.
struct VmCairoPaint::Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::string bytes; // what a PDF surface has written so far
    bool finished = false;
    int width = 0;
    int height = 0;

    // Runs also when the constructor of VmCairoPaint throws, hence the null tests. Destroying an
    // unfinished PDF surface may still write through Collect, which works because bytes outlives
    // this body.
    ~Surface() {
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
    }
};

VmCairoPaint::VmCairoPaint(VmGraph* graph, Format format, int width, int height,
                           std::uint32_t background)
    : VmCanvasPaint(graph), format_(format), background_(background),
      surface_(std::make_unique<Surface>()) {
    Surface& s = *surface_;
    // Zero or negative sizes become 1. The unit is a pixel for PNG and a point, 1/72 inch, for
    // PDF.
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.surface = format == Format::Png
                    ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height)
                    : cairo_pdf_surface_create_for_stream(Collect, &s.bytes, s.width, s.height);
    if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS)
        Fail("the picture could not be made", cairo_surface_status(s.surface));
    s.cr = cairo_create(s.surface);
    if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS)
        Fail("the picture could not be made", cairo_status(s.cr));
    // Set once for all strokes. With round caps a line whose two points coincide still shows as a
    // dot as wide as the line.
    cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(s.cr, CAIRO_LINE_JOIN_ROUND);
    Clear();
}

// Defined here because unique_ptr needs the complete Surface type to delete it.
VmCairoPaint::~VmCairoPaint() = default;

void VmCairoPaint::Clear() {
    cairo_t* cr = surface_->cr;
    cairo_save(cr);
    SetSource(cr, background_);
    // SOURCE replaces what is there instead of blending over it, so a half-transparent background
    // keeps its own alpha. The restore brings back the normal operator for later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

// For a PNG this does nothing, and later drawing lands on the same image. A new PDF page starts
// without a background, so it is painted again.
void VmCairoPaint::NextPage() {
    if (format_ != Format::Pdf || surface_->finished)
        return;
    cairo_show_page(surface_->cr);
    Clear();
}

std::string VmCairoPaint::Bytes() {
    Surface& s = *surface_;
    // The picture is closed only on the first call; later calls return the same string.
    if (!s.finished) {
        s.finished = true;
        if (format_ == Format::Png) {
            cairo_surface_flush(s.surface);
            const cairo_status_t status =
                cairo_surface_write_to_png_stream(s.surface, Collect, &s.bytes);
            if (status != CAIRO_STATUS_SUCCESS)
                Fail("the picture could not be written", status);
        } else {
            // Emits the page in progress, as NextPage only emits the one before it. Calling
            // NextPage after the last page would therefore add a page with nothing but background.
            // The finish then writes the end of the document through Collect, so bytes is complete
            // only after it.
            cairo_show_page(s.cr);
            cairo_surface_finish(s.surface);
        }
        if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS)
            Fail("the picture could not be written", cairo_surface_status(s.surface));
    }
    return s.bytes;
}

void VmCairoPaint::StrokePolyline(const std::vector<DevicePoint>& points, bool closed,
                                  std::uint32_t argb, double width) {
    if (surface_->finished || points.size() < 2)
        return;
    cairo_t* cr = surface_->cr;
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    // Closing draws the segment back to the first point and joins it there; an extra line to that
    // point would end in two caps instead.
    if (closed)
        cairo_close_path(cr);
    SetSource(cr, argb);
    cairo_set_line_width(cr, width);
    // The stroke also empties the current path, so the next shape starts fresh.
    cairo_stroke(cr);
}

void VmCairoPaint::FillPolygon(const std::vector<DevicePoint>& points, std::uint32_t argb) {
    // Fewer than three points enclose no area.
    if (surface_->finished || points.size() < 3)
        return;
    cairo_t* cr = surface_->cr;
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
    SetSource(cr, argb);
    cairo_fill(cr);
}

void VmCairoPaint::Text(DevicePoint at, const std::string& text, double height, double angle,
                        std::uint32_t argb, unsigned int, const VmFont* font) {
    // Written as a negation so that a NaN height is refused too.
    if (surface_->finished || text.empty() || !(height > 0))
        return;
    cairo_t* cr = surface_->cr;
    // Cairo wants valid UTF-8.
    const std::string clean = VmCleanText(text);
    const bool bold = font && (font->GetFlags() & VmFont::FlagBold);
    const bool italic = font && (font->GetFlags() & VmFont::FlagItalic);
    cairo_select_font_face(
        cr, font && !font->GetFace().empty() ? font->GetFace().c_str() : "sans-serif",
        italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, height);
    SetSource(cr, argb);
    // Keeps the shift and rotation from reaching later shapes, whose points are in device
    // coordinates.
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    // Device y runs downwards, so a positive cairo angle turns clockwise; the minus makes a
    // positive angle, in radians, turn counter-clockwise. A quarter turn, pi/2, makes the text
    // read upwards.
    cairo_rotate(cr, -angle);
    cairo_move_to(cr, 0, 0);
    cairo_show_text(cr, clean.c_str());
    cairo_restore(cr);
}

// Returns false if the PNG cannot be decoded and then leaves the three results untouched.
bool VmCountPngPixels(const std::string& png, std::uint32_t background, int& width, int& height,
                      long& differing) {
    Reader reader{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(Feed, &reader);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_surface_flush(surface);
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        differing = 0;
        for (int y = 0; y < height; ++y) {
            // Rows are found by stride, which may exceed width * 4. Pixels are compared as whole
            // words with premultiplied colour, so background must be in that form: a page cleared
            // with 0x00FFFFFF was painted opaque and has to be compared with 0xFFFFFFFF.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x)
                differing += row[x] != background ? 1 : 0;
        }
    }
    // Needed on failure as well; cairo then returns an error surface, not null, which may be
    // destroyed like any other.
    cairo_surface_destroy(surface);
    return ok;
}
