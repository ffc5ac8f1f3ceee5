// The rules of DOS names, applied to the parts of a tool's path.

#include "buildtools/mkmenu/dos_path.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace mkmenu {

namespace {

// Besides letters and digits, the signs DOS takes in a name.
bool NameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'()-@^_`{}~", c);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// DOS opens these devices whatever the folder or extension ("A\NUL.EXE" is the device).
bool DeviceName(const std::string& base) {
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
  const std::string upper = Upper(base);
  for (const char* device : kDevices)
    if (upper == device) return true;
  return false;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string PartFault(const std::string& part) {
  if (part.empty()) return "an empty folder name (\"\\\\\" or a \"\\\" at an end)";
  if (part == "." || part == "..") return Quoted(part) + " is no name: the path must stay below the root";
  for (char c : part)
    if (c != '.' && !NameCharacter(c))
      return Quoted(part) + " holds " + (c == ' ' ? std::string("a blank") : Quoted(std::string(1, c))) +
             ", which DOS names cannot";
  const size_t dot = part.find('.');
  const std::string base = part.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : part.substr(dot + 1);
  if (base.empty()) return Quoted(part) + " has no name before its extension";
  if (base.size() > 8) return Quoted(part) + " is longer than 8 characters before its extension";
  if (ext.find('.') != std::string::npos) return Quoted(part) + " has more than one \".\"";
  if (dot != std::string::npos && ext.empty()) return Quoted(part) + " ends with a \".\"";
  if (ext.size() > 3) return Quoted(part) + " has an extension longer than 3 characters";
  if (DeviceName(base)) return Quoted(part) + " is a DOS device name";
  return "";
}

}  // namespace

std::string ToolPathFault(const std::string& path) {
  if (path.empty()) return "no tool path";
  if (path.find(':') != std::string::npos)
    return "the path names a drive: the menu searches the drives itself";
  if (path[0] == '\\' || path[0] == '/')
    return "the path starts at a root: it is written below the root, without \"\\\" first";
  if (path.find('/') != std::string::npos) return "\"/\" in the path: DOS folders are split by \"\\\"";
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (const std::string& part : parts) {
    const std::string fault = PartFault(part);
    if (!fault.empty()) return fault;
  }
  const std::string& file = parts.back();
  const size_t dot = file.find('.');
  const std::string ext = Upper(dot == std::string::npos ? "" : file.substr(dot + 1));
  if (ext != "EXE" && ext != "COM")
    return Quoted(file) + " is not a program DOS starts (.EXE or .COM)";
  const int folderPart = static_cast<int>(path.size() - file.size()) + 1;  // "\" ... "\"
  if (folderPart > kMaxFolderPart)
    return "the folders take " + std::to_string(folderPart) + " characters, DOS keeps " +
           std::to_string(kMaxFolderPart);
  return "";
}

}  // namespace mkmenu
