#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace render_test {

// How far two RGBA pictures of one size are apart, in 1/255 of a channel.
struct PictureDifference {
    double Mean = 0;       // over every channel of every pixel
    double WorstBlock = 0; // the mean of the worst 16 x 16 block

    static PictureDifference Of(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                                int height) {
        PictureDifference d;
        double total = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            total += std::abs(int(a[i]) - int(b[i]));
        d.Mean = total / static_cast<double>(std::max<size_t>(a.size(), 1));
        for (int by = 0; by < height; by += 16)
            for (int bx = 0; bx < width; bx += 16) {
                double sum = 0;
                int n = 0;
                for (int y = by; y < std::min(by + 16, height); ++y)
                    for (int x = bx; x < std::min(bx + 16, width); ++x)
                        for (int k = 0; k < 4; ++k, ++n) {
                            const size_t i = (static_cast<size_t>(y) * width + x) * 4 + k;
                            sum += std::abs(int(a[i]) - int(b[i]));
                        }
                d.WorstBlock = std::max(d.WorstBlock, sum / n);
            }
        return d;
    }
};

} // namespace render_test
