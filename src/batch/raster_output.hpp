// The pictures of ionpred-map as PNG or PDF: the SVG text that every picture is drawn as,
// rendered by librsvg onto a cairo surface. There is one drawing of each picture, the SVG;
// these are two more ways of writing it.
#pragma once

#include <optional>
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

// The size of a PNG or PDF picture in pixels (a PDF has 0.75 point to the pixel).
struct PictureSize {
  int width = 0;
  int height = 0;
};

// The fewest and most pixels of a side of a picture of a given size: the largest picture
// takes 144 MiB of memory while it is drawn.
inline constexpr int kLeastPictureSide = 100;
inline constexpr int kMostPictureSide = 6000;

// The --size option, WIDTHxHEIGHT in pixels ("2000x1120"); no size (the SVG's own) when the
// text is empty.
//
// Given:    option   the option's name, for the error
//           text     the option's value
//           format   the picture's format: only PNG and PDF take a size
// Throws UsageError for a text that is not two whole numbers joined by "x", a side outside
// kLeastPictureSide to kMostPictureSide, or a size for an SVG picture.
std::optional<PictureSize> picture_size(std::string_view option, std::string_view text,
                                        PictureFormat format);

// The picture in a format: the SVG text itself, or its rendering at 1 pixel per SVG unit
// (PNG) or 0.75 point per SVG unit, as 96 pixels to the inch (PDF). A size given scales the
// picture to fit it, centred on white where its shape is not the picture's.
//
// Given:    svg      a complete SVG document with width and height in pixels
//           format   the format wanted
//           size     the size of a PNG or PDF, or none for the SVG's own
// Returns:  the bytes of the file
// Throws OutputError when librsvg cannot read the SVG or cairo cannot render it.
std::string picture_bytes(const std::string& svg, PictureFormat format,
                          const std::optional<PictureSize>& size = std::nullopt);

}  // namespace ionpred::batch
