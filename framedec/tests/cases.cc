#include "framedec/tests/cases.h"

namespace FrameDecoder::Testing {

// Zero times gives an empty vector. The unit may be several bytes long, which the word cases need:
// {0x12, 0x34} taken 128 times makes 256 bytes.
ByteVec Repeat(ByteVec unit, size_t times) {
  ByteVec out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Lets a short chunk header written by hand stand before a long generated body in one table entry.
ByteVec Cat(std::initializer_list<ByteVec> parts) {
  ByteVec out;
  for (const ByteVec& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

namespace {

// Values wrap at 256: Ramp(768, 0x10) holds 0xFF at index 239 and 0x00 at index 240. Neighbouring
// bytes differ, so data copied from one place too early or too late shows up.
ByteVec Ramp(size_t size, u8 start) {
  ByteVec out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<u8>(start + i);
  return out;
}

// One index write to 0x3C8, then red, green and blue to 0x3C9. The expected logs repeat the index
// for every colour, so a routine that relied on the DAC stepping its index by itself would not
// match, even if the colours ended up the same.
std::vector<PortWrite> Colour(u8 index, u8 r, u8 g, u8 b) {
  return {{0x3C8, index}, {0x3C9, r}, {0x3C9, g}, {0x3C9, b}};
}

// Order is part of the expectation, because the log is a sequence of writes and not a final DAC
// state.
std::vector<PortWrite> Ports(std::initializer_list<std::vector<PortWrite>> colours) {
  std::vector<PortWrite> out;
  for (const auto& c : colours) out.insert(out.end(), c.begin(), c.end());
  return out;
}

}  // namespace

ByteVec Background(size_t size) {
  ByteVec out(size);
  // The i * 7 term alone repeats every 256 bytes; i >> 8 makes the blocks differ. Byte 0 is 0x5A,
  // byte 1 is 0x5D and byte 256 is 0x5B, so a write displaced by a whole block is still visible.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<u8>(0x5A ^ (i * 7) ^ (i >> 8));
  return out;
}

// Patches are applied in order, so a later one wins where two overlap. They never enlarge the
// buffer: each must lie wholly inside `before`, as nothing here checks the range.
ByteVec Expected(const ByteVec& before, const std::vector<Patch>& writes) {
  ByteVec out = before;
  for (const Patch& p : writes) {
    for (size_t i = 0; i < p.bytes.size(); ++i) out[p.at + i] = p.bytes[i];
  }
  return out;
}

std::vector<PixelCase> PixelCases() {
  // Distinct bytes for the 128-byte copy, so that a wrong source position or length changes the
  // result.
  const ByteVec ramp128 = Ramp(128, 1);
  // The sign of a size byte means opposite things in the formats. In byterun_worked_example 0x03
  // repeats 0x11 three times and 0xFE copies two bytes; in fli_worked_example 0x03 copies three
  // bytes and 0xFC repeats 0xDD four times. That chunk skips 2 lines of 320, then 5 columns, and
  // writes at 645 to 647; the next skip of 2 leads to 650. The last number is the bytes consumed:
  // 13 there, but 0 for byterun_zero_lines, whose line count comes from the call and not from the
  // chunk.
  return {
      {"fli_worked_example", kByteDelta,
       {0x02, 0x00, 0x01, 0x00, 0x02, 0x05, 0x03, 0xAA, 0xBB, 0xCC, 0x02, 0xFC, 0xDD},
       320, 0, 320 * 4,
       {{640 + 5, {0xAA, 0xBB, 0xCC}}, {640 + 10, {0xDD, 0xDD, 0xDD, 0xDD}}}, 13},
      {"byterun_worked_example", kByteRun,
       {0x02, 0x03, 0x11, 0xFF, 0x22, 0x01, 0xFE, 0x33, 0x44}, 4, 2, 12,
       {{0, {0x11, 0x11, 0x11, 0x22}}, {4, {0x33, 0x44}}}, 9},
      {"flc_worked_example", kWordDelta,
       {0x01, 0x00, 0xFE, 0xFF, 0x01, 0x00, 0x03, 0xFE, 0x34, 0x12}, 320, 0, 320 * 4,
       {{640 + 3, {0x34, 0x12, 0x34, 0x12}}}, 10},
      // A line without packets takes its count byte and moves on by one stride.
      {"fli_line_without_packets", kByteDelta,
       {0x00, 0x00, 0x02, 0x00, 0x00, 0x01, 0x01, 0x01, 0x55}, 10, 0, 30,
       {{11, {0x55}}}, 9},
      {"flc_line_without_packets", kWordDelta,
       {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x01, 0x66, 0x77}, 10, 0, 30,
       {{12, {0x66, 0x77}}}, 10},
      // Size 0 takes its bytes and writes nothing; the position stays.
      {"byterun_size_zero", kByteRun, {0x02, 0x00, 0xAA, 0x02, 0xBB}, 8, 1, 8,
       {{0, {0xBB, 0xBB}}}, 5},
      {"fli_size_zero", kByteDelta, {0x00, 0x00, 0x01, 0x00, 0x02, 0x03, 0x00, 0x01, 0x01, 0xCC},
       8, 0, 8, {{4, {0xCC}}}, 10},
      {"flc_size_zero", kWordDelta, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x01, 0x01, 0xCC, 0xDD},
       8, 0, 8, {{4, {0xCC, 0xDD}}}, 10},
      // -128 means 128 units.
      {"byterun_minus_128_copies_128", kByteRun, Cat({{0x01, 0x80}, ramp128}), 200, 1, 200,
       {{0, ramp128}}, 130},
      {"fli_minus_128_repeats_128", kByteDelta, {0x00, 0x00, 0x01, 0x00, 0x01, 0x02, 0x80, 0x9D},
       200, 0, 200, {{2, ByteVec(128, 0x9D)}}, 8},
      {"flc_minus_128_repeats_128_words", kWordDelta,
       {0x01, 0x00, 0x01, 0x00, 0x00, 0x80, 0x12, 0x34}, 300, 0, 300,
       {{0, Repeat({0x12, 0x34}, 128)}}, 8},
      {"byterun_127_repeats", kByteRun, {0x01, 0x7F, 0x42}, 130, 1, 130,
       {{0, ByteVec(127, 0x42)}}, 3},
      // The column skip of DELTA_FLC counts bytes, so words may start at odd bytes.
      {"flc_odd_skip", kWordDelta, {0x01, 0x00, 0x01, 0x00, 0x05, 0x01, 0xAB, 0xCD}, 16, 0, 16,
       {{5, {0xAB, 0xCD}}}, 8},
      // Skip words are not lines: two skips of one line, then line 2.
      {"flc_skips_are_not_lines", kWordDelta,
       {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x01, 0xEE, 0xFF}, 8, 0, 24,
       {{16, {0xEE, 0xFF}}}, 12},
      // 0x8000 skips 32768 lines: nothing at an even stride modulo 65536...
      {"flc_8000_even_stride", kWordDelta, {0x01, 0x00, 0x00, 0x80, 0x01, 0x00, 0x02, 0x01, 0x11, 0x22},
       320, 0, 640, {{2, {0x11, 0x22}}}, 10},
      // ...and 32768 bytes at an odd one.
      {"flc_8000_odd_stride", kWordDelta, {0x01, 0x00, 0x00, 0x80, 0x01, 0x00, 0x02, 0x01, 0x11, 0x22},
       255, 0, 33000, {{32768 + 2, {0x11, 0x22}}}, 10},
      // The top two bits 10 are a skip too, never a last-pixel value.
      {"flc_bfff_is_a_skip", kWordDelta, {0x01, 0x00, 0xFF, 0xBF, 0x01, 0x00, 0x00, 0x01, 0x11, 0x22},
       1, 0, 20000, {{0x4001, {0x11, 0x22}}}, 10},
      // 01 in the top two bits is a packet count.
      {"flc_4000_packets_is_a_count", kWordDelta,
       Cat({{0x01, 0x00, 0x00, 0x40}, Repeat({0x00, 0x00}, 0x4000)}), 8, 0, 8, {}, 4 + 0x8000},
      // Lines-to-skip times stride is taken modulo 65536.
      {"fli_skip_product_wraps", kByteDelta, {0x00, 0x01, 0x01, 0x00, 0x01, 0x04, 0x01, 0x77},
       0x100, 0, 0x200, {{4, {0x77}}}, 8},
      // A line's packets may run past its end; the next line starts one stride on anyway.
      {"byterun_runs_into_next_line", kByteRun, {0x01, 0x06, 0xAA, 0x02, 0x01, 0xBB, 0xFF, 0xCC}, 4, 2,
       8, {{0, {0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xCC}}}, 8},
      {"fli_packet_past_line_end", kByteDelta,
       {0x00, 0x00, 0x01, 0x00, 0x02, 0x03, 0x03, 0x01, 0x02, 0x03, 0x00, 0xFE, 0x09}, 4, 0, 8,
       {{3, {0x01, 0x02, 0x03, 0x09, 0x09}}}, 13},
      {"flc_packet_past_line_end", kWordDelta, {0x01, 0x00, 0x01, 0x00, 0x03, 0x02, 0x11, 0x22, 0x33, 0x44},
       4, 0, 8, {{3, {0x11, 0x22, 0x33, 0x44}}}, 10},
      // A frame of a whole segment: positions wrap from its last byte to its first.
      {"fli_whole_segment_wraps", kByteDelta,
       {0xFF, 0x00, 0x02, 0x00, 0x01, 0xFE, 0x04, 0x11, 0x22, 0x33, 0x44, 0x01, 0x05, 0xFE, 0x55},
       0x100, 0, 0x10000, {{0xFFFE, {0x11, 0x22}}, {0, {0x33, 0x44}}, {5, {0x55, 0x55}}}, 15},
      {"byterun_whole_segment_wraps", kByteRun,
       {0x01, 0x02, 0xAA, 0x01, 0xFF, 0xBB, 0x01, 0x01, 0xCC}, 0x8000, 3, 0x10000,
       {{0, {0xCC, 0xAA}}, {0x8000, {0xBB}}}, 9},
      {"flc_whole_segment_wraps", kWordDelta,
       {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x03, 0x01, 0xAB, 0xCD}, 0xFFFF, 0, 0x10000,
       {{2, {0xAB, 0xCD}}}, 10},
      // No lines at all: only the counts are read, nothing is written.
      {"fli_zero_lines", kByteDelta, {0x05, 0x00, 0x00, 0x00}, 4, 0, 32, {}, 4},
      {"byterun_zero_lines", kByteRun, {0x01, 0x05, 0xAA}, 4, 0, 32, {}, 0},
      {"flc_zero_lines", kWordDelta, {0x00, 0x00}, 4, 0, 32, {}, 2},
      {"fli_255_packets", kByteDelta, Cat({{0x00, 0x00, 0x01, 0x00, 0xFF}, Repeat({0x00, 0x01, 0x3C}, 255)}),
       256, 0, 256, {{0, ByteVec(255, 0x3C)}}, 5 + 3 * 255},
      {"byterun_three_lines_mixed", kByteRun,
       {0x02, 0x02, 0x01, 0xFE, 0x02, 0x03, 0x00, 0x02, 0xFD, 0x04, 0x05, 0x06, 0x01, 0x07}, 4, 3, 12,
       {{0, {0x01, 0x01, 0x02, 0x03}}, {8, {0x04, 0x05, 0x06, 0x07}}}, 14},
  };
}

std::vector<ColourCase> ColourCases() {
  // Many of these values exceed 63. The count-zero case for the 64-level routine expects them on
  // the port unchanged, so it also checks that the routine neither scales nor masks components.
  const ByteVec colours768 = Ramp(768, 0x10);
  std::vector<PortWrite> all256;
  // The packet count is a word, low byte first: 0x00, 0x01 is 256, which a routine reading just
  // one byte would take as 0.
  ByteVec oneEach = {0x00, 0x01};
  for (int i = 0; i < 256; ++i) {
    auto c = Colour(static_cast<u8>(i), static_cast<u8>(i & 63), 1, 2);
    all256.insert(all256.end(), c.begin(), c.end());
    // Skip 0 and count 1 in each packet, so the index advances solely by the colours already sent.
    oneEach.insert(oneEach.end(), {0x00, 0x01, static_cast<u8>(i & 63), 1, 2});
  }
  std::vector<PortWrite> countZero;
  for (int i = 0; i < 256; ++i) {
    // A count byte of 0 stands for 256 colours. After a skip of 3 the indexes run from 3 to 255
    // and then 0 to 2, which the cast to u8 reproduces.
    auto c = Colour(static_cast<u8>(i + 3), colours768[3 * i], colours768[3 * i + 1],
                    colours768[3 * i + 2]);
    countZero.insert(countZero.end(), c.begin(), c.end());
  }
  // In packets256_worked_example_wraps the skip 0xFE leads to index 254, and three colours go to
  // 254, 255 and 0. Components are divided by 4 and rounded down: 0xFF becomes 63, 0x80 becomes 32
  // and 0x03 becomes 0. In the load cases a skip counts entries, not bytes: after two colours from
  // entry 1, a skip of 3 leads to entry 6, byte 18.
  return {
      {"load_worked_example", kLoadPackets,
       {0x02, 0x00, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x03, 0x01, 0x07, 0x08, 0x09},
       0, 0, {}, {{3, {1, 2, 3, 4, 5, 6}}, {18, {7, 8, 9}}}, 15},
      {"load_count_zero_is_256", kLoadPackets, Cat({{0x01, 0x00, 0x00, 0x00}, colours768}), 0, 0, {},
       {{0, colours768}}, 772},
      {"packets64_worked_example", kPackets64,
       {0x02, 0x00, 0x02, 0x02, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x01, 0x01, 0x14, 0x15, 0x16}, 0, 0,
       Ports({Colour(2, 0x0A, 0x0B, 0x0C), Colour(3, 0x0D, 0x0E, 0x0F), Colour(5, 0x14, 0x15, 0x16)}),
       {}, 15},
      {"packets256_worked_example_wraps", kPackets256,
       {0x01, 0x00, 0xFE, 0x03, 0xFF, 0x80, 0x03, 0x04, 0x08, 0x0C, 0xFC, 0xFD, 0xFE}, 0, 0,
       Ports({Colour(254, 63, 32, 0), Colour(255, 1, 2, 3), Colour(0, 63, 63, 63)}), {}, 13},
      // The skip moves the position past 255 too; the index sent is its low 8 bits.
      {"packets64_skip_wraps_position", kPackets64,
       {0x02, 0x00, 0xFA, 0x01, 0x01, 0x02, 0x03, 0x0A, 0x01, 0x04, 0x05, 0x06}, 0, 0,
       Ports({Colour(250, 1, 2, 3), Colour(5, 4, 5, 6)}), {}, 12},
      {"packets64_count_zero_is_256", kPackets64, Cat({{0x01, 0x00, 0x03, 0x00}, colours768}), 0, 0,
       countZero, {}, 772},
      {"packets64_256_single_packets", kPackets64, oneEach, 0, 0, all256, {}, 2 + 5 * 256},
      {"range64_wraps_past_255", kRange64, Ramp(12, 0x20), 0x01FE, 4,
       Ports({Colour(254, 0x20, 0x21, 0x22), Colour(255, 0x23, 0x24, 0x25), Colour(0, 0x26, 0x27, 0x28),
              Colour(1, 0x29, 0x2A, 0x2B)}),
       {}, 12},
      // No packets, no colours: nothing is stored or sent.
      {"load_zero_packets", kLoadPackets, {0x00, 0x00}, 0, 0, {}, {}, 2},
      {"packets256_zero_packets", kPackets256, {0x00, 0x00}, 0, 0, {}, {}, 2},
      {"range64_zero_count", kRange64, {0x01, 0x02, 0x03}, 5, 0, {}, {}, 3},
      {"range256_divides_by_4", kRange256, {0xFF, 0xFE, 0x03}, 0x0007, 1,
       Colour(7, 0x3F, 0x3F, 0x00), {}, 3},
      {"zero_grey_low_byte", kZeroGrey, {}, 0x0120, 0, Colour(0, 0x20, 0x20, 0x20), {}, 0},
  };
}

}  // namespace FrameDecoder::Testing
