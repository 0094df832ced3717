/*
 * Serialises a PlotPicture into SVG text by appending to one string. It writes a root element with
 * the picture's size, a full-size background rect, then every rect, line, polyline trace and text
 * label in that order. In SVG's painting order this puts labels over traces, traces over lines and
 * lines over rects. Small helpers format numbers to one decimal place, colours as hex, and label
 * text as escaped XML.
 */
#include "signalplot/SvgWriter.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace kv::signalplot {
namespace {

// Coordinates to a tenth of a pixel keep a long trace's text short.
void Number(std::string& out, double value) {
    char text[32];
    // Example: 7.96 prints as "8.0" and is written as "8"; -0.04 prints as "-0.0", is shortened to
    // "-0" and is written as "0".
    const int length = std::snprintf(text, sizeof text, "%.1f", value);
    std::string_view number(text, static_cast<std::size_t>(length));
    if (number.ends_with(".0")) {
        number.remove_suffix(2);
    }
    out += number == "-0" ? "0" : number;
}

void Colour(std::string& out, Rgb colour) {
    char text[8];
    // Seven characters plus the terminator fill the buffer: r 255, g 170, b 0 gives #ffaa00.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    out += text;
}

// Escapes &, <, > and the double quote. Bytes from 0x80 up pass unchanged, so multi-byte UTF-8
// text survives.
void Escaped(std::string& out, const std::string& text) {
    for (const char c : text) {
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
            default:
                // Control characters are not allowed in XML text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                    // Newlines and carriage returns are dropped along with the other control
                    // characters; tab is kept.
                    out += c;
                }
        }
    }
}

const char* AnchorName(Anchor anchor) {
    switch (anchor) {
        case Anchor::Middle:
            return "middle";
        case Anchor::End:
            return "end";
        case Anchor::Start:
            break;
    }
    // Start, and any value not listed, falls back to "start", which is SVG's default anchor.
    return "start";
}

// Appends ` name="value"` for each pair.
void Numbers(std::string& out, std::initializer_list<std::pair<const char*, double>> attributes) {
    for (const auto& [name, value] : attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        Number(out, value);
        out += '"';
    }
}

void Paint(std::string& out, const char* name, Rgb colour) {
    out += ' ';
    out += name;
    out += "=\"";
    Colour(out, colour);
    out += '"';
}

}  // namespace

std::string WriteSvg(const PlotPicture& picture) {
    std::string out;
    // The reserve is only an estimate from the element counts; the string still grows past it when
    // needed.
    out.reserve(64 * (picture.rects.size() + picture.lines.size() + picture.labels.size()) +
                16 * picture.traces.size() + 1024);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    Numbers(out, {{"width", picture.width}, {"height", picture.height}});
    // Preserved spaces keep the header's columns apart.
    out +=
        " xml:space=\"preserve\" font-family=\"DejaVu Sans, WenQuanYi Micro Hei, "
        "sans-serif\">\n<rect width=\"100%\" height=\"100%\"";
    // The background goes first, so every element written later is painted over it.
    Paint(out, "fill", picture.background);
    out += "/>\n";
    for (const PlotRect& rect : picture.rects) {
        out += "<rect";
        Numbers(out,
                {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}});
        Paint(out, "fill", rect.fill);
        out += "/>\n";
    }
    for (const PlotLine& line : picture.lines) {
        out += "<line";
        Numbers(out, {{"x1", line.x1},
                      {"y1", line.y1},
                      {"x2", line.x2},
                      {"y2", line.y2},
                      {"stroke-width", line.width}});
        Paint(out, "stroke", line.colour);
        out += "/>\n";
    }
    for (const PlotTrace& trace : picture.traces) {
        out += "<polyline fill=\"none\"";
        Paint(out, "stroke", trace.colour);
        Numbers(out, {{"stroke-width", trace.width}});
        out += " points=\"";
        // Points are written as x,y pairs separated by spaces.
        for (const auto& [x, y] : trace.points) {
            Number(out, x);
            out += ',';
            Number(out, y);
            out += ' ';
        }
        out += "\"/>\n";
    }
    for (const PlotLabel& label : picture.labels) {
        out += "<text";
        Numbers(out, {{"x", label.x}, {"y", label.y}, {"font-size", label.size}});
        Paint(out, "fill", label.colour);
        out += " text-anchor=\"";
        out += AnchorName(label.anchor);
        // Only a bold label gets a font-weight attribute; the start tag is closed here, before the
        // escaped text.
        out += label.bold ? "\" font-weight=\"bold\">" : "\">";
        Escaped(out, label.text);
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace kv::signalplot
