#include "backends/canvas/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

using lumbrix::canvas::PixelBuffer;

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// A large buffer let go is kept and handed to the next of about its size, already touched; what is
// kept stays within the limit, a buffer much larger or smaller does not take it, and small ones are
// never kept.
TEST(PixelBufferTest, LargeBuffersLetGoAreReusedWithinTheLimit) {
    const std::size_t before = PixelBuffer::SpareBytes();
    ASSERT_LE(before + 28 * MiB, PixelBuffer::SpareLimit); // room for what this keeps
    const uint8_t* where = nullptr;
    {
        PixelBuffer first(7 * MiB);
        std::memset(first.Data(), 0x5A, first.Size());
        where = first.Data();
    }
    const std::size_t kept = PixelBuffer::SpareBytes() - before;
    EXPECT_EQ(kept, 8 * MiB); // in whole huge pages

    // Far larger, or far smaller: made afresh.
    {
        PixelBuffer larger(20 * MiB);
        EXPECT_NE(larger.Data(), where);
        EXPECT_EQ(PixelBuffer::SpareBytes() - before, kept);
    }
    const std::size_t withLarger = PixelBuffer::SpareBytes();
    {
        PixelBuffer small(MiB);
        EXPECT_EQ(PixelBuffer::SpareBytes(), withLarger);
    }
    EXPECT_EQ(PixelBuffer::SpareBytes(), withLarger); // a small one is not kept

    // About the same size: the kept memory, with what the last owner wrote in it.
    {
        PixelBuffer again(7 * MiB + 4096);
        ASSERT_EQ(again.Size(), 7 * MiB + 4096);
        EXPECT_EQ(again.Data(), where);
        EXPECT_EQ(again.Data()[0], 0x5A);
        EXPECT_EQ(PixelBuffer::SpareBytes(), withLarger - 8 * MiB);
        std::memset(again.Data(), 0, again.Size()); // all of it is the buffer's
    }

    // Many let go at once: no more than the limit is kept.
    {
        std::vector<PixelBuffer> many;
        for (int k = 0; k < 12; ++k)
            many.emplace_back(6 * MiB);
    }
    EXPECT_LE(PixelBuffer::SpareBytes(), PixelBuffer::SpareLimit);
    EXPECT_GE(PixelBuffer::SpareBytes() + 8 * MiB, PixelBuffer::SpareLimit);
}

} // namespace
