// Fixed-width integer names that both builds share (the DOS build has no C library).
#pragma once

typedef unsigned char u8;
typedef signed char i8;
typedef unsigned short u16;
typedef signed short i16;
typedef unsigned int u32;
typedef signed int i32;
static_assert(sizeof(u16) == 2 && sizeof(u32) == 4, "unexpected integer sizes");
