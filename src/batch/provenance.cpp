/*
 * Records what an output was made from and writes that record as CSV comment lines or as one line
 * of JSON. provenance_of() hashes the coefficient bytes the predictor holds for each month, marks
 * those that match the table of demonstration digests, and adds the command line and the time; the
 * methods of Provenance derive their answers from that record. Hashing goes through a Sha256
 * object, used in the order construct, add, hex. Texts are escaped only when written, so the
 * record itself keeps them as given.
 */
#include "batch/provenance.hpp"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "ionpred/predictor.hpp"
#include "ionpred/version.hpp"

namespace ionpred::batch {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;  // bytes read at a time for the digest

}  // namespace

// The digests of data/demo/URSI11.ASC to URSI22.ASC. When make-demo-coefficients writes new
// files, the test DemonstrationDigests.MatchTheBundledFiles names the new values to put here.
const char* const kDemonstrationDigests[12] = {
    "90ce3c84f8a98d501fb55718bf51318a96575ea6802ea0e77d3e695c7c7d11b8",  // URSI11.ASC
    "2efe607f26292a0e7b862f1ccde6f9aa099dc69086ed22616047109649bee39b",  // URSI12.ASC
    "3ee3e2fb1bc2e774a23d3b64706fff9648489e8d626afea4c50c4c87891b573e",  // URSI13.ASC
    "0504dfa0f7d47c6c8b7a6eb8b614e52395c7e50073d7b71c59a91ae08845beca",  // URSI14.ASC
    "fd0af4dfbf1df35454f0d253555809c7b42fc73a42770550940f6771526bc80a",  // URSI15.ASC
    "72c5af652feb5ca9005ac3a1fd92dfc50ec88fbb1d2e3e2aa228760791138af4",  // URSI16.ASC
    "4f0c4298981f1b08ac4160fe77fcb596f508d0a43dfca9469daa569368094068",  // URSI17.ASC
    "497b8c758941d2b7ce29d08b0afd460e89aeac4e406f069aaf599518be8f6fa2",  // URSI18.ASC
    "7e408281171fbf3214301a44c80ca04d4ef7c10c37ec89dbe178ed2d845b3aa9",  // URSI19.ASC
    "6de1975c97d4bcbc819b1b38e766a84565c2c00fc0bb7a4b85427273eb3c1f1c",  // URSI20.ASC
    "673b684c7edd3a8a4f5af77db52ecb75c86b596445a035b4c18adc96a169669e",  // URSI21.ASC
    "02c39e4d190844ed41554c0ded74a323401046c4b9f84d3c70643bbfb7936085",  // URSI22.ASC
};

// One demonstration file among the months is enough to mark the whole output; with no files the
// answer is false.
bool Provenance::synthetic() const {
  for (const CoefficientDigest& f : files) {
    if (f.demonstration) return true;
  }
  return false;
}

std::string Provenance::history() const {
  return created + " " + command_line;
}

// Pairs of name:digest with a single blank between them, or an empty text without files.
std::string Provenance::digests_text() const {
  std::string text;
  for (const CoefficientDigest& f : files) {
    if (!text.empty()) text += ' ';
    text += f.name + ":" + f.sha256;
  }
  return text;
}

namespace {

// A SHA-256 digest in the making, by OpenSSL's message-digest interface; failures are data
// errors of `path`.
class Sha256 {
 public:
  explicit Sha256(const std::string& path) : path_(path) {
    // A null context is tested first, so EVP_DigestInit_ex is not called with one.
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
      throw ionpred::DataError(path_, "CF005", "cannot start a SHA-256 digest");
    }
  }

  void add(const char* bytes, std::size_t size) {
    // Nothing is passed on for size 0, as the pointer of an empty view may be null. Several calls
    // give the same digest as one call with the joined bytes.
    if (size > 0 && EVP_DigestUpdate(context_.get(), bytes, size) != 1) {
      throw ionpred::DataError(path_, "CF005", "cannot take the SHA-256 digest");
    }
  }

  // The digest in hexadecimal.
  std::string hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // Finishing ends the context's use for this digest, so hex() is called once and after the last
    // add(). For SHA-256 the length is 32, which gives 64 characters.
    if (EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1) {
      throw ionpred::DataError(path_, "CF005", "cannot finish the SHA-256 digest");
    }
    std::string text;
    char pair[3];
    for (unsigned int k = 0; k < length; ++k) {
      // Two digits even for small bytes, 5 giving "05"; pair has room for them and the closing
      // null.
      std::snprintf(pair, sizeof pair, "%02x", digest[k]);
      text += pair;
    }
    return text;
  }

 private:
  // Only a reference: the string given to the constructor must outlive the object.
  const std::string& path_;
  // Already built when the constructor's body runs, so the context is freed even if that body
  // throws.
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_{EVP_MD_CTX_new(),
                                                                         &EVP_MD_CTX_free};
};

}  // namespace

std::string sha256_of_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ionpred::DataError(path, "CF001", "cannot open the file to take its digest");

  // Digest the file block by block.
  Sha256 digest(path);
  std::array<char, kReadBlock> block{};
  while (in) {
    // The last read usually falls short and sets the stream's fail state, yet its bytes count, so
    // they are added before the loop tests the stream. A file of 70000 bytes comes as 65536 and
    // then 4464.
    in.read(block.data(), block.size());
    const std::streamsize got = in.gcount();
    if (got > 0) digest.add(block.data(), static_cast<std::size_t>(got));
  }
  // The loop ends alike at the end of the file and at a read error; without this test, the digest
  // of a part would pass for that of the file.
  if (in.bad()) throw ionpred::DataError(path, "CF005", "the file could not be read");
  return digest.hex();
}

// The path serves only to name the file in an error.
std::string sha256_of_bytes(std::string_view bytes, const std::string& path) {
  Sha256 digest(path);
  digest.add(bytes.data(), bytes.size());
  return digest.hex();
}

bool is_demonstration_digest(int month, std::string_view sha256) {
  // The range is tested before the table is indexed. A digest matches only in its own month and in
  // lower-case hexadecimal, as hex() writes it.
  return month >= 1 && month <= 12 && sha256 == kDemonstrationDigests[month - 1];
}

Provenance provenance_of(const ionpred::Predictor& predictor, const std::set<int>& months,
                         std::string command_line, std::time_t now) {
  Provenance p;
  // A set runs in ascending order without repeats, so p.files holds each month once, in order.
  for (const int month : months) {
    const std::optional<ionpred::CoefficientFileRecord> file = predictor.coefficient_file(month);
    if (!file) {
      throw std::logic_error("the provenance of " + ionpred::coefficient_file_name(month) +
                             ", which the run has not read");
    }
    std::string digest = sha256_of_bytes(file->bytes, file->path);
    // Must come before the digest is moved into the record on the next line.
    const bool demonstration = is_demonstration_digest(month, digest);
    p.files.push_back(
        {month, ionpred::coefficient_file_name(month), std::move(digest), demonstration});
  }
  p.source = "ionpred-map " IONPRED_VERSION;
  p.created = utc_timestamp(now);
  p.command_line = std::move(command_line);
  return p;
}

std::string utc_timestamp(std::time_t time) {
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text (by the table of
// well-formed byte sequences of the Unicode standard: no overlong forms, no surrogates,
// nothing beyond U+10FFFF), or 0 when none starts there.
std::size_t utf8_sequence_length(std::string_view text) {
  // Past the end this gives 0, which is no continuation byte, so a sequence cut short fails the
  // tests below without a check of its length.
  const auto byte = [&](std::size_t k) -> unsigned {
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
  };
  const auto within = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
  const auto continues = [&](std::size_t k) { return within(byte(k), 0x80, 0xBF); };
  const unsigned lead = byte(0);
  if (text.empty()) return 0;
  if (lead < 0x80) return 1;
  if (within(lead, 0xC2, 0xDF)) return continues(1) ? 2 : 0;
  if (lead == 0xE0) return within(byte(1), 0xA0, 0xBF) && continues(2) ? 3 : 0;
  // Tested before the range E1 to EF, which includes ED and would let the surrogates through.
  if (lead == 0xED) return within(byte(1), 0x80, 0x9F) && continues(2) ? 3 : 0;
  if (within(lead, 0xE1, 0xEF)) return continues(1) && continues(2) ? 3 : 0;
  if (lead == 0xF0) return within(byte(1), 0x90, 0xBF) && continues(2) && continues(3) ? 4 : 0;
  if (within(lead, 0xF1, 0xF3)) return continues(1) && continues(2) && continues(3) ? 4 : 0;
  if (lead == 0xF4) return within(byte(1), 0x80, 0x8F) && continues(2) && continues(3) ? 4 : 0;
  return 0;
}

void append_byte_escape(std::string& out, unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
  out += escaped;
}

}  // namespace

// Escapes control characters so that a text stays on its one comment line: a line feed becomes the
// four characters \x0a.
std::string csv_comment_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    const bool c1 = byte == 0xC2 && k + 1 < text.size() &&
                    static_cast<unsigned char>(text[k + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[k + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F) {
      append_byte_escape(out, byte);
    } else if (c1) {
      append_byte_escape(out, byte);
      // The increment takes the second byte of the pair, so the loop does not meet it again.
      append_byte_escape(out, static_cast<unsigned char>(text[++k]));
    } else {
      out += text[k];
    }
  }
  return out;
}

void write_csv_metadata(const Provenance& p, std::ostream& out) {
  out << "# source: " << csv_comment_text(p.source) << '\n'
      << "# date_created: " << csv_comment_text(p.created) << '\n'
      << "# history: " << csv_comment_text(p.history()) << '\n'
      << "# license: " << kLicense << '\n'
      << "# coefficients_synthetic: " << (p.synthetic() ? "true" : "false") << '\n'
      << "# coefficients_sha256: " << csv_comment_text(p.digests_text()) << '\n';
}

// Goes through the text one UTF-8 sequence at a time, so that the result is valid UTF-8 whatever
// bytes come in.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const std::size_t length = utf8_sequence_length(text);
    const char c = text.front();
    if (length == 0) {
      out += "\\ufffd";  // a byte that is not part of a well-formed UTF-8 sequence
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      // c is below 0x20 here, so the cast cannot meet a negative char and four digits are enough.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(text.substr(0, length));
    }
    // After a bad byte only that byte is dropped, so a good character right behind it is kept.
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out + "\"";
}

std::string json_metadata_line(const Provenance& p) {
  std::string line = "{\"metadata\":{\"source\":" + json_string(p.source) +
                     ",\"date_created\":" + json_string(p.created) +
                     ",\"history\":" + json_string(p.history()) +
                     ",\"license\":" + json_string(kLicense) +
                     ",\"coefficients_synthetic\":" + (p.synthetic() ? "true" : "false") +
                     ",\"coefficients_sha256\":{";
  for (std::size_t k = 0; k < p.files.size(); ++k) {
    if (k > 0) line += ',';
    line += json_string(p.files[k].name) + ":" + json_string(p.files[k].sha256);
  }
  // Closes the digests, the metadata and the line's object, in that order.
  return line + "}}}\n";
}

}  // namespace ionpred::batch
