#include "tools/flicdec/options.h"

#include <cstdint>

namespace flicdec {
namespace {

// A decimal number of digits only, without sign or overflow.
bool ParseCount(const std::string& text, size_t* value) {
  if (text.empty()) return false;
  size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    size_t digit = static_cast<size_t>(c - '0');
    // Tests before multiplying whether n * 10 + digit would exceed SIZE_MAX. If the maximum were
    // 255, n = 25 would take digit 5 (250 / 10 = 25) but not 6 (249 / 10 = 24).
    if (n > (SIZE_MAX - digit) / 10) return false;
    n = n * 10 + digit;
  }
  *value = n;
  return true;
}

}  // namespace

const char kUsage[] =
    "usage: flicdec [--image] [--framedec FILE] [--out DIR | --sheet FILE.png [--columns N]] FILE\n";

bool ParseOptions(int argc, const char* const* argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--image") {
      o->image = true;
      continue;
    }
    if (a == "--out" || a == "--sheet" || a == "--columns" || a == "--framedec") {
      if (i + 1 == argc) {
        *error = a + " needs a value";
        return false;
      }
      std::string value = argv[++i];
      if (a == "--out") {
        o->outDir = value;
      } else if (a == "--framedec") {
        o->framedec = value;
        o->image = true;
      } else if (a == "--sheet") {
        o->sheet = value;
      } else if (!ParseCount(value, &o->columns) || o->columns == 0) {
        *error = "--columns takes a whole number of at least 1, not \"" + value + "\"";
        return false;
      }
    } else if (!a.empty() && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else if (!o->input.empty()) {
      *error = "one input file only (" + o->input + " and " + a + ")";
      return false;
    } else {
      o->input = a;
    }
  }
  if (o->input.empty()) {
    *error = "no input file";
    return false;
  }
  return true;
}

}  // namespace flicdec
