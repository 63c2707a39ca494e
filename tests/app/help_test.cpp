/*
 * Checks that help opens at the right page, belongs to the right window and forms one linked set
 * of pages. A numeric context declared on a window or menu leads to a topic, and the topic names
 * both a page and an anchor in it. The tests send F1 to a widget or call the main window directly,
 * then ask the one help viewer what it shows. Other tests follow the viewer's parent as modal
 * windows open, hide and are deleted, since the parent decides whether help can be used and how
 * long it lives. The last test reads the pages themselves.
 */
#include "document/document.h"
#include "editing/entryform.h"
#include "editing/tablewindow.h"
#include "platform/helpcontext.h"
#include "platform/scriptedplatform.h"
#include "support/mainwindowfixture.h"
#include "windows/dataviewer.h"
#include "windows/drawingsurface.h"
#include "windows/helpviewer.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>

using namespace strovik;

namespace {

struct TopicCase {
    int context;
    const char *topic;
    const char *title; // the heading of the page: what the window is
};

// A new context needs a row here. The table serves the check of each context and also the check
// that its page exists among the help files.
const std::vector<TopicCase> kContextTopics = {
    {101, "IDH_main", "Главное окно"},
    {18, "IDH_epur", "Расчетная схема и меню «Просмотр эпюр»"},
    {17, "IDH_results", "Просмотр данных и результатов"},
    {20, "IDH_vvod", "Ввод и правка данных с клавиатуры"},
    {12, "IDH_uzli", "Таблица узлов"},
    {13, "IDH_jestk", "Таблица типов жесткости"},
    {14, "IDH_elem", "Таблица элементов"},
    {15, "IDH_opor", "Таблица опор"},
    {16, "IDH_raspred", "Таблица распределенных нагрузок"},
    {19, "IDH_nastroi", "Настройка"},
    {2, "IDH_setka", "Генератор сетки"},
    {21, "IDH_epury", "Эпюры M, Q, N и деформированная схема"},
};

// Anchor names are kept in the character format of text fragments, so the walk goes through each
// block and each fragment in it. Repeated names collapse in the set.
QSet<QString> anchorsOf(const QTextDocument &document) {
    QSet<QString> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString &name : it.fragment().charFormat().anchorNames())
                anchors.insert(name);
    return anchors;
}

// Order and repeats are kept. A link whose text changes format midway is split into several
// fragments and is listed more than once, which does no harm to the checks that use the list.
QStringList linksOf(const QTextDocument &document) {
    QStringList links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A named anchor without a target also counts as an anchor in the format, so the empty
            // address has to be ruled out.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                links << format.anchorHref();
        }
    return links;
}

class HelpTest : public MainWindowFixture {
protected:
    void SetUp() override { window.show(); }

    // sendEvent delivers the key before it returns and does not take the event over, so the event
    // can live on the stack and the topic can be checked straight afterwards.
    void pressF1(QWidget *widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, modifiers);
        QCoreApplication::sendEvent(widget, &press);
    }

    // The topic the help window shows, checked against the page it loaded.
    QString shownTopic() {
        HelpViewer *viewer = window.helpViewer();
        EXPECT_TRUE(viewer->isVisible());
        const QUrl source = viewer->browser()->source();
        // For topic IDH_uzli the viewer must have loaded IDH_uzli.html and gone to the fragment
        // IDH_uzli.
        EXPECT_EQ(source.fileName(), viewer->currentTopic() + QStringLiteral(".html"));
        EXPECT_EQ(source.fragment(), viewer->currentTopic());
        return viewer->currentTopic();
    }
};

TEST_F(HelpTest, EachHelpContextOpensItsTopic) {
    for (const TopicCase &c : kContextTopics) {
        SCOPED_TRACE(c.topic);
        window.showHelpContext(c.context);
        EXPECT_EQ(shownTopic(), QString::fromUtf8(c.topic));
        QTextDocument *page = window.helpViewer()->browser()->document();
        EXPECT_EQ(page->metaInformation(QTextDocument::DocumentTitle), QString::fromUtf8(c.title));
        EXPECT_TRUE(anchorsOf(*page).contains(QString::fromUtf8(c.topic)));
    }
}

TEST_F(HelpTest, HelpMenuAndUnknownContextOpenStartTopic) {
    window.part("mmiHelp")->trigger();
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_begin"));
    EXPECT_TRUE(platform.modalWindows.isEmpty()); // the help window does not block

    // A known context is opened first, so that the unknown context 55 has to change the page to
    // pass.
    window.showHelpContext(101);
    window.showHelpContext(55);
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_begin"));
    window.helpViewer()->showTopic(QStringLiteral("IDH_no_such_topic"));
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_begin"));
}

TEST_F(HelpTest, F1OpensTopicOfTheWindowItIsPressedIn) {
    DataViewer *viewer = window.dataViewer();
    viewer->show();

    // A window of another folder declares its context the same way, as the mesh generator does.
    QDialog meshGenerator;
    // The context is set on the dialog while F1 goes to the line edit inside it, so the lookup has
    // to climb from the widget to its parents.
    setHelpContext(&meshGenerator, helpcontext::kMeshGenerator);
    auto *field = new QLineEdit(&meshGenerator);
    // With no context on the field or its dialog, the start topic is expected.
    QDialog undeclared;
    auto *undeclaredField = new QLineEdit(&undeclared);

    struct Case {
        const char *where;
        QWidget *widget;
        const char *topic;
    };
    const std::vector<Case> cases = {
        {"main window surface", window.surface()->viewport(), "IDH_main"},
        {"data viewer text", viewer->RE1, "IDH_results"},
        {"data viewer itself", viewer, "IDH_results"},
        {"field of a window with context 2", field, "IDH_setka"},
        {"window without a context", undeclaredField, "IDH_begin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        pressF1(c.widget);
        EXPECT_EQ(shownTopic(), QString::fromUtf8(c.topic));
    }
    viewer->hide();
}

// Each table is opened from the entry form as the user does, and F1 is pressed in its grid.
TEST_F(HelpTest, F1InEachTableOpensThatTablesPage) {
    EntryForm &form = *window.entryForm();
    const std::vector<std::pair<QPushButton *, const char *>> tables = {
        {form.btnUzli, "IDH_uzli"},  {form.btnJestk, "IDH_jestk"},   {form.btnElem, "IDH_elem"},
        {form.btnOpora, "IDH_opor"}, {form.btnRaspr, "IDH_raspred"},
    };
    for (const auto &[button, topic] : tables) {
        SCOPED_TRACE(topic);
        // Declared anew in each round, so if a script does not run, the text stays empty and the
        // topic of the previous table cannot pass for this one.
        QString shown;
        // The script runs inside the button's click, while the table is open. The cast relies on
        // each of the five buttons opening a TableWindow.
        platform.modalScripts.push_back([&](QDialog &table) {
            pressF1(static_cast<TableWindow &>(table).view()->viewport());
            shown = shownTopic();
            return int(QDialog::Rejected);
        });
        button->click();
        EXPECT_EQ(shown, QString::fromUtf8(topic));
    }
}

TEST_F(HelpTest, F1InOpenMenuUsesHighlightedItemOrItsWindow) {
    // Enabled by hand, as no project is opened in this test.
    window.part<QMenu>("smEpur")->setEnabled(true);
    window.part<QMenu>("smEpur")->menuAction()->setEnabled(true);

    window.part<QMenu>("smEpur")->popup(QPoint(10, 10));
    // The same key gives different answers in the two menus: an item of smEpur leads to that
    // menu's own topic, while an item of File1 falls back to the topic of the main window.
    window.part<QMenu>("smEpur")->setActiveAction(window.part("mmiWrite"));
    pressF1(window.part<QMenu>("smEpur"));
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_epur"));
    window.part<QMenu>("smEpur")->hide();

    window.part<QMenu>("File1")->popup(QPoint(10, 10));
    window.part<QMenu>("File1")->setActiveAction(window.part("VvodData"));
    pressF1(window.part<QMenu>("File1"));
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_main"));
    window.part<QMenu>("File1")->hide();

    window.menuBar()->setActiveAction(window.part<QMenu>("smEpur")->menuAction());
    // For the menu bar the filter is asked directly, without a key press; the highlighted menu
    // decides the context.
    EXPECT_EQ(HelpKeyFilter::contextFor(window.menuBar()), helpcontext::kEpurMenu);
}

TEST_F(HelpTest, OnlyPlainF1OpensHelp) {
    pressF1(window.surface()->viewport(), Qt::ShiftModifier);
    // The viewer can be fetched without any help having been asked for, so its visibility is what
    // tells whether F1 was acted on.
    EXPECT_FALSE(window.helpViewer()->isVisible());
}

// A modal window blocks every window that is not its own, so help shown over it must be its child.
TEST_F(HelpTest, HelpOverModalWindowBelongsToIt) {
    // Made on the heap because the test deletes it midway to see what happens to the help window
    // it owns.
    auto *entryForm = new QDialog(&window);
    setHelpContext(entryForm, helpcontext::kKeyboardEntry);
    // Modality has to be set while the window is hidden; Qt does not apply a change to a visible
    // window until it is hidden and shown again.
    entryForm->setWindowModality(Qt::ApplicationModal);
    entryForm->show();
    ASSERT_EQ(QApplication::activeModalWidget(), entryForm);

    pressF1(entryForm);
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_vvod"));
    EXPECT_EQ(window.helpViewer()->parentWidget(), entryForm);
    // Giving a widget a new parent can turn it into an embedded child, so it is checked that help
    // is still a window of its own.
    EXPECT_TRUE(window.helpViewer()->isWindow());

    // Help asked for over a message box takes the topic of the window that asked; it belongs to
    // the box while the box is up, so that it can be used, and stays when the box is answered.
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("?"),
                                QMessageBox::Ok, entryForm);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    ASSERT_EQ(QApplication::activeModalWidget(), box);
    pressF1(box);
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_vvod"));
    EXPECT_EQ(window.helpViewer()->parentWidget(), box);
    box->hide();
    // Help must go back to the form as soon as the box is hidden. A widget deletes its children,
    // so if help still belonged to the box, the delete below would destroy it.
    EXPECT_EQ(window.helpViewer()->parentWidget(), entryForm);
    EXPECT_TRUE(window.helpViewer()->isVisible());
    delete box;
    EXPECT_TRUE(window.helpViewer()->isVisible());

    entryForm->hide();
    // With the modal form hidden, help asked for from the menu moves to the main window.
    window.part("mmiHelp")->trigger();
    EXPECT_EQ(window.helpViewer()->parentWidget(), &window);
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_begin"));

    // Help left open over a window that goes away goes with it and is made anew when asked for.
    entryForm->show();
    pressF1(entryForm);
    // This destroys the help window along with the form, so a viewer pointer kept from before
    // would dangle. The checks below fetch the viewer again.
    delete entryForm;
    window.showHelpContext(12);
    EXPECT_EQ(window.helpViewer()->parentWidget(), &window);
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_uzli"));
}

TEST_F(HelpTest, FirstHelpOpensCentredOverTheAskingWindowAndFullyOnScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog asking(&window);
    asking.resize(300, 200);
    // The asking window is put in the middle of the screen, where the centred help window has the
    // best chance of fitting without being shifted.
    QRect centred(QPoint(0, 0), asking.frameGeometry().size());
    centred.moveCenter(area.center());
    asking.move(centred.topLeft());
    asking.setWindowModality(Qt::ApplicationModal);
    asking.show();

    pressF1(&asking);
    // The reference is used again after the second F1, so the viewer has to be reused there and
    // not made anew.
    const HelpViewer &help = *window.helpViewer();
    ASSERT_TRUE(help.isVisible());
    EXPECT_TRUE(area.contains(help.frameGeometry()))
        << help.frameGeometry().x() << "," << help.frameGeometry().y();
    // Centred up to the frame, which the platform adds when the window is first shown.
    EXPECT_LE((help.frameGeometry().center() - asking.frameGeometry().center()).manhattanLength(),
              8);

    // Moved partly off the screen by the user, it comes back fully when asked for again.
    window.helpViewer()->move(area.right() - 100, area.bottom() - 50);
    // The move above left about 100 by 50 pixels of the window within the screen area.
    pressF1(&asking);
    EXPECT_TRUE(area.contains(help.frameGeometry()));
    asking.hide();
}

TEST_F(HelpTest, HelpOverTheScalePromptIsUsableAndStaysWhenThePromptCloses) {
    QInputDialog prompt(&window);
    prompt.setLabelText(QStringLiteral("Масштаб =>"));
    prompt.setWindowModality(Qt::ApplicationModal);
    prompt.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &prompt);

    pressF1(&prompt);
    // A child window of the modal prompt is not blocked by it.
    EXPECT_EQ(window.helpViewer()->parentWidget(), &prompt);
    EXPECT_TRUE(window.helpViewer()->isVisible());

    // Hiding the prompt must hand help back to the main window while leaving it open.
    prompt.hide();
    EXPECT_EQ(window.helpViewer()->parentWidget(), &window);
    EXPECT_TRUE(window.helpViewer()->isVisible());
}

TEST_F(HelpTest, ContentsAndBackButtonsNavigate) {
    HelpViewer *viewer = window.helpViewer();
    viewer->showContext(19);
    // The buttons are looked up by object name, so renaming them in the viewer breaks this test.
    auto *contents = viewer->findChild<QPushButton *>(QStringLiteral("btnContents"));
    auto *back = viewer->findChild<QPushButton *>(QStringLiteral("btnBack"));
    ASSERT_TRUE(contents && back);
    contents->click();
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_begin"));
    // click() does nothing on a disabled button, so this must hold before the step back. The
    // history here is IDH_nastroi, then IDH_begin.
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(shownTopic(), QStringLiteral("IDH_nastroi"));
}

// Every page carries the anchor of its topic, every link leads to an existing page and anchor,
// and every page can be reached from the start topic.
TEST_F(HelpTest, PagesAreLinkedIntoOneHelp) {
    // Without this call the directory listing below could come back empty.
    window.helpViewer(); // the pages are registered with the help window
    const QStringList pages =
        QDir(kHelpRoot).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(pages.isEmpty());

    std::map<QString, QSet<QString>> anchors;
    std::map<QString, QStringList> links;
    for (const QString &page : pages) {
        QFile file(kHelpRoot + QLatin1Char('/') + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        document.setHtml(QString::fromUtf8(file.readAll()));
        // Five characters are the length of ".html", so "IDH_uzli.html" gives the topic
        // "IDH_uzli". The name filter above guarantees the ending.
        const QString topic = page.chopped(5);
        anchors[topic] = anchorsOf(document);
        links[topic] = linksOf(document);
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(anchors[topic].contains(topic));
        EXPECT_FALSE(document.metaInformation(QTextDocument::DocumentTitle).isEmpty());
    }
    for (const TopicCase &c : kContextTopics)
        EXPECT_TRUE(anchors.count(QString::fromUtf8(c.topic))) << c.topic;

    for (const auto &[topic, hrefs] : links)
        for (const QString &href : hrefs) {
            SCOPED_TRACE((topic + QStringLiteral(" -> ") + href).toStdString());
            const QUrl url(href);
            // Links are expected to name page and anchor, as in IDH_uzli.html#IDH_uzli. An
            // absolute address would lead out of the help and stops the test.
            ASSERT_TRUE(url.isRelative());
            const QString target = url.path().chopped(5);
            // Checked before the lookup below, because operator[] would quietly add an empty entry
            // for a page that does not exist.
            ASSERT_TRUE(anchors.count(target));
            EXPECT_TRUE(anchors[target].contains(url.fragment()));
        }

    // Breadth-first walk over the links. A page is marked as reached when it is queued, not when
    // it is taken out, so pages that link to each other are queued once and the loop ends.
    QSet<QString> reached{kHelpStartTopic};
    std::deque<QString> queue{kHelpStartTopic};
    while (!queue.empty()) {
        const QString topic = queue.front();
        queue.pop_front();
        for (const QString &href : links[topic]) {
            const QString target = QUrl(href).path().chopped(5);
            if (!reached.contains(target)) {
                reached.insert(target);
                queue.push_back(target);
            }
        }
    }
    // Goes over the files found, so a page with no context of its own must still be linked from
    // somewhere.
    for (const QString &page : pages)
        EXPECT_TRUE(reached.contains(page.chopped(5))) << page.toStdString();
}

} // namespace
