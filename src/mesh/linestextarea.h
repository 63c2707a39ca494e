#pragma once

#include <QBasicTimer>
#include <QPlainTextEdit>
#include <QPoint>

#include <string>
#include <vector>

namespace strovik {

// An editable plain text area that takes a whole text of many lines in one step, quickly, and
// behaves line by line as an area with one paragraph per line would.
//
// The document behind a text area spends a few microseconds on every paragraph it creates, half
// a second for 150 000 lines, and almost nothing on a line inside a paragraph. So setLines puts
// the lines kLinesPerParagraph to a paragraph, joined inside it by line separators (U+2028): the
// area shows each on a line of its own, the cursor keys move through them line by line, and its
// plain text and copied text give them back with '\n' between them. What the grouping would
// change is put right here: the scroll range is set from the line count at once, and a triple
// click selects the line under the pointer, not its paragraph.
class LinesTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr std::size_t kLinesPerParagraph = 32;

    explicit LinesTextArea(QWidget *parent = nullptr);

    // Replaces the text with the lines (UTF-8, without line ends); the last one has no line end
    // after it. The new scroll range takes effect when the area is next shown.
    void setLines(const std::vector<std::string> &lines);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Runs for a double-click interval after a double click; a press meanwhile near the same
    // place is the third click.
    QBasicTimer tripleClickTimer_;
    QPoint doubleClickPoint_;
};

} // namespace strovik
