// BYTE_RUN, DELTA_FLI and DELTA_FLC chunk data into a frame buffer.
#include "framedec/chunk_reader.h"
#include "framedec/frame_writer.h"

namespace FrameDecoder {
namespace {

// Size bytes are two's complement; -128 stands for 128 units.
size_t Magnitude(u8 size) { return size < 0x80 ? size : 0x100 - size; }
// A size of 0 counts as not negative, so it takes the non-negative branch with a count of 0; 0x80
// is the first negative value.
bool Negative(u8 size) { return size >= 0x80; }

}  // namespace

// Changes only the pixels its packets name: the chunk gives a number of lines to skip and a number
// of lines to decode, then for each line a packet count and the packets. Whatever the skips pass
// over keeps its value in dest, so dest must still hold the previous frame.
Result DecodeByteDelta(Bytes source, Frame dest, u16 stride) {
  ChunkReader in(source);
  FrameWriter out(dest);
  u16 skipLines, lines;
  if (!in.Word(&skipLines) || !in.Word(&lines)) return in.Done(Status::kChunkTooShort);
  // With skipLines 3 and stride 320 the first decoded line starts at offset 960.
  size_t line = out.Product(skipLines, stride);
  for (; lines != 0; --lines, line = out.Add(line, stride)) {
    u8 packets;
    if (!in.Byte(&packets)) return in.Done(Status::kChunkTooShort);
    size_t pos = line;
    for (; packets != 0; --packets) {
      u8 skip, size;
      if (!in.Byte(&skip) || !in.Byte(&size)) return in.Done(Status::kChunkTooShort);
      pos = out.Add(pos, skip);
      size_t count = Magnitude(size);
      // Size 0xFD repeats one value 3 times, while size 0x03 copies 3 bytes from the chunk.
      if (Negative(size)) {
        u8 value;
        if (!in.Byte(&value)) return in.Done(Status::kChunkTooShort);
        if (!out.Fill(&pos, value, count)) return in.Done(Status::kOutsideTarget);
      } else {
        const u8* bytes;
        if (!in.Take(count, &bytes)) return in.Done(Status::kChunkTooShort);
        if (!out.Copy(&pos, bytes, count)) return in.Done(Status::kOutsideTarget);
      }
    }
  }
  return in.Done(Status::kOk);
}

// The chunk carries no line count, so the caller has to pass the frame's height in lines.
Result DecodeByteRun(Bytes source, Frame dest, u16 stride, u16 lines) {
  ChunkReader in(source);
  FrameWriter out(dest);
  size_t line = 0;
  for (; lines != 0; --lines, line = out.Add(line, stride)) {
    u8 packets;
    if (!in.Byte(&packets)) return in.Done(Status::kChunkTooShort);
    // Each line starts from its own offset, not from where the last packet ended, so a line whose
    // packets come out short or long does not shift the lines after it.
    size_t pos = line;
    for (; packets != 0; --packets) {
      u8 size;
      if (!in.Byte(&size)) return in.Done(Status::kChunkTooShort);
      size_t count = Magnitude(size);
      // The sign means the opposite of what it does in DecodeByteDelta: here 0xFD copies 3 bytes
      // and 0x03 repeats one value 3 times.
      if (Negative(size)) {
        const u8* bytes;
        if (!in.Take(count, &bytes)) return in.Done(Status::kChunkTooShort);
        if (!out.Copy(&pos, bytes, count)) return in.Done(Status::kOutsideTarget);
      } else {
        u8 value;
        if (!in.Byte(&value)) return in.Done(Status::kChunkTooShort);
        if (!out.Fill(&pos, value, count)) return in.Done(Status::kOutsideTarget);
      }
    }
  }
  return in.Done(Status::kOk);
}

Result DecodeWordDelta(Bytes source, Frame dest, u16 stride) {
  ChunkReader in(source);
  FrameWriter out(dest);
  u16 lines;
  if (!in.Word(&lines)) return in.Done(Status::kChunkTooShort);
  size_t line = 0;
  while (lines != 0) {
    u16 word;
    if (!in.Word(&word)) return in.Done(Status::kChunkTooShort);
    // For example, 0xFFFE skips 2 lines, which is 640 bytes at stride 320. With the top bit clear
    // the whole word is the packet count, and 0 leaves the line unchanged but still uses it up.
    if (word & 0x8000) {  // a skip of 65536 - word lines, not a line of its own
      line = out.Add(line, out.Product(0x10000u - word, stride));
      continue;
    }
    size_t pos = line;
    for (u16 packets = word; packets != 0; --packets) {
      u8 skip, size;
      if (!in.Byte(&skip) || !in.Byte(&size)) return in.Done(Status::kChunkTooShort);
      // The skip is in bytes, although the packet's size counts words.
      pos = out.Add(pos, skip);
      size_t count = Magnitude(size);
      if (Negative(size)) {
        const u8* value;
        if (!in.Take(2, &value)) return in.Done(Status::kChunkTooShort);
        // Size 0xFE writes the byte pair twice, 4 bytes in all.
        if (!out.FillWords(&pos, value[0], value[1], count)) {
          return in.Done(Status::kOutsideTarget);
        }
      } else {
        const u8* words;
        if (!in.Take(2 * count, &words)) return in.Done(Status::kChunkTooShort);
        if (!out.Copy(&pos, words, 2 * count)) return in.Done(Status::kOutsideTarget);
      }
    }
    line = out.Add(line, stride);
    // Only lines with a packet count get here, so skip words don't use up the chunk's line count.
    --lines;
  }
  return in.Done(Status::kOk);
}

const char* StatusText(Status status) {
  switch (status) {
    case Status::kOk: return "ok";
    case Status::kChunkTooShort: return "chunk ends before its last field";
    case Status::kOutsideTarget: return "packet writes outside the frame";
  }
  // Reached only by a value that is none of the cases above.
  return "unknown status";
}

}  // namespace FrameDecoder
