// Milliseconds to BIOS timer ticks (1193182 / 65536 = 18.2065 a second). A product with
// a fixed constant, never a division by a count measured on the running processor, so
// no processor is too fast for it.
#pragma once

#include "platform/types.h"

// How many changes of the tick count a wait of ms milliseconds lasts. The first change
// comes after part of a tick, so counting n changes waits between n - 1 and n ticks:
// one change more than the whole ticks in ms makes the wait ms at least, and at most
// one tick (55 ms) longer.
constexpr u16 TickChangesForDelay(u16 ms) {
  // 4661 / 256000 = 0.0182070 ticks a millisecond (0.003 % fast); 65535 * 4661 fits
  // into 32 bits.
  return ms == 0 ? 0 : static_cast<u16>(static_cast<u32>(ms) * 4661u / 256000u + 1);
}
