#include "windows/helpviewer.h"

#include "platform/helpcontext.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// The pages are linked into a static library, so their registration must be pulled in by hand.
static void registerHelpPages() {
    Q_INIT_RESOURCE(strovik_help);
}

namespace strovik {

QString helpTopicForContext(int context) {
    switch (context) {
    case helpcontext::kMainWindow:
        return QStringLiteral("IDH_main");
    case helpcontext::kEpurMenu:
        return QStringLiteral("IDH_epur");
    case helpcontext::kDataViewer:
        return QStringLiteral("IDH_results");
    case helpcontext::kKeyboardEntry:
        return QStringLiteral("IDH_vvod");
    case helpcontext::kNodeTable:
        return QStringLiteral("IDH_uzli");
    case helpcontext::kStiffnessTable:
        return QStringLiteral("IDH_jestk");
    case helpcontext::kElementTable:
        return QStringLiteral("IDH_elem");
    case helpcontext::kSupportTable:
        return QStringLiteral("IDH_opor");
    case helpcontext::kLoadTable:
        return QStringLiteral("IDH_raspred");
    case helpcontext::kSettings:
        return QStringLiteral("IDH_nastroi");
    case helpcontext::kMeshGenerator:
        return QStringLiteral("IDH_setka");
    case helpcontext::kDiagrams:
        return QStringLiteral("IDH_epury");
    default:
        return kHelpStartTopic;
    }
}

QString helpPagePath(const QString &topic) {
    return kHelpRoot + QLatin1Char('/') + topic + QStringLiteral(".html");
}

HelpViewer::HelpViewer(QWidget *owner) : QWidget(owner, Qt::Window), owner_(owner) {
    registerHelpPages();
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("  Справка"));
    resize(720, 560);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // The pages share one style sheet; the browser applies it to every page it shows.
    QFile styleSheet(QStringLiteral(":/Strovik.HLP/help.css"));
    if (styleSheet.open(QIODevice::ReadOnly))
        browser_->document()->setDefaultStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    btnContents_ = new QPushButton(QStringLiteral("Содержание"), this);
    btnContents_->setObjectName(QStringLiteral("btnContents"));
    btnBack_ = new QPushButton(QStringLiteral("Назад"), this);
    btnBack_->setObjectName(QStringLiteral("btnBack"));
    btnBack_->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnContents_);
    buttons->addWidget(btnBack_);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    connect(btnContents_, &QPushButton::clicked, this, [this] { showTopic(kHelpStartTopic); });
    connect(btnBack_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, btnBack_, &QPushButton::setEnabled);
    // Links between pages change the topic as well.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        const QString name = url.fileName();
        topic_ = name.endsWith(QStringLiteral(".html")) ? name.chopped(5) : name;
    });
}

void HelpViewer::showTopic(const QString &topic) {
    const QString page = QFile::exists(helpPagePath(topic)) ? topic : kHelpStartTopic;
    QUrl url(QStringLiteral("qrc") + helpPagePath(page));
    url.setFragment(page);
    topic_ = page;
    browser_->setSource(url);
    browser_->scrollToAnchor(page);
    present();
}

void HelpViewer::showContext(int context) {
    showTopic(helpTopicForContext(context));
}

void HelpViewer::present() {
    // A modal window blocks every window that is not its own, so while one runs the help becomes
    // its child window; that keeps the help in front of it and usable. When that window closes,
    // the help moves down to the window below (eventFilter).
    QWidget *front = QApplication::activeModalWidget();
    attachTo(front && front != this ? front : owner_);
    if (!placed_ && parentWidget()) {
        // Centred over the window that asked; a window never shown has no place of its own yet.
        QRect frame(QPoint(0, 0), frameGeometry().size());
        frame.moveCenter(parentWidget()->frameGeometry().center());
        move(frame.topLeft());
        placed_ = true;
    }
    keepOnScreen();
    show();
    raise();
    activateWindow();
}

void HelpViewer::attachTo(QWidget *window) {
    if (parentWidget() == window)
        return;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    const QRect geometry = this->geometry();
    // Shown and not closed, even if a closing parent has just taken it off the screen with it.
    const bool shown = !isHidden();
    setParent(window, Qt::Window);
    if (placed_)
        setGeometry(geometry);
    if (window)
        window->installEventFilter(this);
    if (shown)
        show();
}

void HelpViewer::keepOnScreen() {
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize margins = frame.size() - size();
    if (frame.width() > area.width() || frame.height() > area.height())
        resize(std::min(frame.width(), area.width()) - margins.width(),
               std::min(frame.height(), area.height()) - margins.height());
    const QSize outer = frameGeometry().size();
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - outer.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - outer.height());
    if (QPoint(x, y) != frame.topLeft())
        move(x, y);
}

bool HelpViewer::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Hide && watched == parentWidget() && watched != owner_) {
        // The window the help belonged to closes (a box answered, a dialog left): the help stays
        // open over the window below it.
        QWidget *closing = parentWidget();
        QWidget *below = closing->parentWidget() ? closing->parentWidget()->window() : nullptr;
        attachTo(below && below->isVisible() && below != this ? below : owner_);
    }
    return QWidget::eventFilter(watched, event);
}

HelpKeyFilter::HelpKeyFilter(std::function<void(int)> openContext, QObject *parent)
    : QObject(parent), openContext_(std::move(openContext)) {}

namespace {
int contextOfAction(const QAction *action) {
    if (!action)
        return 0;
    if (const int context = helpContextOf(action))
        return context;
    return helpContextOf(action->menu());
}
} // namespace

int HelpKeyFilter::contextFor(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *menu = qobject_cast<QMenu *>(w)) {
            if (const int context = contextOfAction(menu->activeAction()))
                return context;
        } else if (const auto *bar = qobject_cast<QMenuBar *>(w)) {
            if (const int context = contextOfAction(bar->activeAction()))
                return context;
        }
        if (const int context = helpContextOf(w))
            return context;
    }
    return 0;
}

bool HelpKeyFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    openContext_(contextFor(static_cast<QWidget *>(watched)));
    return true;
}

} // namespace strovik
