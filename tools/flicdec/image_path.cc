#include "tools/flicdec/image_path.h"

#include <filesystem>
#include <system_error>

namespace flicdec {
namespace fs = std::filesystem;

std::string ProgramFolder(const char* argv0) {
  std::error_code failed;
  fs::path self = fs::read_symlink("/proc/self/exe", failed);
  if (failed) self = fs::absolute(argv0, failed);
  return self.parent_path().string();
}

bool FindImage(const std::string& given, const std::string& programFolder, std::string* path,
               std::string* error) {
  if (!given.empty()) {
    *path = given;  // reading it says what is wrong with it
    return true;
  }
  const fs::path folder(programFolder);
  const fs::path places[] = {folder / "FRAMEDEC.EXE",
                             folder.parent_path() / "dos" / "FRAMEDEC.EXE"};
  for (const fs::path& place : places) {
    std::error_code failed;
    if (fs::is_regular_file(place, failed)) {
      *path = place.string();
      return true;
    }
  }
  *error = "FRAMEDEC.EXE is neither beside flicdec (" + places[0].string() + ") nor at " +
           places[1].string() + "; give its path with --framedec FILE";
  return false;
}

}  // namespace flicdec
