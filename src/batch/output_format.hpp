// The format of a command's output: the one that --format names, else the one that the
// extension of the output's name says, else the command's default. One rule for every
// command, so that "-o map.jpg" or "-o day.svg" for a table is refused instead of written in
// another format under that name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ionpred::batch {

// Given:  format    the value of --format, empty when it was not given
//         path      the output's name, "-" for standard output
//         formats   the formats the command writes, its default first ("csv", "json",
//                   "console", "netcdf", "svg", "png", "pdf")
// Returns `format` when it is given (the command checks it); else the format of the name's
// extension, in any case: .csv, .json (also .jsonl, .ndjson), .nc (also .nc4), .svg, .png,
// .pdf; the console format has none; else, for a name without an extension (standard
// output, /dev/null, "june"), the default.
//
// Throws UsageError, naming the extension and the formats, for an extension that is not one
// of `formats` when `format` is empty.
std::string output_format(std::string_view format, std::string_view path,
                          std::initializer_list<std::string_view> formats);

}  // namespace ionpred::batch
