// Every drop-down of every window and dialog takes a mouse click on an item of its open list:
// the list closes and the field shows the item clicked, as an operator picks with the mouse.
// Headless the clicks are Qt's own events; on an X display (ctest's test_combos_x11 runs it
// under Xvfb with a window manager) the pointer itself moves and clicks through the X server,
// so the list is a separate window the server and the window manager deliver the click to.
#include "app/rooms.h"
#include "fixture.h"
#include "programframe.h"
#include "repair/partsgrid.h"
#include "repair/wxgl.h"
#include "repair/xzwx.h"
#include "shell/main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace {
QString comboName(const QComboBox *c)
{
    QString path = c->objectName();
    for (const QObject *o = c->parent(); o && !o->objectName().isEmpty() && !o->isWidgetType(); o = o->parent())
        path.prepend(o->objectName() + QLatin1Char('/'));
    return path.isEmpty() ? QStringLiteral("(unnamed)") : path;
}

bool realPointer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool xMoveTo(QWidget *w, const QPoint &at)
{
    const QPoint g = w->mapToGlobal(at);
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y())});
}

// Moves the X pointer to `at` of w and clicks there, as a hand does: move, press, a moment,
// release. False when xdotool could not do it.
bool xClick(QWidget *w, const QPoint &at)
{
    if (!xMoveTo(w, at))
        return false;
    QTest::qWait(60);
    if (!xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    QTest::qWait(80);
    return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// True once the X server shows the window (mapped, on screen), as the operator sees it.
bool xShown(QWidget *w)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w->winId())});
    return info.waitForFinished(2000) && info.readAllStandardOutput().contains("IsViewable");
}

// Opens c's list: on an X display the real pointer presses the arrow and lets go once the list
// is up (as a hand does, within the time Qt takes for one click); otherwise as Qt's click would.
bool openList(QComboBox *c)
{
    QAbstractItemView *view = c->view();
    if (!realPointer()) {
        c->setFocus();
        c->showPopup();
        return QTest::qWaitFor([&] { return view->isVisible(); }, 2000);
    }
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
    const QPoint at = arrow.isValid() ? arrow.center() : QPoint(c->width() - 8, c->height() / 2);
    if (!xMoveTo(c, at) || !xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    const bool open = QTest::qWaitFor([&] { return view->isVisible(); }, 2000);
    if (!xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) || !open)
        return false;
    return QTest::qWaitFor([&] { return xShown(view->window()); }, 2000);
}

// Opens c's list and clicks item `target` with the mouse; true when the list closed and the
// field took the item. `name` tells which drop-down in the warnings.
bool pickWithMouse(QComboBox *c, int target, const QString &name, const ScriptedPrompts *prompts)
{
    const QString expected = c->itemText(target);
    QAbstractItemView *view = c->view();
    if (!openList(c)) {
        qWarning("%s: the list does not open", qPrintable(name));
        return false;
    }
    // A click that follows the opening click faster than a double click is taken as part
    // of it; an operator's second click comes later.
    QTest::qWait(QApplication::doubleClickInterval() + 30);
    if (!view->isVisible()) {
        qWarning("%s: the list closed before an item was clicked", qPrintable(name));
        return false;
    }
    const QModelIndex idx = c->model()->index(target, c->modelColumn(), c->rootModelIndex());
    view->scrollTo(idx);
    // the visible part of the item, where a hand would click
    const QPoint at = view->visualRect(idx).intersected(view->viewport()->rect()).center();
    QSignalSpy picked(c, &QComboBox::activated);
    const int messages = int(prompts ? prompts->shown.size() : 0);
    if (realPointer()) {
        if (!xClick(view->viewport(), at)) {
            qWarning("%s: xdotool could not click", qPrintable(name));
            c->hidePopup();
            return false;
        }
    } else {
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    if (!QTest::qWaitFor([&] { return !view->isVisible(); }, 2000)) {
        qWarning("%s: the list stays open after the click", qPrintable(name));
        c->hidePopup();
        return false;
    }
    if (picked.isEmpty() || picked.last().at(0).toInt() != target) {
        qWarning("%s: clicked \"%s\", the field did not take it", qPrintable(name), qPrintable(expected));
        return false;
    }
    // A window may refuse the item picked with a message (a drive that cannot take files)
    // and put the field back; otherwise the field shows what was clicked.
    const bool refused = prompts && prompts->shown.size() > messages;
    if (!refused && (c->currentText() != expected || c->currentIndex() != target)) {
        qWarning("%s: clicked \"%s\", the field shows \"%s\"", qPrintable(name), qPrintable(expected),
                 qPrintable(c->currentText()));
        return false;
    }
    return true;
}

// Clicks, in each combo of w, an item other than the one shown; returns the combos tried.
int clickEveryCombo(QWidget *w, const QString &where, const ScriptedPrompts *prompts)
{
    int tried = 0;
    for (QComboBox *c : w->findChildren<QComboBox *>()) {
        if (!c->isVisibleTo(w) || !c->isEnabled())
            continue;
        int target = -1;
        for (int i = 0; i < c->count() && target < 0; ++i)
            if (c->itemText(i) != c->currentText() && !c->itemText(i).isEmpty())
                target = i;
        if (target < 0)
            continue; // nothing else to pick
        const QString name = where + QLatin1Char(':') + comboName(c);
        if (!pickWithMouse(c, target, name, prompts))
            return -1;
        ++tried;
    }
    return tried;
}
} // namespace

class TestCombos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mouseClickPicksTheItem_data();
    void mouseClickPicksTheItem();
    void categoryPickedFromWhereTheOperatorWas_data();
    void categoryPickedFromWhereTheOperatorWas();
};

void TestCombos::initTestCase()
{
    // Headless the test's clicks come at once; on an X display the desktop's interval stays.
    if (!realPointer())
        QApplication::setDoubleClickInterval(100);
}

void TestCombos::mouseClickPicksTheItem_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialog");
    TFormmain frame;
    registerAllWindows(&frame);
    for (const QString &e : frame.windowEntries())
        QTest::newRow(qPrintable(e)) << e << QString();
    for (const auto &d : frame.dialogShots())
        QTest::newRow(qPrintable(QStringLiteral("dialog ") + d.first)) << QString() << d.first;
}

void TestCombos::mouseClickPicksTheItem()
{
    QFETCH(QString, entry);
    QFETCH(QString, dialog);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    // lists that come from the database have something to pick
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc,khdh,cph,cx,pyzjh) values ('张三','13800000000','浙A12345','大众','zs')"));
    for (const char *name : {"机修一组", "钣喷二组"})
        fx.exec(QStringLiteral("insert into wx_bzmcb (bzmc) values (:n)"), {{"n", QString::fromUtf8(name)}});
    for (const char *name : {"保险理赔", "厂家索赔"})
        fx.exec(QStringLiteral("insert into wx_zmb (zmlb) values (:n)"), {{"n", QString::fromUtf8(name)}});
    TFormmain frame;
    showProgramFrame(frame);
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QWidget *w = nullptr;
    QPointer<QWidget> made;
    if (!entry.isEmpty()) {
        frame.openEntry(entry);
        w = frame.activeChild();
    } else {
        for (const auto &d : frame.dialogShots())
            if (d.first == dialog)
                made = w = d.second(&frame);
        QVERIFY(w);
        // the labour line dialog fills its lists as the editor opens it
        if (auto *labour = qobject_cast<TFormxzwx *>(w))
            labour->prepare(QString());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    QVERIFY(w);
    QTest::qWait(20);
    const int tried = clickEveryCombo(w, entry.isEmpty() ? dialog : entry, &fx.prompts);
    QVERIFY2(tried >= 0, "a drop-down did not take the mouse click (see the warning above)");
    delete made;
    frame.closeChildren();
    TFormmain::setProgramDir(QString());
}

void TestCombos::categoryPickedFromWhereTheOperatorWas_data()
{
    // Where the focus is when the operator reaches for the repair category: leaving each of
    // these runs the editor's own focus handling (the lookup button hides, a typed parts line
    // is written) while the list opens.
    QTest::addColumn<QString>("from");
    for (const char *f : {"customer field", "date field", "typed parts line", "new order"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestCombos::categoryPickedFromWhereTheOperatorWas()
{
    QFETCH(QString, from);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    TFormmain frame;
    showProgramFrame(frame);
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.openEntry(QStringLiteral("s_rccl"));
    auto *editor = qobject_cast<TFormwxgl *>(frame.activeChild());
    QVERIFY(editor);
    QComboBox *box = editor->ComboBox1;
    QVERIFY(box->count() > 2);
    if (from == QLatin1String("customer field")) {
        editor->m_customer->setFocus();
        QTest::keyClicks(editor->m_customer, QStringLiteral("zs"));
    } else if (from == QLatin1String("date field")) {
        editor->m_repairDate->setFocus();
    } else if (from == QLatin1String("typed parts line")) {
        editor->DBGrid2->setFocus();
        editor->DBGrid2->selectField(QStringLiteral("spmc"), 0);
        // the first key opens the cell's editor, the rest go into it; the cell stays open
        QTest::keyClicks(editor->DBGrid2, QStringLiteral("o"));
        QWidget *cell = QApplication::focusWidget();
        QVERIFY(cell && cell != editor->DBGrid2);
        QTest::keyClicks(cell, QStringLiteral("il"));
    } else {
        editor->m_refill->click();
    }
    QTest::qWait(50);
    QVERIFY(pickWithMouse(box, 2, from, &fx.prompts));
    QVERIFY(pickWithMouse(box, 0, from + QStringLiteral(", again"), &fx.prompts));
    QCOMPARE(editor->header().wxlb, box->itemText(0));
    if (from == QLatin1String("typed parts line"))
        QTRY_COMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc = 'oil'")), 1);
    frame.closeChildren();
    TFormmain::setProgramDir(QString());
}

QTEST_MAIN(TestCombos)
#include "test_combos.moc"
