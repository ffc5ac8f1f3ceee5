// COLOR_64 and COLOR_256 palette packets, colour ranges and the grey colour 0.
#include "framedec/chunk_reader.h"

namespace FrameDecoder {
namespace {

// Entries in a packet: the count byte, 0 standing for 256.
size_t Entries(u8 count) { return count == 0 ? 256 : count; }

// Sends the index before every colour, so a colour is always four writes and nothing depends on
// the DAC stepping by itself. A shift of 2 brings 8-bit components into the 6-bit range (255
// becomes 63); 0 passes them as they are.
void SendColour(Dac& dac, u8 index, const u8* rgb, int shift, bool pause) {
  dac.WriteIndex(index);
  for (int i = 0; i < 3; ++i) {
    if (pause) dac.Pause();
    dac.WriteData(static_cast<u8>(rgb[i] >> shift));
  }
}

// Colours go out as they are read, so a chunk that ends early leaves the earlier ones set.
Result SendPackets(Bytes source, Dac& dac, int shift) {
  ChunkReader in(source);
  u16 packets;
  if (!in.Word(&packets)) return in.Done(Status::kChunkTooShort);
  u8 position = 0;  // only the low 8 bits reach the DAC
  for (; packets != 0; --packets) {
    u8 skip, count;
    if (!in.Byte(&skip) || !in.Byte(&count)) return in.Done(Status::kChunkTooShort);
    // The skip counts from behind the previous packet and wraps: position 250 and skip 10 give
    // entry 4.
    position = static_cast<u8>(position + skip);
    for (size_t n = Entries(count); n != 0; --n) {
      const u8* rgb;
      if (!in.Take(3, &rgb)) return in.Done(Status::kChunkTooShort);
      SendColour(dac, position++, rgb, shift, false);
    }
  }
  return in.Done(Status::kOk);
}

Status SendRange(Bytes colours, u16 first, u16 count, Dac& dac, int shift,
                 bool pause) {
  // Checked before the first write: 10 bytes hold three whole colours, so a count of 4 sends
  // nothing.
  if (colours.size / 3 < count) return Status::kChunkTooShort;
  u8 index = static_cast<u8>(first);
  for (size_t i = 0; i < count; ++i) {
    SendColour(dac, index++, colours.data + 3 * i, shift, pause);
  }
  return Status::kOk;
}

}  // namespace

Result LoadPalettePackets(Bytes source, u8* palette) {
  ChunkReader in(source);
  u16 packets;
  if (!in.Word(&packets)) return in.Done(Status::kChunkTooShort);
  size_t pos = 0;
  for (; packets != 0; --packets) {
    u8 skip, count;
    if (!in.Byte(&skip) || !in.Byte(&count)) return in.Done(Status::kChunkTooShort);
    // Unlike the DAC position, this one does not wrap; a skip past the end is refused below.
    pos += 3 * size_t{skip};
    size_t bytes = 3 * Entries(count);
    const u8* rgb;
    if (!in.Take(bytes, &rgb)) return in.Done(Status::kChunkTooShort);
    // Once a packet has filled the palette up to 768, any further packet fails here, since each
    // has at least 3 bytes. Packets already copied stay.
    if (pos > kPaletteBytes || bytes > kPaletteBytes - pos) {
      return in.Done(Status::kOutsideTarget);
    }
    __builtin_memcpy(palette + pos, rgb, bytes);
    pos += bytes;
  }
  return in.Done(Status::kOk);
}

Result SetPalettePackets64(Bytes source, Dac& dac) { return SendPackets(source, dac, 0); }
Result SetPalettePackets256(Bytes source, Dac& dac) { return SendPackets(source, dac, 2); }

Status SetColourRange64(Bytes colours, u16 first, u16 count, Dac& dac) {
  return SendRange(colours, first, count, dac, 0, true);
}

Status SetColourRange256(Bytes colours, u16 first, u16 count, Dac& dac) {
  return SendRange(colours, first, count, dac, 2, false);
}

// Only the low byte of the level is sent, the same for all three components.
void SetColourZeroGrey(u16 level, Dac& dac) {
  dac.WriteIndex(0);
  for (int i = 0; i < 3; ++i) {
    dac.Pause();
    dac.WriteData(static_cast<u8>(level));
  }
}

}  // namespace FrameDecoder
