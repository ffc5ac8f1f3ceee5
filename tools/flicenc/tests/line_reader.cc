#include "tools/flicenc/tests/line_reader.h"

#include <cstring>

namespace linereader {
namespace {

// Reads little-endian fields in order; any read past the end sets `short_`.
class Cursor {
 public:
  Cursor(const u8* data, size_t size) : data_(data), size_(size) {}
  u8 Byte() { return pos_ < size_ ? data_[pos_++] : Short(); }
  unsigned Word() {
    unsigned lo = Byte();
    return lo | Byte() << 8;
  }
  const u8* Take(size_t n) {
    if (size_ - pos_ < n) return Short(), nullptr;
    pos_ += n;
    return data_ + pos_ - n;
  }
  bool Ended() const { return short_; }

 private:
  u8 Short() {
    short_ = true;
    pos_ = size_;
    return 0;
  }
  const u8* data_;
  size_t size_, pos_ = 0;
  bool short_ = false;
};

u32 Dword(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

// One chunk applied to the frame with every position checked against its line.
class ChunkReader {
 public:
  ChunkReader(Frame* f, u16 width, u16 height, std::string* fault)
      : f_(f), w_(width), h_(height), fault_(fault) {}

  void Palette(Cursor c, bool six) {
    unsigned packets = c.Word(), entry = 0;
    for (unsigned i = 0; i < packets && !c.Ended(); ++i) {
      entry += c.Byte();
      unsigned count = c.Byte();
      if (count == 0) count = 256;
      if (entry + count > 256) return Fault("palette packet past entry 255");
      for (unsigned k = 0; k < 3 * count; ++k) {
        u8 v = c.Byte();
        f_->dac[3 * entry + k] = six ? v & 63 : v >> 2;
      }
      entry += count;
    }
    if (c.Ended()) Fault("palette chunk ends early");
  }

  void ByteRun(Cursor c) {
    for (unsigned y = 0; y < h_ && fault_->empty(); ++y) {
      unsigned count = c.Byte(), packets = 0;
      for (unsigned x = 0; x < w_ && !c.Ended(); ++packets) {
        int size = static_cast<signed char>(c.Byte());
        unsigned n = static_cast<unsigned>(size < 0 ? -size : size);
        if (x + n > w_) return Fault(y, "BYTE_RUN packet past the end of the line");
        if (size >= 0) {
          std::memset(At(x, y), c.Byte(), n);
        } else if (const u8* p = c.Take(n)) {
          std::memcpy(At(x, y), p, n);
        }
        x += n;
      }
      if (c.Ended()) return Fault(y, "BYTE_RUN chunk ends early");
      if (count != packets) return Fault(y, "BYTE_RUN packet count differs from the packets");
    }
  }

  void ByteDelta(Cursor c) {
    unsigned first = c.Word(), lines = c.Word();
    if (first + lines > h_) return Fault("DELTA_FLI lines past the frame");
    for (unsigned y = first; y < first + lines && fault_->empty(); ++y) {
      unsigned packets = c.Byte(), x = 0;
      for (unsigned i = 0; i < packets && !c.Ended(); ++i) {
        x += c.Byte();
        int size = static_cast<signed char>(c.Byte());
        unsigned n = static_cast<unsigned>(size < 0 ? -size : size);
        if (x + n > w_) return Fault(y, "DELTA_FLI packet past the end of the line");
        if (size < 0) {
          std::memset(At(x, y), c.Byte(), n);
        } else if (const u8* p = c.Take(n)) {
          std::memcpy(At(x, y), p, n);
        }
        x += n;
      }
      if (c.Ended()) return Fault(y, "DELTA_FLI chunk ends early");
    }
  }

  void WordDelta(Cursor c) {
    unsigned lines = c.Word(), y = 0;
    for (unsigned line = 0; line < lines && fault_->empty(); ++line) {
      unsigned op = c.Word();
      int last = -1;  // the line's last pixel, stored after its packets
      for (; !c.Ended() && op & 0x8000; op = c.Word()) {
        if (op & 0x4000) {  // 11: skip lines
          y += 0x10000 - op;
        } else {            // 10: the last pixel of this line
          last = op & 0xFF;
        }
      }
      if (c.Ended()) return Fault(y, "DELTA_FLC chunk ends early");
      if (op & 0x4000) return Fault(y, "DELTA_FLC word of the undefined kind 01");
      if (y >= h_) return Fault(y, "DELTA_FLC line below the frame");
      unsigned x = 0;
      for (unsigned i = 0; i < op && !c.Ended(); ++i) {
        x += c.Byte();
        int size = static_cast<signed char>(c.Byte());
        unsigned n = 2 * static_cast<unsigned>(size < 0 ? -size : size);
        if (x + n > w_) return Fault(y, "DELTA_FLC packet past the end of the line");
        if (size < 0) {
          u8 a = c.Byte(), b = c.Byte();
          for (unsigned k = 0; k < n; k += 2) At(x, y)[k] = a, At(x, y)[k + 1] = b;
        } else if (const u8* p = c.Take(n)) {
          std::memcpy(At(x, y), p, n);
        }
        x += n;
      }
      if (c.Ended()) return Fault(y, "DELTA_FLC chunk ends early");
      if (last >= 0) *At(w_ - 1, y) = static_cast<u8>(last);
      ++y;
    }
  }

  void Copy(Cursor c) {
    if (const u8* p = c.Take(f_->pixels.size())) {
      std::memcpy(f_->pixels.data(), p, f_->pixels.size());
    } else {
      Fault("COPY chunk ends early");
    }
  }

 private:
  u8* At(unsigned x, unsigned y) { return &f_->pixels[size_t{y} * w_ + x]; }
  void Fault(const char* what) {
    if (fault_->empty()) *fault_ = what;
  }
  void Fault(unsigned y, const char* what) {
    if (fault_->empty()) *fault_ = std::string(what) + " (line " + std::to_string(y) + ")";
  }
  Frame* f_;
  unsigned w_, h_;
  std::string* fault_;
};

}  // namespace

bool Read(const std::vector<u8>& file, Flic* flic, std::string* error) {
  *flic = Flic{};
  if (file.size() < 128) return *error = "shorter than its header", false;
  unsigned magic = file[4] | file[5] << 8, frames = file[6] | file[7] << 8;
  if (magic != 0xAF11 && magic != 0xAF12) return *error = "not a FLIC file", false;
  flic->flc = magic == 0xAF12;
  flic->width = static_cast<u16>(file[8] | file[9] << 8);
  flic->height = static_cast<u16>(file[10] | file[11] << 8);
  size_t pos = flic->flc ? Dword(&file[80]) : 128;
  Frame state;
  state.pixels.assign(size_t{flic->width} * flic->height, 0);
  for (unsigned n = 0; n <= frames; ++n) {  // the frames and the ring frame, if any
    if (n == frames && pos == file.size()) break;
    const std::string where = "frame record " + std::to_string(n + 1) + ": ";
    if (pos + 16 > file.size()) return *error = where + "past the end of the file", false;
    u32 size = Dword(&file[pos]);
    unsigned kind = file[pos + 4] | file[pos + 5] << 8, chunks = file[pos + 6] | file[pos + 7] << 8;
    if (size < 16 || size > file.size() - pos) return *error = where + "size past the file", false;
    if (kind != 0xF1FA) return *error = where + "not a frame", false;
    size_t at = pos + 16, end = pos + size;
    std::string fault;
    ChunkReader apply(&state, flic->width, flic->height, &fault);
    for (unsigned k = 0; k < chunks && fault.empty(); ++k) {
      if (at + 6 > end) return *error = where + "chunk header past the record", false;
      u32 csize = Dword(&file[at]);
      unsigned ckind = file[at + 4] | file[at + 5] << 8;
      if (csize < 6 || csize > end - at) return *error = where + "chunk past the record", false;
      Cursor data(&file[at + 6], csize - 6);
      switch (ckind) {
        case 4: apply.Palette(data, false); break;
        case 11: apply.Palette(data, true); break;
        case 7: apply.WordDelta(data); break;
        case 12: apply.ByteDelta(data); break;
        case 15: apply.ByteRun(data); break;
        case 16: apply.Copy(data); break;
        case 13: std::memset(state.pixels.data(), 0, state.pixels.size()); break;
        default: break;  // kinds that carry no picture
      }
      at += csize;
    }
    if (!fault.empty()) return *error = where + fault, false;
    flic->frames.push_back(state);
    pos = end;
  }
  return true;
}

}  // namespace linereader
