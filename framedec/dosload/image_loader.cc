// FRAMEDEC.EXE loaded at run time: the MZ header gives the code image's length, the
// image goes unchanged into a block DOS allocates for it.

// gcc's 16-bit code knows no far pointers: the routines are called through FarCall at
// the include's offsets, and its pointer types are not used.
#define FRAMEDEC_FAR
#define FRAMEDEC_PASCAL
#include "framedec/dosload/image_loader.h"

#include "dos/FRAMEDEC.H"
#include "platform/dos/farblocks.h"
#include "platform/iostatus.h"

namespace FrameDecoderImage {
namespace {

u16 HeaderWord(const u8* h, u16 at) { return static_cast<u16>(h[at] | h[at + 1] << 8); }

// The code image's length from the MZ header: the file's length in 512-byte pages (the
// last one holding `lastPage` bytes, 0 for a full one) less the header. 0 when the
// header is not the image's.
u16 CodeBytes(const u8* h) {
  if (h[0] != 'M' || h[1] != 'Z' || HeaderWord(h, 8) != FRAMEDEC_HEADER_BYTES / 16) return 0;
  u16 lastPage = HeaderWord(h, 2), pages = HeaderWord(h, 4);
  if (pages == 0 || pages > 128 || lastPage >= 512) return 0;
  u32 file = static_cast<u32>(pages - (lastPage ? 1 : 0)) * 512 + lastPage;
  if (file <= FRAMEDEC_HEADER_BYTES || file - FRAMEDEC_HEADER_BYTES > 0xFFF0) return 0;
  return static_cast<u16>(file - FRAMEDEC_HEADER_BYTES);
}

}  // namespace

LoadStatus Load(const ShortString& path, u16 offset, Loaded* image) {
  File f;
  FileMode = 0;
  Reset(f, path);
  if (IOResult() != 0) return LoadStatus::kCannotOpen;
  u8 header[FRAMEDEC_HEADER_BYTES];
  u16 got = BlockRead(f, header, sizeof header);
  u16 bytes = got == sizeof header && IOResult() == 0 ? CodeBytes(header) : 0;
  LoadStatus status = LoadStatus::kNotAnImage;
  if (bytes >= 3 * FRAMEDEC_ROUTINES && static_cast<u32>(offset) + bytes <= 0xFFF0) {
    u16 segment = DosMemory::Allocate(static_cast<u16>((offset + bytes + 15) / 16));
    if (segment == 0) {
      status = LoadStatus::kNoMemory;
    } else if (DosMemory::ReadFar(f, segment, offset, bytes) == bytes) {
      *image = Loaded{segment, offset, bytes};
      status = LoadStatus::kLoaded;
    }
  }
  Close(f);
  IOResult();
  return status;
}

const char* LoadStatusText(LoadStatus status) {
  switch (status) {
    case LoadStatus::kLoaded: return "loaded";
    case LoadStatus::kCannotOpen: return "cannot open";
    case LoadStatus::kNotAnImage: return "not a frame decoder image";
    case LoadStatus::kNoMemory: return "not enough memory for the frame decoder";
  }
  return "";
}

}  // namespace FrameDecoderImage
