#pragma once

// An output that notes the most widgets alive at any moment something was written to it: a batch
// command given it as its output shows whether it had a window open while it wrote.

#include <QApplication>

#include <algorithm>
#include <sstream>

namespace strovik {

class WidgetWatchingBuffer : public std::stringbuf {
public:
    // -1 until the first write.
    qsizetype mostWidgets = -1;

protected:
    std::streamsize xsputn(const char *s, std::streamsize n) override {
        note();
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type c) override {
        note();
        return std::stringbuf::overflow(c);
    }

private:
    void note() { mostWidgets = std::max(mostWidgets, QApplication::allWidgets().size()); }
};

} // namespace strovik
