#pragma once
// The scan of one block of a quote reply ahead of its lines: where its field ends (comma,
// line feed) and its line feeds are, and where a double quote or carriage return stands
// inside a field rather than at one of its ends.

#include <cstddef>
#include <cstdint>

namespace quotectl {

// The lists a scan fills, each place relative to the block's start; each list needs
// ReplyScanRoom(n) places for a block of n bytes.
struct CReplyScan {
    // -1 (the line feed before the block), every comma and line feed, then
    // kReplyScanEndsAfter places that no line has (-2).
    int32_t* ends;
    // Every line feed; feedCount of them.
    int32_t* feeds;
    // Every quote or carriage return that is neither the first nor the last byte of its
    // field, then INT32_MAX.
    int32_t* misplaced;
    size_t feedCount = 0;
    // Where a zero byte ends the text within the block (the scan stops there), or -1.
    size_t zeroAt = size_t(-1);
};

constexpr size_t kReplyScanEndsAfter = 10;
constexpr size_t ReplyScanRoom(size_t n) {
    return n + 32;
}

// Scans the n bytes at p, a line's start, and copies them to copy, 64 bytes at a time:
// the bytes up to the next multiple of 64 past n are copied too (not looked at) as far as
// p has readable ones (readable >= n), zeros after them; copy must have room for them all.
// Runs the widest scan the processor has.
void ScanReplyBlock(const unsigned char* p, size_t readable, unsigned char* copy, size_t n, CReplyScan& scan);

// The scans themselves: 16 bytes at a time (any x86-64), and 32 bytes at a time, to be
// run only where ReplyScanAvx2Runs() (the same scan as the first where the build has no
// AVX2).
void ScanReplyBlockSse2(const unsigned char* p, size_t readable, unsigned char* copy, size_t n,
                        CReplyScan& scan);
void ScanReplyBlockAvx2(const unsigned char* p, size_t readable, unsigned char* copy, size_t n,
                        CReplyScan& scan);
bool ReplyScanAvx2Runs();
// Whether the second scan was built with AVX2 (its file has the instructions).
extern const bool kReplyScanAvx2Built;

} // namespace quotectl
