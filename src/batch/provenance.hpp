// Where the numbers of an output come from: the SHA-256 digest of each monthly coefficient
// file used (of the bytes its numbers were read from), whether those files are the bundled
// synthetic demonstration set, the program and its version, the time of the run and its command
// line. Every writer of ionpred-map puts these into its output in its own form.
#pragma once

#include <ctime>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// The note that every picture made from the demonstration set shows, and that ionpred-map
// prints once on standard error.
inline constexpr std::string_view kSyntheticNote =
    "synthetic demonstration coefficients \u2014 not for forecasting";

// The licence of the program, as the outputs name it.
inline constexpr std::string_view kLicense = "MIT";

// One monthly coefficient file that an output used.
struct CoefficientDigest {
  int month;           // 1 = January to 12 = December
  std::string name;    // "URSI16.ASC"
  std::string sha256;  // 64 lower-case hexadecimal digits
  bool demonstration;  // the digest is that of the bundled file of the month
};

struct Provenance {
  std::vector<CoefficientDigest> files;  // in order of month
  std::string source;                    // "ionpred-map 0.1.0"
  std::string created;                   // UTC time of the run, "2026-12-23T22:49:09Z"
  std::string command_line;              // as typed, words separated by blanks

  // True when any file used is one of the demonstration set: the output is then not a
  // forecast.
  bool synthetic() const;

  // The history line: the UTC time of the run, then the command line.
  std::string history() const;

  // "URSI16.ASC:<digest>" for each file, separated by blanks.
  std::string digests_text() const;
};

// SHA-256 of bytes, by OpenSSL's message-digest interface.
//
// Given:    bytes   what to digest
//           path    the file they come from, for the error
// Returns:  64 lower-case hexadecimal digits
// Throws ionpred::DataError (CF005) when OpenSSL fails.
std::string sha256_of_bytes(std::string_view bytes, const std::string& path);

// SHA-256 of the bytes of a file, by OpenSSL's message-digest interface.
//
// Given:    path   the file
// Returns:  64 lower-case hexadecimal digits
// Throws ionpred::DataError (CF001 when it cannot be opened, CF005 when it cannot be read).
std::string sha256_of_file(const std::string& path);

// Whether a digest is that of the bundled demonstration file of a month.
//
// Given:    month    1 to 12
//           sha256   64 lower-case hexadecimal digits
bool is_demonstration_digest(int month, std::string_view sha256);

// The digests of the bundled demonstration files URSI11.ASC (index 0, January) to URSI22.ASC,
// kept here alone; a test compares them with the files of data/demo.
extern const char* const kDemonstrationDigests[12];

// The provenance of an output made from the coefficients of some months that a predictor has
// read: each month's digest is that of the bytes its numbers were read from, as the
// predictor kept them when it read the file (the file is not read again).
//
// Given:    predictor      the predictor of the run
//           months         the months whose files were used, 1 to 12, all read
//           command_line   the command line of the run
//           now            the time of the run
// Throws std::logic_error for a month that the predictor has not read.
Provenance provenance_of(const ionpred::Predictor& predictor, const std::set<int>& months,
                         std::string command_line, std::time_t now);

// A time as ISO 8601 in UTC to the second: "2026-12-23T22:49:09Z".
std::string utc_timestamp(std::time_t time);

// Text for a CSV comment line: every byte of a control character (U+0000 to U+001F, U+007F,
// and U+0080 to U+009F in their UTF-8 form) as \xHH with two lower-case hexadecimal digits,
// so that no line end or other control breaks out of the comment; every other byte as it is.
std::string csv_comment_text(std::string_view text);

// The provenance as comment lines for CSV, each "# key: value", in the order source,
// date_created, history, license, coefficients_synthetic, coefficients_sha256, their values
// by csv_comment_text.
void write_csv_metadata(const Provenance& provenance, std::ostream& out);

// The provenance as one JSON object on one line, the first line of a JSON lines output:
// {"metadata":{"source":...,"date_created":...,"history":...,"license":...,
//  "coefficients_synthetic":true,"coefficients_sha256":{"URSI16.ASC":"..."}}}
std::string json_metadata_line(const Provenance& provenance);

// Text as a JSON string, with its quotes: quotes, backslashes and control characters below
// U+0020 escaped, and each byte that is not part of a well-formed UTF-8 sequence written as
// \ufffd (the replacement character), so that the string is valid JSON for any bytes.
std::string json_string(std::string_view text);

}  // namespace ionpred::batch
