// Every window a menu entry opens, every button pressed once on an empty database and on a
// database with one order: nothing crashes, and no dialog bypasses the prompts. On a PostgreSQL
// server the database with the order is a shop's SQLite file moved there.
#include "app/rooms.h"
#include "fixture.h"
#include "programframe.h"
#include "shell/main.h"
#include "store/migrate.h"
#include "store/schema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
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

// A shop with one order and a row of each kind the windows list: customer, part in stock,
// supplier, insurance and inspection with their due rows, a return visit.
void fillShop(Tdbhouse *house)
{
    execSql(house, QStringLiteral("insert into wx_khmcb (khmc,khdh,cph,cx,pyzjh) values ('张三','13800000000','浙A12345','大众','zs')"));
    execSql(house, QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb,pyzjh) values ('P1','机油','5W-30','桶',80,120,'产品类','jy')"));
    execSql(house, QStringLiteral("insert into jf_kcb (spbh,spmc,xhgg,dw,kcsl,kcje,lb) values ('P1','机油','5W-30','桶',5,400,'产品类')"));
    execSql(house, QStringLiteral("insert into wx_khwxb (djh,drq,khmc,cphm,zje,fkje,qkje,czy) values ('WX241201000001','2024-12-01','张三','浙A12345',120,0,120,'管理员')"));
    execSql(house, QStringLiteral("insert into wx_pjckb (djh,spbh,spmc,xhgg,dw,sl,dj,je,jhdj,lb) values ('WX241201000001','P1','机油','5W-30','桶',1,120,120,80,'产品类')"));
    execSql(house, QStringLiteral("insert into y_khmcb (khmc,lxr,lxdh) values ('配件商行','李','0571-1')"));
    // Dates bound as the program writes them, so the rows read the same on either engine.
    const QVariantMap days{{"today", QDate::currentDate().toString(Qt::ISODate)},
                           {"soon", QDate::currentDate().addDays(5).toString(Qt::ISODate)}};
    execSql(house, QStringLiteral("insert into cl_bxjlb (Cphm,Bsdh,Tbrq,Tbje,Dqrq,czy) values ('浙A12345','BD1',:today,900,:soon,'管理员')"), days);
    execSql(house, QStringLiteral("insert into cl_bxdqb (riid,cphm,Tbrq,Tbdh,bxje,Dqrq,cxdqrq,Sfcl) select iid,Cphm,Tbrq,Bsdh,Tbje,Dqrq,Dqrq,'否' from cl_bxjlb"));
    execSql(house, QStringLiteral("insert into cl_yjjlb (Cphm,Njh,Njrq,Njfy,Dqrq,czy) values ('浙A12345','NJ1',:today,200,:soon,'管理员')"), days);
    execSql(house, QStringLiteral("insert into cl_njdqb (riid,cphm,Njrq,Xcnjrq,cxXcnjrq,Njh,njje,Sfcl) select iid,Cphm,Njrq,Dqrq,Dqrq,Njh,Njfy,'否' from cl_yjjlb"));
    execSql(house, QStringLiteral("insert into wx_hfb (khmc,wxdh,wxrq,drq,hfr,khpj) values ('张三','WX241201000001','2024-12-01',:today,'管理员','满意')"),
            {{"today", days.value(QStringLiteral("today"))}});
}

// The shop's rows for the round of a window. On the server they come from a shop's SQLite file
// moved there by the migration, as a shop that outgrows one PC gets its data onto the server:
// the file made and filled by a session of its own, the fixture's server database emptied and
// the file copied into it, the fixture's session opened again on what was moved.
void withShop(Fixture &fx)
{
    if (!Fixture::onServer()) {
        fillShop(fx.house);
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kqtdemo.mdb"));
    QString error;
    QVERIFY2(schema::createDeliveredDatabase(file, QStringLiteral("1"), &error), qPrintable(error));
    {
        Tdbhouse shop;
        QVERIFY2(shop.openFile(file, &error), qPrintable(error));
        fillShop(&shop);
    }
    fx.house->close();
    {
        QSqlDatabase target = Tdbhouse::connectToServer(QStringLiteral("smoke-target"), ServerSettings::from(*fx.settings), &error);
        QVERIFY2(target.isOpen(), qPrintable(error));
        for (const QString &sql : {QStringLiteral("drop schema public cascade"), QStringLiteral("create schema public")})
            QVERIFY2(QSqlQuery(target).exec(sql), qPrintable(sql));
        const migrate::Result moved = migrate::copyFile(file, target);
        QVERIFY2(moved.copied, qPrintable(moved.error + moved.report().join(QLatin1Char('\n'))));
        target.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("smoke-target"));
    QVERIFY2(fx.house->open(fx.programDir, &error), qPrintable(error));
    fx.loginAs(QStringLiteral("admin"));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 1);
}
} // namespace

class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QH_SKIP_WITHOUT_SERVER(); }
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
        withShop(fx);
        if (QTest::currentTestFailed())
            return;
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
