#include "batch/raster_output.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>

#include "batch/command_errors.hpp"
#include "batch/output_format.hpp"
#include "batch/shared_library.hpp"

namespace ionpred::batch {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;  // a PDF point per SVG pixel at 96 per inch

// The shared libraries of the renderer, as Debian's librsvg2-2 and libcairo2 install them.
constexpr const char* kRsvgLibrary = "librsvg-2.so.2";
constexpr const char* kCairoLibrary = "libcairo.so.2";

constexpr const char* kFailure = "cannot render the picture: ";

[[noreturn]] void fail(const std::string& what) {
  throw OutputError(kFailure + what);
}

// The calls of librsvg, GLib and cairo that a rendering makes. The libraries are opened when
// the first PNG or PDF is rendered, not when the program starts: a run that writes tables or
// SVG does not map them and the dozens of libraries beneath them (some 7 MiB of memory that a
// large grid would carry to its end).
struct Renderer {
  decltype(&rsvg_handle_new_from_data) new_from_data;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsic_size;
  decltype(&rsvg_handle_render_document) render_document;
  decltype(&g_object_unref) object_unref;
  decltype(&g_error_free) error_free;
  decltype(&cairo_image_surface_create) image_surface_create;
  decltype(&cairo_surface_write_to_png_stream) write_to_png_stream;
  decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream;
  decltype(&cairo_create) create;
  decltype(&cairo_set_source_rgb) set_source_rgb;
  decltype(&cairo_paint) paint;
  decltype(&cairo_destroy) destroy;
  decltype(&cairo_status) status;
  decltype(&cairo_status_to_string) status_to_string;
  decltype(&cairo_surface_destroy) surface_destroy;
  decltype(&cairo_surface_finish) surface_finish;
  decltype(&cairo_surface_status) surface_status;
};

// A function of a library (or of one it depends on), by name.
template <typename Function>
void bind(void* library, const char* name, Function& function) {
  void* address = shared_library_symbol(library, name);
  if (address == nullptr) fail(std::string("no function ") + name + " in the renderer's libraries");
  function = reinterpret_cast<Function>(address);
}

Renderer load_renderer() {
  void* const rsvg =
      open_shared_library(kRsvgLibrary, kFailure);  // with GLib and GObject beneath it
  void* const cairo =
      open_shared_library(kCairoLibrary, kFailure);  // kept open for the rest of the run
  Renderer r{};
  bind(rsvg, "rsvg_handle_new_from_data", r.new_from_data);
  bind(rsvg, "rsvg_handle_get_intrinsic_size_in_pixels", r.intrinsic_size);
  bind(rsvg, "rsvg_handle_render_document", r.render_document);
  bind(rsvg, "g_object_unref", r.object_unref);
  bind(rsvg, "g_error_free", r.error_free);
  bind(cairo, "cairo_image_surface_create", r.image_surface_create);
  bind(cairo, "cairo_surface_write_to_png_stream", r.write_to_png_stream);
  bind(cairo, "cairo_pdf_surface_create_for_stream", r.pdf_surface_create_for_stream);
  bind(cairo, "cairo_create", r.create);
  bind(cairo, "cairo_set_source_rgb", r.set_source_rgb);
  bind(cairo, "cairo_paint", r.paint);
  bind(cairo, "cairo_destroy", r.destroy);
  bind(cairo, "cairo_status", r.status);
  bind(cairo, "cairo_status_to_string", r.status_to_string);
  bind(cairo, "cairo_surface_destroy", r.surface_destroy);
  bind(cairo, "cairo_surface_finish", r.surface_finish);
  bind(cairo, "cairo_surface_status", r.surface_status);
  return r;
}

const Renderer& renderer() {
  static const Renderer loaded = load_renderer();
  return loaded;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Collects what cairo writes into a string.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The message of a GLib error, which it then frees.
std::string error_text(const Renderer& r, GError* error, const char* otherwise) {
  const std::string message = error ? error->message : otherwise;
  if (error) r.error_free(error);
  return message;
}

struct HandleFree {
  void operator()(RsvgHandle* handle) const { renderer().object_unref(handle); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { renderer().surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* context) const { renderer().destroy(context); }
};

// Draws the document onto a surface of the given size in its own units, on white when asked
// (a picture scaled to a size of another shape leaves bands beside it).
void draw(const Renderer& r, RsvgHandle* handle, cairo_surface_t* surface, double width,
          double height, bool white) {
  const std::unique_ptr<cairo_t, ContextFree> context(r.create(surface));
  if (white) {
    r.set_source_rgb(context.get(), 1.0, 1.0, 1.0);
    r.paint(context.get());
  }
  const RsvgRectangle viewport{0.0, 0.0, width, height};
  GError* error = nullptr;
  if (!r.render_document(handle, context.get(), &viewport, &error)) {
    fail(error_text(r, error, "librsvg refused it"));
  }
  if (r.status(context.get()) != CAIRO_STATUS_SUCCESS) {
    fail(r.status_to_string(r.status(context.get())));
  }
}

}  // namespace

PictureFormat picture_format(std::string_view format, std::string_view path) {
  const std::string name = lower(output_format(format, path, {"svg", "png", "pdf"}));
  if (name == "svg") return PictureFormat::svg;
  if (name == "png") return PictureFormat::png;
  if (name == "pdf") return PictureFormat::pdf;
  throw UsageError("--format: " + std::string(format) + " is not svg, png or pdf");
}

std::optional<PictureSize> picture_size(std::string_view option, std::string_view text,
                                        PictureFormat format) {
  if (text.empty()) return std::nullopt;
  const std::string named = std::string(option) + ": " + std::string(text);
  if (format == PictureFormat::svg) {
    throw UsageError(named + ": a size is for PNG and PDF pictures; an SVG scales by itself");
  }
  const std::size_t cross = text.find('x');
  PictureSize size;
  const auto whole = [](std::string_view digits, int& value) {
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return true;
  };
  if (cross == std::string_view::npos || !whole(text.substr(0, cross), size.width) ||
      !whole(text.substr(cross + 1), size.height)) {
    throw UsageError(named + " is not WIDTHxHEIGHT in pixels, such as 2000x1120");
  }
  for (const int side : {size.width, size.height}) {
    if (side < kLeastPictureSide || side > kMostPictureSide) {
      throw UsageError(named + ": each side is " + std::to_string(kLeastPictureSide) + " to " +
                       std::to_string(kMostPictureSide) + " pixels");
    }
  }
  return size;
}

std::string picture_bytes(const std::string& svg, PictureFormat format,
                          const std::optional<PictureSize>& size) {
  if (format == PictureFormat::svg) return svg;
  const Renderer& r = renderer();

  // The document and its size in pixels.
  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, HandleFree> handle(
      r.new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) fail(error_text(r, error, "librsvg cannot read it"));
  gdouble width = 0.0, height = 0.0;
  if (!r.intrinsic_size(handle.get(), &width, &height) || width < 1.0 || height < 1.0) {
    fail("the SVG has no size in pixels");
  }
  if (size) {
    width = size->width;
    height = size->height;
  }
  const bool white = size.has_value();

  // The surface of the format, drawn on and written out.
  std::string bytes;
  if (format == PictureFormat::png) {
    const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        r.image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width)),
                               static_cast<int>(std::ceil(height))));
    draw(r, handle.get(), surface.get(), width, height, white);
    if (r.write_to_png_stream(surface.get(), append_bytes, &bytes) != CAIRO_STATUS_SUCCESS) {
      fail("cairo cannot write the PNG");
    }
  } else {
    const double w = width * kPointsPerPixel, h = height * kPointsPerPixel;
    const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        r.pdf_surface_create_for_stream(append_bytes, &bytes, w, h));
    draw(r, handle.get(), surface.get(), w, h, white);
    r.surface_finish(surface.get());
    if (r.surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      fail(r.status_to_string(r.surface_status(surface.get())));
    }
  }
  return bytes;
}

}  // namespace ionpred::batch
