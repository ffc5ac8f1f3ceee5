// Reading the menu file: lines, fields, the checks of each field, and the table's source.

#include "buildtools/mkmenu/menu_file.h"

#include <cstdio>

#include "buildtools/mkmenu/dos_path.h"
#include "menu/layout.h"
#include "platform/cp866.h"
#include "platform/exec/tail.h"

namespace mkmenu {

namespace {

// The characters of one line, or the column (1-based, in bytes) where it stops being
// UTF-8 text: a malformed or overlong sequence, a surrogate, a control character.
bool DecodeLine(const std::string& line, std::vector<unsigned long>* out, size_t* badColumn,
                std::string* why) {
  for (size_t i = 0; i < line.size();) {
    const unsigned char b = static_cast<unsigned char>(line[i]);
    int more = b < 0x80 ? 0 : b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2
             : b >= 0xF0 && b < 0xF5 ? 3 : -1;
    unsigned long cp = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
    bool ok = more >= 0 && i + more < line.size();
    for (int k = 1; ok && k <= more; ++k) {
      const unsigned char c = static_cast<unsigned char>(line[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok && ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      *badColumn = i + 1;
      char text[64];
      std::snprintf(text, sizeof text, "byte %02Xh starts no whole UTF-8 character", b);
      *why = text;
      return false;
    }
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F) {
      *badColumn = i + 1;
      char text[64];
      std::snprintf(text, sizeof text, "control character %02Xh is not text", static_cast<unsigned>(cp));
      *why = text;
      return false;
    }
    out->push_back(cp);
    i += more + 1;
  }
  return true;
}

std::string Utf8(unsigned long cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

std::string Named(unsigned long cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04lX", cp);
  return (cp == '\t' ? std::string("a tab") : "\"" + Utf8(cp) + "\"") + " (" + code + ")";
}

using Chars = std::vector<unsigned long>;

Chars Trimmed(const Chars& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return Chars(s.begin() + b, s.begin() + e);
}

// The code page 866 bytes of `text`; a fault for each character it or the font lacks.
std::string Cp866Of(const Chars& text, const StrokeFont* font, const std::string& field, int line,
                    std::vector<Fault>* faults) {
  std::string bytes;
  Chars reported;
  for (unsigned long cp : text) {
    const int byte = cp > 0xFFFF ? -1 : cp866::FromUnicode(static_cast<u32>(cp));
    const bool inFont = byte >= 0 && (!font || HasGlyph(*font, static_cast<unsigned char>(byte)));
    if (byte >= 0 && inFont) {
      bytes += static_cast<char>(byte);
      continue;
    }
    bool again = false;
    for (unsigned long r : reported) again = again || r == cp;
    if (again) continue;
    reported.push_back(cp);
    faults->push_back({line, field + ": " + Named(cp) +
                                 (byte < 0 ? " is not in code page 866" : " is not in the menu's font")});
  }
  return bytes;
}

void ReadLine(const Chars& chars, int line, const StrokeFont& font, std::vector<Item>* items,
              std::vector<Fault>* faults) {
  const Chars all = Trimmed(chars);
  if (all.empty() || all[0] == '#') return;
  size_t bar1 = 0;
  while (bar1 < all.size() && all[bar1] != '|') ++bar1;
  if (bar1 == all.size()) {
    faults->push_back({line, "no \"|\" between the label and the tool's path"});
    return;
  }
  size_t bar2 = bar1 + 1;
  while (bar2 < all.size() && all[bar2] != '|') ++bar2;
  const Chars label = Trimmed(Chars(all.begin(), all.begin() + bar1));
  const Chars path = Trimmed(Chars(all.begin() + bar1 + 1, all.begin() + bar2));
  const Chars tail =
      bar2 < all.size() ? Trimmed(Chars(all.begin() + bar2 + 1, all.end())) : Chars();

  const size_t before = faults->size();
  Item item{"", "", "", line};
  if (label.empty()) {
    faults->push_back({line, "the label is empty"});
  } else {
    item.label = Cp866Of(label, &font, "label", line, faults);
    if (faults->size() == before) {
      const int width = TextWidth(font, MenuLayout::kLabelSize,
                                  reinterpret_cast<const unsigned char*>(item.label.data()),
                                  static_cast<int>(item.label.size()));
      if (!MenuLayout::LabelFits(width))
        faults->push_back({line, "the label is " + std::to_string(width) +
                                     " pixels wide, the bar holds " +
                                     std::to_string(MenuLayout::kBarRight - MenuLayout::kBarLeft + 1)});
    }
  }
  std::string ascii;
  bool isAscii = true;
  for (unsigned long cp : path) {
    isAscii = isAscii && cp < 0x80;
    ascii += static_cast<char>(cp);
  }
  const std::string pathFault = isAscii ? ToolPathFault(ascii) : "a letter outside ASCII in the path";
  if (!pathFault.empty())
    faults->push_back({line, "path: " + pathFault});
  else
    item.path = ascii;
  if (!tail.empty()) {
    const std::string text = Cp866Of(tail, nullptr, "command tail", line, faults);
    item.tail = " " + text;
    if (static_cast<int>(item.tail.size()) > kMaxTailText)
      faults->push_back({line, "the command tail is " + std::to_string(text.size()) +
                                   " characters, DOS takes " + std::to_string(kMaxTailText - 1) +
                                   " after the blank before it"});
  }
  items->push_back(item);
}

}  // namespace

void ReadMenuFile(const std::string& text, const StrokeFont& font, std::vector<Item>* items,
                  std::vector<Fault>* faults) {
  items->clear();
  faults->clear();
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int line = 0;
  while (start < text.size()) {
    ++line;
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string bytes = text.substr(start, end - start);
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    start = end + 1;
    Chars chars;
    size_t column = 0;
    std::string why;
    if (!DecodeLine(bytes, &chars, &column, &why)) {
      faults->push_back({line, "not UTF-8 text at column " + std::to_string(column) + ": " + why});
      continue;
    }
    const size_t had = items->size();
    ReadLine(chars, line, font, items, faults);
    if (items->size() > had && static_cast<int>(items->size()) == MenuLayout::kMaxItems + 1)
      faults->push_back({line, "item " + std::to_string(items->size()) + ": at most " +
                                   std::to_string(MenuLayout::kMaxItems) +
                                   " items fit above the credit line"});
  }
  // A file whose lines were all refused has its faults named already.
  if (items->empty() && faults->empty()) faults->push_back({0, "no items: the menu needs at least one"});
}

std::string MenuItemsSource(const std::vector<Item>& items, const std::string& origin) {
  auto literal = [](const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x7F || c == '?') {  // '?' too: no trigraphs
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        out += octal;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  };
  std::string text = "// Generated by mkmenu from " + origin + ": do not edit.\n\n";
  text += "#include \"menu/items.h\"\n\n";
  text += "extern const u8 MenuItemCount = " + std::to_string(items.size()) + ";\n";
  text += "extern const MenuItem MenuItems[] = {\n";
  for (const Item& item : items)
    text += "    {" + literal(item.label) + ", " + literal(item.path) + ", " + literal(item.tail) +
            "},  // line " + std::to_string(item.line) + "\n";
  text += "};\n";
  return text;
}

}  // namespace mkmenu
