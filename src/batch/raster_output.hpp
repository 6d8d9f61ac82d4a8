// The pictures of ionpred-map as PNG or PDF: the SVG text that every picture is drawn as,
// rendered by librsvg onto a cairo surface. There is one drawing of each picture, the SVG;
// these are two more ways of writing it.
#pragma once

#include <string>
#include <string_view>

namespace ionpred::batch {

enum class PictureFormat { svg, png, pdf };

// The format of a picture: the one named by `format` when it is not empty ("svg", "png",
// "pdf"), else the one of the file name's extension (.svg, .png, .pdf, in any case), else
// SVG (also for standard output, "-").
//
// Throws UsageError for a format name it does not know.
PictureFormat picture_format(std::string_view format, std::string_view path);

// The picture in a format: the SVG text itself, or its rendering at 1 pixel per SVG unit
// (PNG) or 0.75 point per SVG unit, as 96 pixels to the inch (PDF).
//
// Given:    svg      a complete SVG document with width and height in pixels
//           format   the format wanted
// Returns:  the bytes of the file
// Throws OutputError when librsvg cannot read the SVG or cairo cannot render it.
std::string picture_bytes(const std::string& svg, PictureFormat format);

}  // namespace ionpred::batch
