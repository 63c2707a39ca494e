#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QTextBrowser;

namespace strovik {

// Where the help pages live: embedded in the program under the name of its help file.
inline const QString kHelpRoot = QStringLiteral(":/Strovik.HLP");
inline const QString kHelpStartTopic = QStringLiteral("IDH_begin");

// The topic a help context opens; the start topic for a context without a page of its own.
QString helpTopicForContext(int context);
// The page of a topic: every topic is a page of its own name whose heading carries an anchor of
// that name.
QString helpPagePath(const QString &topic);

// The help window: the help pages in a browser with "Содержание" and "Назад". It is modeless and
// opening it never blocks.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // owner: the window the help belongs to while no modal window runs.
    explicit HelpViewer(QWidget *owner);

    void showTopic(const QString &topic);
    void showContext(int context);

    QString currentTopic() const { return topic_; }
    QTextBrowser *browser() const { return browser_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the window, fully on screen, above the one in front.
    void present();
    // Makes the help a child window of window, keeping its place and whether it is shown.
    void attachTo(QWidget *window);
    void keepOnScreen();

    QWidget *owner_;
    bool placed_ = false; // false until the help was first placed on screen
    QTextBrowser *browser_;
    QPushButton *btnContents_;
    QPushButton *btnBack_;
    QString topic_;
};

// Opens help on F1 in every window of the program: the context of the highlighted menu item, else
// of the nearest window (or widget) declaring one (platform/helpcontext.h), else the start topic.
class HelpKeyFilter : public QObject {
    Q_OBJECT
public:
    HelpKeyFilter(std::function<void(int)> openContext, QObject *parent);

    // The context F1 opens when pressed in widget; 0 when nothing on the way declares one.
    static int contextFor(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(int)> openContext_;
};

} // namespace strovik
