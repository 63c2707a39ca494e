#pragma once

// One byte per pixel of an image, marking pixels: those a kind of glyph painted opaque, whose
// colour nothing beneath them can change (schemetiles.cpp).

#include <QRect>

#include <cstdint>
#include <cstring>
#include <vector>

namespace strovik {

class PixelMask {
public:
    // Unmarked, for an image of the size.
    void reset(int width, int height) {
        nextUnmarked_.clear();
        width_ = width;
        height_ = height;
        bits_.assign(std::size_t(width) * std::size_t(height), 0); // no new memory when it fits
    }
    // Of no size, keeping the memory for the next reset.
    void clear() {
        nextUnmarked_.clear();
        width_ = height_ = 0;
    }
    QRect rect() const { return QRect(0, 0, width_, height_); }

    void mark(int x, int y) { bits_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = 1; }
    // r must lie inside rect().
    void markRect(const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(row(y) + r.left(), 1, std::size_t(r.width()));
    }
    // Marks every pixel other marks (of the same size).
    void add(const PixelMask &other) {
        for (std::size_t i = 0; i < bits_.size(); ++i)
            bits_[i] |= other.bits_[i];
    }
    // Whether every pixel of r (inside rect()) is marked.
    bool allMarked(const QRect &r) const {
        if (!nextUnmarked_.empty()) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (nextUnmarked_[std::size_t(y) * std::size_t(width_) + std::size_t(r.left())] <=
                    r.right())
                    return false;
            return true;
        }
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::memchr(row(y) + r.left(), 0, std::size_t(r.width())))
                return false;
        return true;
    }
    // Makes allMarked answer with one look-up per row, for a mask asked about many times between
    // changes: from each pixel, the next unmarked one in its row. Marks added after it are not
    // seen by allMarked until it is called again (a false where true would do, never the reverse);
    // reset and clear drop it.
    void findRuns() {
        nextUnmarked_.clear();
        if (width_ <= 0 || width_ >= 0xffff)
            return;
        nextUnmarked_.resize(bits_.size());
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t *marked = row(y);
            std::uint16_t *next = nextUnmarked_.data() + std::size_t(y) * std::size_t(width_);
            std::uint16_t after = std::uint16_t(width_);
            for (int x = width_ - 1; x >= 0; --x) {
                if (!marked[x])
                    after = std::uint16_t(x);
                next[x] = after;
            }
        }
    }
    std::uint8_t *row(int y) { return bits_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint8_t *row(int y) const {
        return bits_.data() + std::size_t(y) * std::size_t(width_);
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> bits_;
    std::vector<std::uint16_t> nextUnmarked_;
};

} // namespace strovik
