#include "mesh/linestextarea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextBlock>

#include <algorithm>
#include <string_view>

namespace strovik {

LinesTextArea::LinesTextArea(QWidget *parent) : QPlainTextEdit(parent) {}

void LinesTextArea::setLines(const std::vector<std::string> &lines) {
    static constexpr std::string_view kLineSeparator = "\xE2\x80\xA8"; // U+2028 in UTF-8
    std::string text;
    std::size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + kLineSeparator.size();
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            if (i % kLinesPerParagraph == 0)
                text += '\n';
            else
                text += kLineSeparator;
        }
        text += lines[i];
    }
    setPlainText(QString::fromStdString(text));

    // The area counts a paragraph it has not laid out yet as one line, which would make the
    // scroll range a paragraph count that grows while the user scrolls through. Each paragraph
    // is told its line count instead; laying it out (a wrapped long line) still corrects that.
    std::size_t remaining = lines.size();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const std::size_t count = std::clamp<std::size_t>(remaining, 1, kLinesPerParagraph);
        block.setLineCount(int(count));
        remaining -= std::min(remaining, count);
    }
}

void LinesTextArea::mouseDoubleClickEvent(QMouseEvent *event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
        doubleClickPoint_ = event->position().toPoint();
    }
}

void LinesTextArea::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && tripleClickTimer_.isActive() &&
        (at - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClickTimer_.stop();
        // The line with the line end after it, as a triple click selects a paragraph.
        QTextCursor line = cursorForPosition(at);
        line.movePosition(QTextCursor::StartOfLine);
        line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        setTextCursor(line);
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void LinesTextArea::timerEvent(QTimerEvent *event) {
    if (event->timerId() == tripleClickTimer_.timerId())
        tripleClickTimer_.stop();
    else
        QPlainTextEdit::timerEvent(event);
}

} // namespace strovik
