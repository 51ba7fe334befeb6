// Who is working: every program's connection carries its computer and operator; the others are
// listed, and the initialization refuses to empty the tables under them.
#include "admin/adminops.h"
#include "fixture.h"
#include "shell/workstations.h"

#include <QSysInfo>
#include <QtTest>

class TestWorkstations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void connectionNameFitsTheServer_data();
    void connectionNameFitsTheServer();
    void othersListedAndInitializationRefused();
};

void TestWorkstations::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

// The server keeps 63 bytes of printable ASCII of a connection's name; what is listed is what
// was announced, as far as it fits.
void TestWorkstations::connectionNameFitsTheServer_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("computerListed");
    QTest::addColumn<QString>("operatorListed");
    QTest::newRow("plain") << "FRONTDESK" << "张三" << "FRONTDESK" << "张三";
    QTest::newRow("separator in a name") << "A|B" << "王|五" << "A|B" << "王|五";
    QTest::newRow("no operator yet") << "PARTS-ROOM" << "" << "PARTS-ROOM" << "";
    QTest::newRow("long computer") << QString(80, QLatin1Char('X')) << "欧阳修远" << QString(39, QLatin1Char('X')) << "欧阳修远";
    QTest::newRow("Chinese computer") << "前台收银电脑" << "张三" << "前台收银电" << "张三";
    QTest::newRow("long operator") << "PC1" << "爱新觉罗弘历乾隆" << "PC1" << "爱新觉罗弘历";
}

void TestWorkstations::connectionNameFitsTheServer()
{
    QFETCH(QString, computer);
    QFETCH(QString, operatorName);
    QFETCH(QString, computerListed);
    QFETCH(QString, operatorListed);
    const QString name = workstations::connectionName(computer, operatorName);
    QVERIFY(name.size() <= 63);
    for (QChar c : name)
        QVERIFY2(c.unicode() > 31 && c.unicode() < 127, qPrintable(name));
    const Workstation listed = workstations::fromConnectionName(name);
    QCOMPARE(listed.computer, computerListed);
    QCOMPARE(listed.operatorName, operatorListed);
}

void TestWorkstations::othersListedAndInitializationRefused()
{
    Fixture fx;
    workstations::announce(*fx.house, QStringLiteral("张三"));
    const QList<Workstation> alone = workstations::connected(*fx.house);
    QCOMPARE(alone.size(), 1);
    QVERIFY(alone.first().self);
    QCOMPARE(alone.first().computer, QSysInfo::machineHostName());
    QVERIFY(workstations::others(*fx.house).isEmpty());

    // Emptying an empty shop's tables works while nobody else is connected.
    fx.exec(QStringLiteral("insert into wx_khmcb(khmc) values('客户甲')"));
    if (!Fixture::onServer()) {
        // The SQLite file serves one program: nothing else can be listed.
        QString error;
        QVERIFY2(initialization::run(fx.house, &error), qPrintable(error));
        QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 0);
        return;
    }

    Tdbhouse second;
    QString openError;
    QVERIFY2(second.open(fx.programDir, &openError), qPrintable(openError));
    workstations::announce(second, QStringLiteral("李四"));
    const QList<Workstation> both = workstations::connected(*fx.house);
    QCOMPARE(both.size(), 2);
    const QList<Workstation> others = workstations::others(*fx.house);
    QCOMPARE(others.size(), 1);
    QCOMPARE(others.first().operatorName, QStringLiteral("李四"));
    QVERIFY(others.first().since.isValid());

    QString error;
    QVERIFY(!initialization::run(fx.house, &error));
    QVERIFY2(error.contains(QStringLiteral("操作员 李四")), qPrintable(error));
    QVERIFY(error.startsWith(QStringLiteral("其他电脑正在使用数据库")));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 1);

    // Once the other program has gone, the same initialization goes through.
    second.close();
    QTRY_VERIFY(workstations::others(*fx.house).isEmpty());
    QVERIFY2(initialization::run(fx.house, &error), qPrintable(error));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 0);
}

QTEST_MAIN(TestWorkstations)
#include "test_workstations.moc"
