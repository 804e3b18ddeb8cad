// A record laid out byte by byte as the archive format gives it, independent of the transfer routines it
// is read with: texts zero-terminated and unaligned, 16- and 32-bit numbers little-endian and aligned to
// their size from the record's start, and `Read` to run a routine over the bytes (texts read point into
// them: keep the record while they are used).
#pragma once
#include "foundation/SStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class LaidRecord {
 public:
  LaidRecord& U8(u32 v) {
    bytes.push_back(u8(v));
    return *this;
  }
  LaidRecord& Text(const std::string& t) {
    bytes.insert(bytes.end(), t.begin(), t.end());
    bytes.push_back(0);
    return *this;
  }
  LaidRecord& U16(u32 v) {
    Pad(2);
    U8(v & 0xFF);
    return U8((v >> 8) & 0xFF);
  }
  LaidRecord& U32(u32 v) {
    Pad(4);
    for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xFF);
    return *this;
  }
  // Padding is skipped, never read: it holds a value no field expects.
  LaidRecord& Pad(u32 n) {
    while (bytes.size() % n) bytes.push_back(0xEE);
    return *this;
  }
  // Reads the bytes with `fn` (SStream&) at `version` and expects the routine to take all of them.
  template <class F>
  void Read(u32 version, F&& fn) const {
    SStream s(version);
    s.OpenForRead(bytes.data(), u32(bytes.size()));
    fn(s);
    EXPECT_TRUE(s.Ok());
    EXPECT_EQ(s.Position(), bytes.size()) << "the routine read a different length than laid out";
  }

  std::vector<u8> bytes;
};
