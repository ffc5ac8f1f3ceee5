// Short string: at most 255 characters with the length kept beside them, as DOS
// paths, labels and messages are handled here. Joins cut the result at 255.
#pragma once

#include "platform/types.h"

class ShortString {
 public:
  static constexpr int kCapacity = 255;

  ShortString() : len_(0) { data_[0] = 0; }
  ShortString(const char* text) : len_(0) {  // NOLINT: literals read well
    data_[0] = 0;
    Append(text);
  }

  int Length() const { return len_; }
  bool Empty() const { return len_ == 0; }
  char operator[](int i) const { return data_[i]; }
  char& operator[](int i) { return data_[i]; }
  const char* Data() const { return data_; }

  // NUL-terminated view for system calls; the byte after the text is kept zero.
  const char* CStr() const { return data_; }

  void Clear() { SetLength(0); }
  void SetLength(int n) {
    len_ = static_cast<u8>(n < 0 ? 0 : (n > kCapacity ? kCapacity : n));
    data_[len_] = 0;
  }

  ShortString& Append(char c) {
    if (len_ < kCapacity) { data_[len_++] = c; data_[len_] = 0; }
    return *this;
  }
  ShortString& Append(const char* text, int n) {
    for (int i = 0; i < n; ++i) Append(text[i]);
    return *this;
  }
  ShortString& Append(const char* text) {
    while (*text) Append(*text++);
    return *this;
  }
  ShortString& Append(const ShortString& s) { return Append(s.data_, s.len_); }

  // The n characters from position start (clamped to the text).
  ShortString Sub(int start, int n) const {
    ShortString r;
    if (start < 0) start = 0;
    for (int i = start; i < len_ && i < start + n; ++i) r.Append(data_[i]);
    return r;
  }

  bool operator==(const ShortString& o) const {
    if (len_ != o.len_) return false;
    for (int i = 0; i < len_; ++i)
      if (data_[i] != o.data_[i]) return false;
    return true;
  }
  bool operator!=(const ShortString& o) const { return !(*this == o); }

 private:
  u8 len_;
  char data_[kCapacity + 1];
};

inline ShortString operator+(ShortString a, const ShortString& b) { return a.Append(b); }

// A line built in place, with no string temporary per piece (each is 256 bytes of
// stack): line << name << ": " << text. Numbers go in through Decimal (numtext.h).
inline ShortString& operator<<(ShortString& line, const char* text) { return line.Append(text); }
inline ShortString& operator<<(ShortString& line, const ShortString& text) {
  return line.Append(text);
}
