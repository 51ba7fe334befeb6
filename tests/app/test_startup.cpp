// The application as the program sets it up at start: no window's title repeats the program's
// name, and Qt's own menus and dialogs speak Chinese.
#include "app/rooms.h"
#include "app/startup.h"
#include "fixture.h"
#include "programframe.h"
#include "shell/main.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
const QString kProgramName = QStringLiteral("青禾汽车维修审批单打印软件");

// The title the desktop puts on a window's frame: Qt adds the application display name, when
// one is set, after the window's own title.
QString shownTitle(const QWidget *w)
{
    QString title = w->windowTitle();
    const QString display = QGuiApplication::applicationDisplayName();
    // applicationDisplayName() returns applicationName() when no display name was set, so equality
    // means nothing is appended. Otherwise, with a display name "D", a title "T" shows as "T — D",
    // an empty title as "D", and a title already ending in "D" stays as it is.
    if (display != QCoreApplication::applicationName() && !title.endsWith(display))
        title += (title.isEmpty() ? QString() : QStringLiteral(" — ")) + display;
    return title;
}

bool isChinese(const QString &text)
{
    // A single character of the basic CJK Unified Ideographs block is enough to count the text as
    // Chinese.
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return text.contains(han);
}

// The items of the context menu a right click on `target` opens (the menu is closed again).
QStringList contextMenuOf(QWidget *target)
{
    QStringList items;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    // The poll timer reads the menu from inside whatever event loop is running. This is needed for
    // widgets whose menu runs modally inside sendEvent, where code after sendEvent would only run
    // once the menu had closed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // seen keeps the items from being read twice if the timer fires again before the menu is
        // gone.
        if (!menu || seen)
            return;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->isVisible())
                items << a->text();
        seen = true;
        // Closing the menu ends a modal menu's loop, so sendEvent can return.
        menu->close();
    });
    poll.start();
    // The click lands 4 pixels from the left at half the height. With the 240×60 geometry the
    // caller sets, that is (4, 30).
    const QPoint at(4, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    // Some widgets run their menu modally inside the event, others pop it up and return.
    QApplication::sendEvent(target, &event);
    // If no menu shows within 3000 ms, the result is empty, which the caller reports as "no
    // context menu opened".
    if (!QTest::qWaitFor([&] { return seen; }, 3000))
        return {};
    return items;
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void titlesDoNotRepeatTheProgramName();
    void contextMenusInChinese_data();
    void contextMenusInChinese();
    void dialogCaptionsInChinese_data();
    void dialogCaptionsInChinese();
};

void TestStartup::initTestCase()
{
    // This runs once before every test function, so titles and Qt's own texts are checked as the
    // program's start routine leaves the application.
    setUpApplication(*qApp);
}

void TestStartup::titlesDoNotRepeatTheProgramName()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    TFormmain frame;
    showProgramFrame(frame);
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The main window carries the name, once.
    QCOMPARE(shownTitle(&frame), kProgramName);

    QStringList repeating;
    // An empty shown title is flagged as well as one containing the program's name.
    const auto check = [&](const QString &where, const QWidget *w) {
        const QString title = shownTitle(w);
        if (title.isEmpty() || title.contains(kProgramName))
            repeating << where + QStringLiteral(": \"") + title + QLatin1Char('"');
    };
    for (const QString &e : frame.windowEntries()) {
        frame.openEntry(e);
        QWidget *w = frame.activeChild();
        QVERIFY2(w, qPrintable(e));
        check(e, w);
        // Closing each window before opening the next keeps activeChild() pointing at the window
        // just opened.
        frame.closeChildren();
    }
    for (const auto &d : frame.dialogShots()) {
        // Each dialog shot is a name and a function that builds the dialog on the frame. The
        // unique_ptr deletes the dialog after it is checked.
        std::unique_ptr<QWidget> w(d.second(&frame));
        QVERIFY2(w, qPrintable(d.first));
        check(QStringLiteral("dialog ") + d.first, w.get());
    }
    QVERIFY2(repeating.isEmpty(), qPrintable(repeating.join(QStringLiteral("\n"))));
    TFormmain::setProgramDir(QString());
}

void TestStartup::contextMenusInChinese_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *k : {"line edit", "plain text", "rich text", "spin box", "time edit", "editable combo"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

void TestStartup::contextMenusInChinese()
{
    QFETCH(QString, kind);
    QWidget window;
    QWidget *target = nullptr;
    if (kind == QLatin1String("line edit")) {
        auto *e = new QLineEdit(QStringLiteral("京A12345"), &window);
        e->selectAll();
        target = e;
    } else if (kind == QLatin1String("plain text")) {
        target = new QPlainTextEdit(QStringLiteral("备注"), &window);
    } else if (kind == QLatin1String("rich text")) {
        target = new QTextEdit(QStringLiteral("备注"), &window);
    } else if (kind == QLatin1String("spin box")) {
        target = new QSpinBox(&window);
    } else if (kind == QLatin1String("time edit")) {
        target = new QTimeEdit(&window);
    } else {
        auto *c = new QComboBox(&window);
        c->setEditable(true);
        c->addItems({QStringLiteral("保养"), QStringLiteral("大修")});
        // The menu of an editable combo box belongs to its line edit, so the event goes there.
        target = c->lineEdit();
    }
    // For the plain and rich text editors, the event goes to the viewport, where these scroll
    // areas handle it.
    if (auto *text = qobject_cast<QAbstractScrollArea *>(target))
        target = text->viewport();
    // The geometry keeps the click point inside the target.
    target->setGeometry(0, 0, 240, 60);
    window.resize(260, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    target->setFocus();

    const QStringList items = contextMenuOf(target);
    QVERIFY2(!items.isEmpty(), "no context menu opened");
    QStringList english;
    for (const QString &item : items)
        if (!isChinese(item))
            english << item;
    QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("not in Chinese: ") + english.join(QStringLiteral(" | "))));
}

void TestStartup::dialogCaptionsInChinese_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *k : {"open file", "save file", "choose folder", "print", "page setup"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

void TestStartup::dialogCaptionsInChinese()
{
    QFETCH(QString, kind);
    // The captions Qt gives its dialogs when the caller gives none.
    QPrinter printer;
    std::unique_ptr<QDialog> dialog;
    if (kind == QLatin1String("print")) {
        dialog = std::make_unique<QPrintDialog>(&printer);
    } else if (kind == QLatin1String("page setup")) {
        dialog = std::make_unique<QPageSetupDialog>(&printer);
    } else {
        auto *files = new QFileDialog;
        // Without the native dialog, the caption is the one Qt itself supplies.
        files->setOption(QFileDialog::DontUseNativeDialog);
        if (kind == QLatin1String("save file"))
            files->setAcceptMode(QFileDialog::AcceptSave);
        if (kind == QLatin1String("choose folder"))
            files->setFileMode(QFileDialog::Directory);
        dialog.reset(files);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QString title = dialog->windowTitle();
    // The title needs a Han character and no Latin letter. A title mixing both, such as "打开 File",
    // fails; "另存为" passes.
    QVERIFY2(isChinese(title) && !title.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(title));
    dialog->hide();
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
