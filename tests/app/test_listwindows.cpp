// What every window the frame opens shares: nothing of it runs past the right edge on a small
// screen, an export of an empty list asks nothing, and a hint that names a button names one the
// window has.
#include "app/rooms.h"
#include "fixture.h"
#include "programframe.h"
#include "shell/main.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

namespace {
QStringList windowEntries()
{
    TFormmain frame;
    registerAllWindows(&frame);
    return frame.windowEntries();
}

// Opens entry in a frame of the given size; the window, laid out.
QWidget *openAt(Fixture &fx, TFormmain &frame, const QString &entry, const QSize &size)
{
    TFormmain::setProgramDir(fx.programDir);
    showProgramFrame(frame);
    frame.resize(size);
    frame.openEntry(entry);
    QWidget *w = frame.activeChild();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return w;
}

QString describe(const QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

bool insideScrollArea(const QWidget *w, const QWidget *top)
{
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// Texts of a button as the operator reads them (no accelerator marks).
QString caption(const QAbstractButton *b)
{
    return QString(b->text()).remove(QLatin1Char('&'));
}
} // namespace

class TestListWindows : public QObject {
    Q_OBJECT
private slots:
    void nothingPastTheRightEdge_data();
    void nothingPastTheRightEdge();
    void exportOfEmptyListAsksNothing_data();
    void exportOfEmptyListAsksNothing();
    void hintsNameRealButtons_data();
    void hintsNameRealButtons();
};

void TestListWindows::nothingPastTheRightEdge_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QSize>("size");
    for (const QString &e : windowEntries())
        for (const QSize &s : {QSize(1024, 768), QSize(1366, 768)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(e).arg(s.width()).arg(s.height()))) << e << s;
}

// Every control the window shows lies inside the frame's window area (controls inside a
// grid or scrolled panel scroll with it and are left out).
void TestListWindows::nothingPastTheRightEdge()
{
    QFETCH(QString, entry);
    QFETCH(QSize, size);
    Fixture fx;
    TFormmain frame;
    QWidget *w = openAt(fx, frame, entry, size);
    QVERIFY(w);
    QWidget *area = frame.mdiArea()->viewport();
    QStringList outside;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->isWindow() || insideScrollArea(c, w))
            continue;
        const int right = c->mapTo(area, QPoint(c->width(), 0)).x();
        if (right > area->width())
            outside << QStringLiteral("%1 ends at %2").arg(describe(c)).arg(right);
    }
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("window area %1 wide: ").arg(area->width()) + outside.join(QStringLiteral("; "))));
    frame.closeChildren();
    TFormmain::setProgramDir(QString());
}

void TestListWindows::exportOfEmptyListAsksNothing_data()
{
    QTest::addColumn<QString>("entry");
    for (const QString &e : windowEntries())
        QTest::newRow(qPrintable(e)) << e;
}

// On the delivered database every export button (and the export entries of a menu it opens)
// does nothing while its lists are empty: no save dialog, no message.
void TestListWindows::exportOfEmptyListAsksNothing()
{
    QFETCH(QString, entry);
    Fixture fx;
    TFormmain frame;
    QWidget *w = openAt(fx, frame, entry, QSize(1366, 768));
    QVERIFY(w);
    for (QTableView *grid : w->findChildren<QTableView *>())
        if (grid->model() && grid->model()->rowCount() > 0)
            QSKIP("the window lists rows of the delivered database");
    int exports = 0;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!caption(b).contains(QStringLiteral("导出")) || !b->isVisible() || !b->isEnabled())
            continue;
        ++exports;
        b->click();
        QApplication::processEvents();
        for (QMenu *menu : w->findChildren<QMenu *>()) {
            if (!menu->isVisible())
                continue;
            for (QAction *a : menu->actions())
                if (a->text().contains(QStringLiteral("导出")))
                    a->trigger();
            menu->hide();
        }
    }
    if (exports == 0)
        QSKIP("no export in this window");
    QVERIFY2(fx.prompts.fileLog.isEmpty(), qPrintable(fx.prompts.fileLog.join(QLatin1Char(','))));
    QVERIFY2(fx.prompts.log.isEmpty(), qPrintable(fx.prompts.log.join(QLatin1Char(','))));
    frame.closeChildren();
    TFormmain::setProgramDir(QString());
}

void TestListWindows::hintsNameRealButtons_data()
{
    QTest::addColumn<QString>("entry");
    for (const QString &e : windowEntries())
        QTest::newRow(qPrintable(e)) << e;
}

// "再点“X”按钮": the window has a button X.
void TestListWindows::hintsNameRealButtons()
{
    QFETCH(QString, entry);
    Fixture fx;
    TFormmain frame;
    QWidget *w = openAt(fx, frame, entry, QSize(1366, 768));
    QVERIFY(w);
    QStringList buttons;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        buttons << caption(b);
    static const QRegularExpression named(QStringLiteral("“([^”]+)”按钮"));
    QStringList missing;
    for (QLabel *l : w->findChildren<QLabel *>())
        for (auto it = named.globalMatch(l->text()); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!buttons.contains(name))
                missing << QStringLiteral("%1: %2").arg(l->objectName(), name);
        }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    frame.closeChildren();
    TFormmain::setProgramDir(QString());
}

QTEST_MAIN(TestListWindows)
#include "test_listwindows.moc"
