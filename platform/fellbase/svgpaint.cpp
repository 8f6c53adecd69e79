/*
 * Turns drawing calls into SVG elements and joins them into one document. Each drawing method
 * appends its element to the shared text body_ in call order, so later shapes cover earlier ones.
 * Document puts the header, the background and the end tag around that text without changing it,
 * so it can be called again after more drawing. Numbers and colours go through AppendNumber and
 * AppendColor; texts and font names go through VmXmlText, which cleans them with VmCleanText
 * before it escapes them.
 */
#include "platform/fellbase/svgpaint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "platform/fellbase/symbol.h"

namespace {

// Positions far outside the picture are held at this distance, so that the
// document keeps short numbers.
constexpr double Far = 1e7;

// Writes value with at most two decimals and never with an exponent. The clamp also bounds the
// length: the longest result, -10000000.00, has 12 characters and fits the buffer.
void AppendNumber(std::string& out, double value) {
    // This test comes before the clamp because clamp would let NaN through, and SVG has no such
    // number.
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -Far, Far);
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string_view text(buffer, static_cast<std::size_t>(end.ptr - buffer));
    // 12.50 -> 12.5, 3.00 -> 3
    while (text.back() == '0')
        text.remove_suffix(1);
    // The decimal point stops the loop above, so zeros of the whole part stay: 100.00 becomes
    // "100." and then 100.
    if (text.back() == '.')
        text.remove_suffix(1);
    // A small negative value ends up here: -0.001 is rounded to -0.00 and stripped to -0.
    if (text == "-0")
        text = "0";
    out += text;
}

// The six digits from bit 20 down are red, green and blue; alpha goes into an attribute of its
// own. 0x80FF0000 as fill gives fill="#ff0000" fill-opacity="0.5", as 128 / 255 is rounded to two
// decimals.
void AppendColor(std::string& out, const char* attribute, std::uint32_t argb) {
    static const char digits[] = "0123456789abcdef";
    out += ' ';
    out += attribute;
    out += "=\"#";
    for (int shift = 20; shift >= 0; shift -= 4)
        out += digits[(argb >> shift) & 0xF];
    out += '"';
    const std::uint32_t alpha = argb >> 24;
    if (alpha != 0 && alpha != 0xFF) {
        out += ' ';
        out += attribute;
        out += "-opacity=\"";
        AppendNumber(out, alpha / 255.0);
        out += '"';
    }
}

// The length of the UTF-8 sequence at text[i], 0 when it is not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    std::uint32_t code;
    if (c < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms of ASCII, and bytes from F5 on would lead beyond
    // U+10FFFF, so neither starts a sequence. E2 82 AC starts with code 2, then gives 0x82 and
    // 0x20AC.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, code = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, code = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, code = c & 0x07u;
    else
        return 0;
    // The loop below reads up to n - 1 further bytes, so a sequence cut off by the end of the text
    // must be refused first.
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i + k) & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 80 80 has the right shape but gives code 0.
    // U+FFFE and U+FFFF are valid UTF-8 but not XML characters.
    const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF)
        return 0;
    return n;
}

} // namespace

std::string VmCleanText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8Length(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so the next one is tested afresh and a valid character
            // after a broken sequence is kept: E2 82 41 gives two U+FFFD and then A.
            ++i;
        } else if (n > 1) {
            out.append(text, i, n);
            i += n;
        } else {
            const char c = text[i++];
            // A carriage return becomes a blank too.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' ? ' ' : c;
        }
    }
    return out;
}

std::string VmXmlText(const std::string& text) {
    const std::string clean = VmCleanText(text);
    std::string out;
    out.reserve(clean.size());
    // Going byte by byte is enough, because the bytes of longer UTF-8 sequences are all 0x80 or
    // above and match no case. The text must pass through here only once: a second call would
    // escape the & of each entity again.
    for (const char c : clean) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

VmSvgPaint::VmSvgPaint(VmGraph* graph, int width, int height, std::uint32_t background)
    : VmCanvasPaint(graph), width_(std::max(width, 1)), height_(std::max(height, 1)),
      background_(background) {}

std::string VmSvgPaint::Document() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    out += std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
           std::to_string(width_) + " " + std::to_string(height_) + "\">\n";
    // SVG paints in document order, so the background has to come before body_.
    out += "<rect width=\"100%\" height=\"100%\"";
    AppendColor(out, "fill", background_);
    out += "/>\n";
    out += body_;
    out += "</svg>\n";
    return out;
}

void VmSvgPaint::AppendPoints(const std::vector<DevicePoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i)
            body_ += ' ';
        AppendNumber(body_, points[i].x);
        body_ += ',';
        AppendNumber(body_, points[i].y);
    }
}

void VmSvgPaint::StrokePolyline(const std::vector<DevicePoint>& points, bool closed,
                                std::uint32_t argb, double width) {
    // A polygon joins its last point to the first by itself. Without fill="none" SVG would fill
    // the shape black.
    body_ += closed ? "<polygon fill=\"none\" points=\"" : "<polyline fill=\"none\" points=\"";
    AppendPoints(points);
    body_ += '"';
    AppendColor(body_, "stroke", argb);
    body_ += " stroke-width=\"";
    AppendNumber(body_, width);
    body_ += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}

void VmSvgPaint::FillPolygon(const std::vector<DevicePoint>& points, std::uint32_t argb) {
    // Fewer than three points enclose no area, so nothing is written.
    if (points.size() < 3)
        return;
    body_ += "<polygon points=\"";
    AppendPoints(points);
    body_ += '"';
    AppendColor(body_, "fill", argb);
    body_ += "/>\n";
}

void VmSvgPaint::Text(DevicePoint at, const std::string& text, double height, double angle,
                      std::uint32_t argb, unsigned int, const VmFont* font) {
    body_ += "<text x=\"";
    AppendNumber(body_, at.x);
    body_ += "\" y=\"";
    AppendNumber(body_, at.y);
    body_ += "\" font-size=\"";
    AppendNumber(body_, height);
    body_ += "\" font-family=\"";
    body_ += font && !font->GetFace().empty() ? VmXmlText(font->GetFace()) : "sans-serif";
    body_ += '"';
    if (font && font->GetFlags() & VmFont::FlagBold)
        body_ += " font-weight=\"bold\"";
    if (font && font->GetFlags() & VmFont::FlagItalic)
        body_ += " font-style=\"italic\"";
    AppendColor(body_, "fill", argb);
    if (angle != 0) {
        body_ += " transform=\"rotate(";
        // The angle is in radians and counter-clockwise, while SVG turns clockwise in degrees,
        // hence the minus: pi / 2 gives -90. The turn is about the text's own position; without
        // the two coordinates it would be about the picture's corner.
        AppendNumber(body_, -angle * 180 / std::numbers::pi);
        body_ += ' ';
        AppendNumber(body_, at.x);
        body_ += ' ';
        AppendNumber(body_, at.y);
        body_ += ")\"";
    }
    body_ += '>';
    body_ += VmXmlText(text);
    body_ += "</text>\n";
}
