#include "batch/raster_output.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "batch/command_errors.hpp"

namespace ionpred::batch {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;  // a PDF point per SVG pixel at 96 per inch

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Collects what cairo writes into a string.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void fail(const std::string& what) {
  throw OutputError("cannot render the picture: " + what);
}

struct HandleFree {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Draws the document onto a surface of the given size in its own units.
void draw(RsvgHandle* handle, cairo_surface_t* surface, double width, double height) {
  const std::unique_ptr<cairo_t, ContextFree> context(cairo_create(surface));
  const RsvgRectangle viewport{0.0, 0.0, width, height};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle, context.get(), &viewport, &error)) {
    const std::string message = error ? error->message : "librsvg refused it";
    if (error) g_error_free(error);
    fail(message);
  }
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    fail(cairo_status_to_string(cairo_status(context.get())));
  }
}

}  // namespace

PictureFormat picture_format(std::string_view format, std::string_view path) {
  const std::string name = lower(format.empty() ? path : format);
  if (format.empty()) {
    if (ends_with(name, ".png")) return PictureFormat::png;
    if (ends_with(name, ".pdf")) return PictureFormat::pdf;
    return PictureFormat::svg;
  }
  if (name == "svg") return PictureFormat::svg;
  if (name == "png") return PictureFormat::png;
  if (name == "pdf") return PictureFormat::pdf;
  throw UsageError("--format: " + std::string(format) + " is not svg, png or pdf");
}

std::string picture_bytes(const std::string& svg, PictureFormat format) {
  if (format == PictureFormat::svg) return svg;

  // The document and its size in pixels.
  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, HandleFree> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) {
    const std::string message = error ? error->message : "librsvg cannot read it";
    if (error) g_error_free(error);
    fail(message);
  }
  gdouble width = 0.0, height = 0.0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width < 1.0 ||
      height < 1.0) {
    fail("the SVG has no size in pixels");
  }

  // The surface of the format, drawn on and written out.
  std::string bytes;
  if (format == PictureFormat::png) {
    const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width)),
                                   static_cast<int>(std::ceil(height))));
    draw(handle.get(), surface.get(), width, height);
    if (cairo_surface_write_to_png_stream(surface.get(), append_bytes, &bytes) !=
        CAIRO_STATUS_SUCCESS) {
      fail("cairo cannot write the PNG");
    }
  } else {
    const double w = width * kPointsPerPixel, h = height * kPointsPerPixel;
    const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_pdf_surface_create_for_stream(append_bytes, &bytes, w, h));
    draw(handle.get(), surface.get(), w, h);
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      fail(cairo_status_to_string(cairo_surface_status(surface.get())));
    }
  }
  return bytes;
}

}  // namespace ionpred::batch
