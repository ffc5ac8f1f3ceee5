// FDPLAY's player: plays a FLI or FLC animation on the machine of
// platform/player/device.h through the frame decoder's routines (routines.h), and
// decides everything the user sees: the options, the mode for the frame's size, the
// view and its pan keys, the frame times and late frames, pause and hold, the end,
// the exit code and its one line, the figures of /T. fdplay.cc runs it on DOS; host
// tests and the fuzzer run it on the twins.
//
// The file is read one frame record at a time into a chunk buffer of one segment, so
// files of any length play. Each chunk goes through the chunk walk that flicdec and
// FDCALL share (framedec/chunk_walk.h): checked against the frame before a routine
// sees it, other writers' forms (BYTE_RUN packet counts of 0 or wrapped, DELTA_FLC
// last-pixel words) repaired in the buffer, a chunk that does not fit refused with its
// reason (exit code 3). Each frame's pixel chunks are decoded into a frame buffer of
// its own; at the frame's time (the header's speed) the player waits for the
// vertical retrace, sends the frame's palette chunks to the DAC and copies the frame to
// the screen (platform/video): mode 13h for frames up to 320 x 200, else the unchained
// 320 x 240, 320 x 400 or 360 x 480 mode that shows it whole, or the most of it. A
// smaller frame sits in the middle; a larger one shows its middle, and the cursor keys
// pan over it (Home: back to the middle). A frame larger than a segment is decoded in
// bands of whole lines (framedec/frame_bands.h); a frame record larger than the chunk
// buffer is read chunk by chunk, and a BYTE_RUN or DELTA_FLC chunk larger than the
// buffer a buffer at a time, in pieces of whole lines that each pass the chunk walk as
// a chunk of their own (framedec/chunk_pieces.h). After the ring frame it goes on with the second
// frame, without end. Escape (or a break) ends, Space pauses and goes on.
#pragma once

#include "platform/shortstr.h"
#include "platform/types.h"

namespace FdPlay {

enum ExitCode : u8 {
  kEnded = 0,        // by Escape, a break or /N
  kUsage = 1,
  kCannotOpen = 2,   // the animation cannot be opened
  kNotPlayable = 3,  // not a FLIC file it can play
  kNoMemory = 4,
  kNoDecoder = 5,    // no frame decoder image
  kReadError = 6,
};

struct Options {
  ShortString animation, decoder;
  u32 holdAt = 0, endAfter = 0;  // /H:n, /N:n; 0 for none
  bool timing = false;           // /T
};

// The options from the command line: `count` parameters, `param(i)` for i from 1 to
// count, `param(0)` the program's own path, beside which FRAMEDEC.EXE is looked for (as
// ParamStr gives them). False for a usage error.
bool ParseOptions(int count, ShortString (*param)(int index), Options* options);
// The usage lines, printed with kUsage.
const char* UsageLine(int line);  // 0 and 1

struct Figures {
  u32 frames = 0, late = 0;
  u32 read = 0, check = 0, decode = 0, copy = 0;  // clock counts, summed
  u32 busyShareSum = 0;  // per frame: thousandths of the interval busy
  u16 width = 0, height = 0;
  u32 interval = 0;      // clock counts from one frame to the next
};

struct Outcome {
  u8 code = kEnded;
  ShortString line;  // the one line to print, empty for none
};

// Plays the animation until Escape, a break, /N or a failure; the screen, the clock and
// the break are given back before it returns. The outcome stays until the next play.
const Outcome& Play(const Options& options, Figures* figures);

// Gives back what Play took (text mode, the clock's mode, the break); for an exit
// procedure, in case the program ends while it plays.
void Restore();

// Line `index` of /T (from 0, up to 3 lines) into `line`; false past the last.
bool FigureLine(int index, const ShortString& name, const Figures& figures, ShortString* line);

}  // namespace FdPlay
