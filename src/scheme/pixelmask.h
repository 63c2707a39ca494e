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
        width_ = width;
        height_ = height;
        bits_.assign(std::size_t(width) * std::size_t(height), 0); // no new memory when it fits
    }
    // Of no size, keeping the memory for the next reset.
    void clear() { width_ = height_ = 0; }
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
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::memchr(row(y) + r.left(), 0, std::size_t(r.width())))
                return false;
        return true;
    }
    std::uint8_t *row(int y) { return bits_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint8_t *row(int y) const {
        return bits_.data() + std::size_t(y) * std::size_t(width_);
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> bits_;
};

} // namespace strovik
