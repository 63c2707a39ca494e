/*
 * Shows the help pages held in the program's resources and works out which page F1 should open.
 * HelpKeyFilter catches the key, climbs from the widget through its parents to the nearest help
 * context and hands that number to its callback. HelpViewer turns such a number into a topic,
 * loads the page and brings its window forward. A context without a topic, or a topic without a
 * page, leads to the start topic.
 */
#include "app/helpviewer.h"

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
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The pages are linked into a static library, so their registration must be pulled in by hand.
static void registerHelpPages() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // strovik.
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
    case helpcontext::kSettings:
        return QStringLiteral("IDH_nastroi");
    case helpcontext::kMeshGenerator:
        return QStringLiteral("IDH_setka");
    default:
        return kHelpStartTopic;
    }
}

// The result is a resource path that QFile can test directly; showTopic puts "qrc" before it to
// make a URL. The topic IDH_epur ends it with "/IDH_epur.html".
QString helpPagePath(const QString &topic) {
    return kHelpRoot + QLatin1Char('/') + topic + QStringLiteral(".html");
}

HelpViewer::HelpViewer(QWidget *owner) : QWidget(owner, Qt::Window), owner_(owner) {
    // Has to precede the style sheet's opening below, which reads from the same resources.
    registerHelpPages();
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("  Справка"));
    resize(720, 560);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // The pages share one style sheet; the browser applies it to every page it shows.
    QFile styleSheet(QStringLiteral(":/Strovik.HLP/help.css"));
    // Without the style sheet the pages still open, in the browser's default look.
    if (styleSheet.open(QIODevice::ReadOnly))
        browser_->document()->setDefaultStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    btnContents_ = new QPushButton(QStringLiteral("Содержание"), this);
    btnContents_->setObjectName(QStringLiteral("btnContents"));
    btnBack_ = new QPushButton(QStringLiteral("Назад"), this);
    btnBack_->setObjectName(QStringLiteral("btnBack"));
    // Starts disabled because there is no history yet; the browser's backwardAvailable signal
    // switches it from then on.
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
        // Cuts the five characters of ".html", so IDH_epur.html gives the topic IDH_epur.
        topic_ = name.endsWith(QStringLiteral(".html")) ? name.chopped(5) : name;
    });
}

void HelpViewer::showTopic(const QString &topic) {
    const QString page = QFile::exists(helpPagePath(topic)) ? topic : kHelpStartTopic;
    QUrl url(QStringLiteral("qrc") + helpPagePath(page));
    url.setFragment(page);
    // Records the page really shown, which is the start topic when the requested page does not
    // exist.
    topic_ = page;
    browser_->setSource(url);
    browser_->scrollToAnchor(page);
    present();
}

void HelpViewer::showContext(int context) {
    showTopic(helpTopicForContext(context));
}

void HelpViewer::present() {
    QWidget *front = QApplication::activeModalWidget();
    // Message boxes and file or input dialogs live only for one question; help opened over one of
    // them goes to the window that asked, so that it does not vanish with the box.
    while (front && (qobject_cast<QMessageBox *>(front) || qobject_cast<QFileDialog *>(front) ||
                     qobject_cast<QInputDialog *>(front)))
        front = front->parentWidget() ? front->parentWidget()->window() : nullptr;
    // A modal window blocks input to windows that are not its children, so the viewer becomes a
    // child of the one in front. It cannot be its own parent, hence the test against this.
    QWidget *wanted = front && front != this ? front : owner_;
    if (parentWidget() != wanted) {
        // setParent hides the window and may move it, so the geometry is saved and put back, and
        // show() below is needed even if the viewer was already open.
        const QRect geometry = this->geometry();
        setParent(wanted, Qt::Window);
        setGeometry(geometry);
    }
    show();
    raise();
    activateWindow();
}

HelpKeyFilter::HelpKeyFilter(std::function<void(int)> openContext, QObject *parent)
    : QObject(parent), openContext_(std::move(openContext)) {}

namespace {
int contextOfAction(const QAction *action) {
    if (!action)
        return 0;
    if (const int context = helpContextOf(action))
        return context;
    // An entry without a context of its own takes that of the submenu it opens.
    return helpContextOf(action->menu());
}
} // namespace

// The nearest context wins, and in a menu or menu bar the highlighted entry is asked before the
// menu itself. parentWidget also crosses window borders, so a dialog without a context takes its
// owner's. Zero means none was found.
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
    // Key events also reach objects that are not widgets, such as native window objects; the cast
    // below relies on this test.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Combinations such as Shift+F1 are left to the normal handling.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    openContext_(contextFor(static_cast<QWidget *>(watched)));
    // Consumes the key, so that it does not travel on to the parent widget and open help again.
    return true;
}

} // namespace strovik
