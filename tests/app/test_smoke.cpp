// Every window a menu entry opens, every button pressed once on an empty database and on a
// database with one order: nothing crashes, and no dialog bypasses the prompts.
#include "app/rooms.h"
#include "fixture.h"
#include "programframe.h"
#include "shell/main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {
// Buttons a window offers right now, by object name (unnamed ones by their text).
QStringList buttonsOf(QWidget *w)
{
    QStringList names;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(w) && b->isEnabled())
            names << (b->objectName().isEmpty() ? b->text() : b->objectName());
    names.removeDuplicates();
    return names;
}

QAbstractButton *findButton(QWidget *w, const QString &name)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if ((b->objectName().isEmpty() ? b->text() : b->objectName()) == name && b->isVisibleTo(w) && b->isEnabled())
            return b;
    return nullptr;
}
} // namespace

class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    void everyButtonOfEveryWindow_data();
    void everyButtonOfEveryWindow();
};

void TestSmoke::everyButtonOfEveryWindow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("withData");
    // Every entry the rooms register a window for.
    TFormmain frame;
    registerAllWindows(&frame);
    const QStringList entries = frame.windowEntries();
    QVERIFY(!entries.isEmpty());
    for (const QString &e : entries) {
        QTest::newRow(qPrintable(e + QStringLiteral(" empty"))) << e << false;
        QTest::newRow(qPrintable(e + QStringLiteral(" data"))) << e << true;
    }
}

void TestSmoke::everyButtonOfEveryWindow()
{
    QFETCH(QString, entry);
    QFETCH(bool, withData);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    if (withData) {
        fx.exec(QStringLiteral("insert into wx_khmcb (khmc,khdh,cph,cx,pyzjh) values ('张三','13800000000','浙A12345','大众','zs')"));
        fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb,pyzjh) values ('P1','机油','5W-30','桶',80,120,'产品类','jy')"));
        fx.exec(QStringLiteral("insert into jf_kcb (spbh,spmc,xhgg,dw,kcsl,kcje,lb) values ('P1','机油','5W-30','桶',5,400,'产品类')"));
        fx.exec(QStringLiteral("insert into wx_khwxb (djh,drq,khmc,cphm,zje,fkje,qkje,czy) values ('WX241201000001','2024-12-01','张三','浙A12345',120,0,120,'管理员')"));
        fx.exec(QStringLiteral("insert into wx_pjckb (djh,spbh,spmc,xhgg,dw,sl,dj,je,jhdj,lb) values ('WX241201000001','P1','机油','5W-30','桶',1,120,120,80,'产品类')"));
        fx.exec(QStringLiteral("insert into y_khmcb (khmc,lxr,lxdh) values ('配件商行','李','0571-1')"));
        fx.exec(QStringLiteral("insert into cl_bxjlb (Cphm,Bsdh,Tbrq,Tbje,Dqrq,czy) values ('浙A12345','BD1',date('now','localtime'),900,date('now','localtime','+5 days'),'管理员')"));
        fx.exec(QStringLiteral("insert into cl_bxdqb (riid,cphm,Tbrq,Tbdh,bxje,Dqrq,cxdqrq,Sfcl) select iid,Cphm,Tbrq,Bsdh,Tbje,Dqrq,Dqrq,'否' from cl_bxjlb"));
        fx.exec(QStringLiteral("insert into cl_yjjlb (Cphm,Njh,Njrq,Njfy,Dqrq,czy) values ('浙A12345','NJ1',date('now','localtime'),200,date('now','localtime','+5 days'),'管理员')"));
        fx.exec(QStringLiteral("insert into cl_njdqb (riid,cphm,Njrq,Xcnjrq,cxXcnjrq,Njh,njje,Sfcl) select iid,Cphm,Njrq,Dqrq,Dqrq,Njh,Njfy,'否' from cl_yjjlb"));
        fx.exec(QStringLiteral("insert into wx_hfb (khmc,wxdh,wxrq,drq,hfr,khpj) values ('张三','WX241201000001','2024-12-01',date('now','localtime'),'管理员','满意')"));
    }
    // A dialog run outside the prompts would block the test: close it and fail.
    QStringList bypassed;
    QTimer watchdog;
    watchdog.setInterval(200);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (m && !fx.prompts.running.contains(qobject_cast<QDialog *>(m))) {
            bypassed << m->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        }
    });
    watchdog.start();

    TFormmain frame;
    showProgramFrame(frame);

    frame.openEntry(entry);
    QWidget *first = frame.activeChild();
    QVERIFY2(first, "the entry opens a window");
    const QStringList buttons = buttonsOf(first);
    QVERIFY(!buttons.isEmpty());
    for (const QString &name : buttons) {
        frame.openEntry(entry); // a fresh window for every button
        QWidget *w = frame.activeChild();
        QVERIFY(w);
        QTest::qWait(20);
        QAbstractButton *b = findButton(w, name);
        if (!b)
            continue; // not offered in a fresh window
        QPointer<QWidget> guard(w);
        b->click();
        QTest::qWait(20);
        // A button that closes its window ("返回"): let the window go before the next round
        // reopens the entry, or the frame would hand back the window being deleted.
        QTRY_VERIFY2(!guard || guard->isVisible(), qPrintable(name));
        QVERIFY2(bypassed.isEmpty(), qPrintable(name + QStringLiteral(": ") + bypassed.join(QLatin1Char(','))));
    }
    frame.closeChildren();
    TFormmain::setProgramDir(QString());
}

QTEST_MAIN(TestSmoke)
#include "test_smoke.moc"
