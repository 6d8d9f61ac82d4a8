/*
 * Settles a command's output format from the --format value, the output's name and the list of
 * formats it writes, by lower-casing the name's extension, mapping its aliases and looking it up
 * in that list.
 */
#include "batch/output_format.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "batch/command_errors.hpp"

namespace ionpred::batch {

namespace {

// The format that an extension (lower case, without its dot) names, or the extension itself.
std::string format_of_extension(const std::string& extension) {
  if (extension == "jsonl" || extension == "ndjson") return "json";
  if (extension == "nc" || extension == "nc4") return "netcdf";
  if (extension == "console") return "";  // no file name chooses the console format
  return extension;
}

}  // namespace

std::string output_format(std::string_view format, std::string_view path,
                          std::initializer_list<std::string_view> formats) {
  if (!format.empty()) return std::string(format);
  const std::string dotted = std::filesystem::path(path).extension().string();
  // extension() keeps the dot, so fewer than 2 characters means no extension or a lone final dot
  // ("june."). The default is read through begin(), so formats must not be empty.
  if (path == "-" || dotted.size() < 2) return std::string(*formats.begin());
  std::string extension = dotted.substr(1);
  // Only A to Z change, whatever the locale: "MAP.SVG" gives "svg".
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  const std::string named = format_of_extension(extension);
  if (std::find(formats.begin(), formats.end(), named) != formats.end()) return named;
  std::string known;
  for (std::string_view f : formats) {
    // Left out of the message because no extension can choose it.
    if (f == "console") continue;
    known += (known.empty() ? "" : ", ") + std::string(f);
  }
  throw UsageError("--output " + std::string(path) + ": " + dotted +
                   " is not a format that this command writes (" + known +
                   "); name one with --format");
}

}  // namespace ionpred::batch
