// Main window and login: one child at a time, rights, login attempts, notices, closing copy.
#include "admin/login.h"
#include "fileonly.h"
#include "shell/main.h"
#include "shell/notice.h"
#include "shell/password.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QToolButton>
#include <QtTest>

namespace {
class Child : public QWidget {
public:
    Child() { setAttribute(Qt::WA_DeleteOnClose); }
};
Child *FormA = nullptr;
Child *FormB = nullptr;

// Types into the login window and presses "登录" once.
void attempt(Tloginfm &dlg, const QString &code, const QString &pass)
{
    dlg.Edit1->setText(code);
    dlg.Edit2->setText(pass);
    dlg.BitBtn1->click();
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuAndNavigationAreBuilt();
    void oneChildWindowAtATime();
    void navigationButtonNeedsItsRight();
    void listOpensBesideTheOpenWindow();
    void rightsAppliedAtLogin();
    void loginAttempts_data();
    void loginAttempts();
    void thirdFailureEndsLogin();
    void successfulLoginSetsSession();
    void loginHintNamesDefaultPasswordOnlyWhileKept();
    void expiryNotices();
    void threeNoticesFitASmallScreen();
    void noticesKeepOffOpenWindows();
    void leadDaysSetting_data();
    void leadDaysSetting();
    void closingBackupOnePerHour();
    void firstShowFailsOnMissingDatabase();
    void oneProgramPerDatabaseFile();
    void loginTimerAtStart_data();
    void loginTimerAtStart();
};

void TestMainWindow::menuAndNavigationAreBuilt()
{
    Fixture fx;
    TFormmain w;
    for (const char *name : {"s_khzlgl", "N23", "s_qtsz", "N2", "N18", "s_rccl", "N13", "N30", "N17", "N21", "N24",
                             "N25", "N26", "s_xhmxcx", "s_sjtj", "N15", "N16", "N111", "N14", "s_jygk", "N28", "N31", "s_xzczy",
                             "s_czysqgl", "s_sjbf", "s_csh", "s_bytx", "N9", "N4", "n22"}) {
        QVERIFY2(w.entry(QString::fromLatin1(name)), name);
        QVERIFY2(w.entry(QString::fromLatin1(name))->isVisible(), name);
    }
    for (const char *name : {"N5", "N6", "N34"})
        QVERIFY2(!w.entry(QString::fromLatin1(name))->isVisible(), name);
    QCOMPARE(w.entry(QStringLiteral("N9"))->shortcut(), QKeySequence(Qt::Key_F1));
    for (const char *name : {"spSkinButton6", "spSkinButton3", "spSkinButton4", "spSkinButton11", "BitBtn1", "spSkinButton2"})
        QVERIFY2(w.navButton(QString::fromLatin1(name)) && w.navButton(QString::fromLatin1(name))->isHidden(), name);
    QCOMPARE(w.windowTitle(), QStringLiteral("青禾汽车维修审批单打印软件"));
    QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("当前操作员："));
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("日期："));
    QCOMPARE(w.statusPanel(4)->width(), 190);
    // F1 opens the help folder.
    w.entry(QStringLiteral("N9"))->trigger();
    QCOMPARE(fx.prompts.opened.value(0), TFormmain::programDir() + QStringLiteral("操作说明"));
}

void TestMainWindow::oneChildWindowAtATime()
{
    Fixture fx;
    TFormmain w;
    registerChild<Child>(&w, QStringLiteral("s_khzlgl"), FormA);
    registerChild<Child>(&w, QStringLiteral("N23"), FormB);
    w.entry(QStringLiteral("s_khzlgl"))->trigger();
    QVERIFY(FormA);
    Child *first = FormA;
    w.entry(QStringLiteral("s_khzlgl"))->trigger(); // reopening makes a fresh window, one only
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    Q_UNUSED(first);
    w.entry(QStringLiteral("N23"))->trigger();
    QVERIFY(FormB);
    QVERIFY(!FormA); // the variable is cleared when its window closes
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(w.activeChild(), FormB);
    w.closeChildren();
    QVERIFY(!FormB);
}

void TestMainWindow::navigationButtonNeedsItsRight()
{
    Fixture fx;
    TFormmain w;
    registerChild<Child>(&w, QStringLiteral("s_khzlgl"), FormA);
    w.entry(QStringLiteral("s_khzlgl"))->setEnabled(false);
    w.navButton(QStringLiteral("nav_s_khzlgl"))->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您没有此操作权限"));
    QVERIFY(!FormA);
    w.entry(QStringLiteral("s_khzlgl"))->setEnabled(true);
    w.navButton(QStringLiteral("nav_s_khzlgl"))->click();
    QVERIFY(FormA);
    // "到期查询" has no right and always works.
    int opened = -1;
    w.setExpiryOpener([&](int tab) { opened = tab; });
    for (QAction *a : w.findChildren<QAction *>())
        a->setEnabled(false);
    w.navButton(QStringLiteral("nav_N28"))->click();
    QCOMPARE(opened, 0);
    w.closeChildren();
}

// A list opened on what a window shows comes on top of it and leaves it open; asked again it is
// the same list; without the right to its menu entry nothing opens.
void TestMainWindow::listOpensBesideTheOpenWindow()
{
    Fixture fx;
    TFormmain w;
    registerChild<Child>(&w, QStringLiteral("s_khzlgl"), FormA);
    registerChild<Child>(&w, QStringLiteral("N23"), FormB);
    w.openEntry(QStringLiteral("s_khzlgl"));
    QWidget *list = w.openBeside(QStringLiteral("N23"));
    QVERIFY(list && list == FormB);
    QVERIFY(FormA);
    QCOMPARE(w.children_().size(), 2);
    QCOMPARE(w.activeChild(), FormB);
    QCOMPARE(w.openBeside(QStringLiteral("N23")), list);
    QCOMPARE(w.children_().size(), 2);
    QVERIFY(!w.openBeside(QStringLiteral("N999")));
    w.closeChildren();
    w.openEntry(QStringLiteral("s_khzlgl"));
    w.applyRights({QStringLiteral("s_khzlgl")});
    QVERIFY(!w.openBeside(QStringLiteral("N23")));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您没有此操作权限"));
    QVERIFY(!FormB);
    QCOMPARE(w.children_().size(), 1);
    w.closeChildren();
}

void TestMainWindow::rightsAppliedAtLogin()
{
    Fixture fx;
    fx.addOperator(QStringLiteral("wang"), QStringLiteral("王"), QStringLiteral("02"), QStringLiteral("22"));
    fx.addOperator(QStringLiteral("li"), QStringLiteral("李"), QStringLiteral("03"), QStringLiteral("33"));
    fx.exec(QStringLiteral("insert into yhqxb values ('wang','m_rccl','日常管理')"));
    fx.exec(QStringLiteral("insert into yhqxb values ('wang','s_rccl','维修管理')"));
    fx.exec(QStringLiteral("insert into yhqxb values ('li','m_rccl','日常管理')"));
    {
        TFormmain w;
        Tloginfm dlg(&w);
        attempt(dlg, QStringLiteral("wang"), QStringLiteral("22"));
        QVERIFY(dlg.succeeded());
        QVERIFY(w.entry(QStringLiteral("s_rccl"))->isEnabled());
        QVERIFY(!w.entry(QStringLiteral("N13"))->isEnabled());
        QVERIFY(!w.entry(QStringLiteral("s_xzczy"))->isEnabled());
        QVERIFY(w.entry(QStringLiteral("N9"))->isEnabled());
        QVERIFY(w.entry(QStringLiteral("n22"))->isEnabled());
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("wang"));
        QCOMPARE(w.statusPanel(3)->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
    {
        // Only a group row: every entry disabled, groups enable nothing.
        TFormmain w;
        Tloginfm dlg(&w);
        attempt(dlg, QStringLiteral("li"), QStringLiteral("33"));
        QVERIFY(dlg.succeeded());
        for (const char *name : {"s_rccl", "N13", "s_khzlgl", "s_sjbf", "N28"})
            QVERIFY2(!w.entry(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(w.entry(QStringLiteral("N9"))->isEnabled());
    }
    {
        // No rights rows: everything stays enabled.
        TFormmain w;
        Tloginfm dlg(&w);
        attempt(dlg, QStringLiteral("admin"), QStringLiteral("1"));
        QVERIFY(dlg.succeeded());
        for (QAction *a : w.findChildren<QAction *>())
            if (!a->objectName().isEmpty() && a->isVisible()) // hidden entries are never enabled
                QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }
}

void TestMainWindow::loginAttempts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("counts");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty code") << "" << "1" << "请输和用户名和密码" << false << false;
    QTest::newRow("empty password") << "admin" << "" << "请输和用户名和密码" << false << false;
    QTest::newRow("non-numeric password") << "admin" << "abc" << "密码必须为数字值！" << false << false;
    QTest::newRow("unknown code") << "nobody" << "1" << "用户或密码输入不对！" << true << false;
    QTest::newRow("wrong password") << "admin" << "2" << "口令错误!,请核对后重新输入！" << true << false;
    QTest::newRow("code in capitals") << "ADMIN" << "1" << "" << false << true;
}

void TestMainWindow::loginAttempts()
{
    QFETCH(QString, code);
    QFETCH(QString, pass);
    QFETCH(QString, message);
    QFETCH(bool, counts);
    QFETCH(bool, ok);
    Fixture fx;
    session() = Session{};
    TFormmain w;
    Tloginfm dlg(&w);
    attempt(dlg, code, pass);
    QCOMPARE(dlg.succeeded(), ok);
    QCOMPARE(fx.prompts.lastShown(), message);
    QCOMPARE(dlg.failedAttempts(), counts ? 1 : 0);
    if (message == QStringLiteral("密码必须为数字值！"))
        QVERIFY(fx.prompts.log.last().startsWith(QStringLiteral("information|提示|")));
    if (ok) {
        QCOMPARE(session().dm, QStringLiteral("admin")); // the code as stored
        QCOMPARE(session().userid, QStringLiteral("01"));
    }
    // An attempt that reached the lookup stores the typed code, even when it failed.
    if (counts || ok) {
        TGlobal again(fx.iniFile);
        QCOMPARE(again.strjczy, code);
    }
}

void TestMainWindow::thirdFailureEndsLogin()
{
    Fixture fx;
    TFormmain w;
    Tloginfm dlg(&w);
    dlg.show();
    attempt(dlg, QStringLiteral("admin"), QStringLiteral("7"));
    attempt(dlg, QStringLiteral("admin"), QStringLiteral("abc")); // does not count
    attempt(dlg, QStringLiteral("ghost"), QStringLiteral("7"));
    QVERIFY(dlg.isVisible());
    attempt(dlg, QStringLiteral("admin"), QStringLiteral("8"));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.succeeded());
    QCOMPARE(dlg.failedAttempts(), 3);
}

void TestMainWindow::successfulLoginSetsSession()
{
    Fixture fx;
    fx.addOperator(QStringLiteral("Wang"), QStringLiteral("王师傅"), QStringLiteral("07"), QStringLiteral("4321"));
    fx.exec(QStringLiteral("update userk set yfjejx=0 where dm='Wang'"));
    fx.exec(QStringLiteral("update x_csb set sffk='否'"));
    session() = Session{};
    TFormmain w;
    Tloginfm dlg(&w);
    attempt(dlg, QStringLiteral("wang"), QStringLiteral("4321"));
    QVERIFY(dlg.succeeded());
    QCOMPARE(session().dm, QStringLiteral("Wang"));
    QCOMPARE(session().loginuser, QStringLiteral("王师傅"));
    QCOMPARE(session().userid, QStringLiteral("07"));
    QCOMPARE(fx.settings->strall, QStringLiteral("0"));
    QCOMPARE(fx.settings->strsffk, QStringLiteral("否"));
}

void TestMainWindow::loginHintNamesDefaultPasswordOnlyWhileKept()
{
    Fixture fx;
    {
        // Twice: the second window reuses the first one's answer.
        for (int i = 0; i < 2; ++i) {
            Tloginfm dlg(nullptr);
            QTRY_VERIFY(dlg.Label3->text().contains(QStringLiteral("口令为 1")));
            QVERIFY(dlg.Label3->text().contains(QStringLiteral("admin")));
        }
    }
    fx.exec(QStringLiteral("update userk set pd=:p where dm='admin'"), {{"p", password::hash(QStringLiteral("9876"), 1000)}});
    Tloginfm dlg(nullptr);
    QTest::qWait(20);
    QVERIFY(!dlg.Label3->text().contains(QStringLiteral("口令为")));
    // Back to the default: the hint returns though the answer for the other value was kept.
    fx.exec(QStringLiteral("update userk set pd=:p where dm='admin'"), {{"p", password::hash(QStringLiteral("1"), 1000)}});
    Tloginfm again(nullptr);
    QTRY_VERIFY(again.Label3->text().contains(QStringLiteral("口令为 1")));
}

// Insurance, inspection and service reminders all due on a 1024x768 screen: each notice lies
// inside the work area and none covers another.
void TestMainWindow::threeNoticesFitASmallScreen()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    TFormmain w;
    w.setLoginAtStart(false);
    w.resize(1024, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setExpiryCounter([](int tab, int) { return tab + 1; });
    w.setServiceDueCounter([] { return 3; });
    w.announceExpiries();
    QCOMPARE(w.serviceNotice()->title(), QStringLiteral("到期提示(有保养到期)"));
    QCOMPARE(w.serviceNotice()->text(), QStringLiteral("3辆车保养到期\n\n"));
    const QRect area = w.mdiArea()->geometry();
    const QList<ExpiryNotice *> notices{w.insuranceNotice(), w.inspectionNotice(), w.serviceNotice()};
    for (ExpiryNotice *n : notices) {
        QVERIFY(n->isVisible());
        QTRY_COMPARE(n->geometry(), n->restingGeometry());
        QVERIFY(area.contains(n->geometry()));
        for (ExpiryNotice *other : notices)
            QVERIFY(n == other || !n->geometry().intersects(other->geometry()));
    }
    const QString dir = qEnvironmentVariable("QH_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w.grab().save(dir + QStringLiteral("/notices-1024.png"));
    // Clicked, the service notice opens the reminders on their service page.
    int opened = -1;
    w.setExpiryOpener([&opened](int tab) { opened = tab; });
    w.serviceNotice()->click();
    QCOMPARE(opened, 2);
    QVERIFY(!w.serviceNotice()->isVisible());
}

void TestMainWindow::expiryNotices()
{
    Fixture fx;
    TFormmain w;
    // Without a counter nothing is announced.
    fx.settings->str_tqs = QStringLiteral("10");
    w.announceExpiries();
    QVERIFY(!w.insuranceNotice()->isVisible());
    QList<QPair<int, int>> asked; // (tab, days) the frame asked the counter for
    int counts[2] = {2, 0};
    w.setExpiryCounter([&](int tab, int days) {
        asked.append({tab, days});
        return counts[tab];
    });
    w.announceExpiries();
    QCOMPARE(asked, (QList<QPair<int, int>>{{0, 10}, {1, 10}}));
    QVERIFY(w.insuranceNotice()->isVisibleTo(&w));
    QCOMPARE(w.insuranceNotice()->title(), QStringLiteral("到期提示(有保险到期)"));
    QCOMPARE(w.insuranceNotice()->text(), QStringLiteral("到期提示:有保险到期2条记录未处理请点击进入\n\n"));
    QVERIFY(!w.inspectionNotice()->isVisible());
    // A lead time that is not a whole number counts as 0 days and is stored as "0".
    w.insuranceNotice()->close();
    asked.clear();
    counts[0] = 1;
    counts[1] = 3;
    fx.settings->str_tqs = QStringLiteral("1.5");
    w.announceExpiries();
    QCOMPARE(fx.settings->str_tqs, QStringLiteral("0"));
    QCOMPARE(asked, (QList<QPair<int, int>>{{0, 0}, {1, 0}}));
    QCOMPARE(w.insuranceNotice()->text(), QStringLiteral("到期提示:有保险到期1条记录未处理请点击进入\n\n"));
    QCOMPARE(w.inspectionNotice()->title(), QStringLiteral("到期提示(有年检到期)"));
    QCOMPARE(w.inspectionNotice()->text(), QStringLiteral("有年检到期3条\n\n"));
    // Both due: the two notices come to rest one above the other, both readable.
    QVERIFY(w.insuranceNotice()->isVisibleTo(&w) && w.inspectionNotice()->isVisibleTo(&w));
    QVERIFY(!w.insuranceNotice()->restingGeometry().intersects(w.inspectionNotice()->restingGeometry()));
    QVERIFY(w.inspectionNotice()->restingGeometry().bottom() < w.insuranceNotice()->restingGeometry().top());

    // A click on a notice with no opener installed closes no window.
    registerChild<Child>(&w, QStringLiteral("s_khzlgl"), FormA);
    w.openEntry(QStringLiteral("s_khzlgl"));
    QVERIFY(FormA);
    w.inspectionNotice()->click();
    w.openEntry(QStringLiteral("N28"));
    QVERIFY(FormA);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    // With an opener: the open window closes and the reminders open on the notice's tab.
    QList<int> opened;
    w.setExpiryOpener([&](int tab) { opened << tab; });
    w.insuranceNotice()->click();
    QVERIFY(!FormA);
    QVERIFY(!w.insuranceNotice()->isVisible());
    w.openEntry(QStringLiteral("N28"));
    w.navButton(QStringLiteral("nav_N28"))->click();
    w.inspectionNotice()->click();
    QCOMPARE(opened, (QList<int>{0, 0, 0, 1}));
}

// The notices lie in the frame's work area, in its lower right corner, and only while no window
// is open there: an open window's buttons are never covered. They come back, counted again,
// when the last window closes; Esc closes them for the rest of the run.
void TestMainWindow::noticesKeepOffOpenWindows()
{
    Fixture fx;
    fx.settings->str_tqs = QStringLiteral("10");
    TFormmain::setProgramDir(fx.programDir);
    TFormmain w;
    w.setLoginAtStart(false);
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    int counts[2] = {2, 1};
    w.setExpiryCounter([&counts](int tab, int) { return counts[tab]; });
    w.announceExpiries();
    ExpiryNotice *bx = w.insuranceNotice();
    ExpiryNotice *nj = w.inspectionNotice();
    const QRect area = w.mdiArea()->geometry();
    for (ExpiryNotice *n : {bx, nj}) {
        // A part of the frame: never over a dialog or another program.
        QVERIFY(!n->isWindow());
        QCOMPARE(n->parentWidget(), &w);
        QVERIFY(n->isVisible());
        QTRY_COMPARE(n->geometry(), n->restingGeometry());
        QVERIFY(area.contains(n->geometry()));
        QVERIFY(area.right() - n->geometry().right() < 20);
    }
    QVERIFY(area.bottom() - bx->geometry().bottom() < 20);
    QVERIFY(nj->geometry().bottom() < bx->geometry().top());

    // A window with a button in its lower right corner opens: the notices make way.
    registerChild<Child>(&w, QStringLiteral("s_khzlgl"), FormA);
    w.openEntry(QStringLiteral("s_khzlgl"));
    QVERIFY(FormA);
    auto *button = new QPushButton(QStringLiteral("返回"), FormA);
    QTRY_VERIFY(FormA->isVisible());
    button->move(FormA->width() - button->width() - 5, FormA->height() - button->height() - 5);
    button->show();
    QVERIFY(!bx->isVisible() && !nj->isVisible());
    // Reminders were handled meanwhile: back with the counts of now, the insurance one gone.
    counts[0] = 0;
    counts[1] = 4;
    FormA->close();
    QTRY_VERIFY(nj->isVisible());
    QVERIFY(!bx->isVisible());
    QCOMPARE(nj->text(), QStringLiteral("有年检到期4条\n\n"));
    QTRY_COMPARE(nj->geometry(), nj->restingGeometry());
    QVERIFY(area.bottom() - nj->geometry().bottom() < 20);
    // The work area grows: the notice keeps to its corner.
    w.resize(1200, 760);
    QTRY_VERIFY(w.mdiArea()->geometry().right() - nj->geometry().right() < 20);
    QVERIFY(w.mdiArea()->geometry().contains(nj->geometry()));

    // Esc closes it; it does not come back after another window.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!nj->isVisible());
    w.openEntry(QStringLiteral("s_khzlgl"));
    QVERIFY(FormA);
    w.closeChildren();
    QTest::qWait(20);
    QVERIFY(!nj->isVisible() && !bx->isVisible());
    TFormmain::setProgramDir(QString());
}

// The lead time of the announcement follows the reminders window's rule: what the window
// would refuse counts as 0 days and the setting becomes "0".
void TestMainWindow::leadDaysSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("stored");
    QTest::newRow("whole") << "15" << 15 << "15";
    QTest::newRow("negative") << "-3" << -3 << "-3";
    QTest::newRow("a century") << "36500" << 36500 << "36500";
    QTest::newRow("beyond a century") << "40000" << 0 << "0";
    QTest::newRow("far behind") << "-40000" << 0 << "0";
    QTest::newRow("fraction") << "2.5" << 0 << "0";
    QTest::newRow("empty") << "" << 0 << "0";
}

void TestMainWindow::leadDaysSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, days);
    QFETCH(QString, stored);
    Fixture fx;
    fx.settings->str_tqs = setting;
    TFormmain w;
    QList<int> asked;
    w.setExpiryCounter([&asked](int, int d) {
        asked << d;
        return 0;
    });
    w.announceExpiries();
    QCOMPARE(asked, (QList<int>{days, days}));
    QCOMPARE(fx.settings->str_tqs, stored);
}

void TestMainWindow::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestMainWindow::closingBackupOnePerHour()
{
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    fx.house->close();
    const QString folder = fx.programDir + QStringLiteral("backup");
    const QDateTime t1(QDate(2026, 3, 1), QTime(9, 5));
    TFormmain::closingBackup(fx.programDir, folder, t1);
    TFormmain::closingBackup(fx.programDir, folder, t1.addSecs(40 * 60));
    QDir dir(folder);
    QCOMPARE(dir.entryList(QDir::Files), QStringList{QStringLiteral("2026030109kqtdemo.mdb")});
    TFormmain::closingBackup(fx.programDir, folder, t1.addSecs(60 * 60));
    QCOMPARE(dir.entryList(QDir::Files).size(), 2);
    // The copy is a usable database.
    Tdbhouse copy;
    QVERIFY(copy.openFile(dir.filePath(QStringLiteral("2026030109kqtdemo.mdb"))));
}

void TestMainWindow::firstShowFailsOnMissingDatabase()
{
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    fx.house->close();
    QFile::remove(fx.databaseFile);
    TFormmain::setProgramDir(fx.programDir);
    TFormmain w;
    QVERIFY(!w.firstShow());
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("bddata error"));
    QVERIFY(!w.timer1()->isActive());
    TFormmain::setProgramDir(QString());
}

// A second program on the same SQLite file is refused before it opens it, with a message that
// names the file and the server setting; the claim goes with the program, and a claim whose
// program died on this computer is taken over.
void TestMainWindow::oneProgramPerDatabaseFile()
{
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    const QString lockFile = DatabaseFileClaim::lockFileOf(fx.databaseFile);
    {
        TFormmain first;
        first.setLoginAtStart(false);
        QVERIFY(first.firstShow());
        QVERIFY(QFileInfo::exists(lockFile));
        TFormmain second;
        second.setLoginAtStart(false);
        QVERIFY(!second.firstShow());
        const QString shown = fx.prompts.lastShown();
        QVERIFY2(shown.contains(QStringLiteral("数据库文件正在被另一个程序使用")), qPrintable(shown));
        QVERIFY(shown.contains(QDir::toNativeSeparators(fx.databaseFile)));
        QVERIFY(shown.contains(QStringLiteral("db_engine 设为 postgresql")));
        QVERIFY(shown.contains(QString::number(QCoreApplication::applicationPid())));
    }
    QVERIFY(!QFileInfo::exists(lockFile));

    // Left behind by a program that ended without releasing it (its process is gone).
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QFile stale(lockFile);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                + QSysInfo::machineHostName().toUtf8() + '\n');
    stale.close();
    {
        TFormmain again;
        again.setLoginAtStart(false);
        QVERIFY(again.firstShow());
    }
    TFormmain::setProgramDir(QString());
}

// The login timer is armed by the first show unless the frame was told not to (the screenshot
// tool's frame: a login opened by the timer in the middle of the shots never returns).
void TestMainWindow::loginTimerAtStart_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("program") << true;
    QTest::newRow("screenshot tool") << false;
}

void TestMainWindow::loginTimerAtStart()
{
    QFETCH(bool, on);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    TFormmain w;
    w.setLoginAtStart(on);
    QVERIFY(w.firstShow());
    w.show();
    QCOMPARE(w.timer1()->isActive(), on);
    w.timer1()->stop();
    TFormmain::setProgramDir(QString());
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
