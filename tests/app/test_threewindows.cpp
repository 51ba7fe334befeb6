// Three programs on one PostgreSQL server, each with its own window on one X display, as the
// front desk, the parts room and the office of a shop work at the same moment: each operator
// saves orders in the repair editor, then looks them up in the repair query. Every order is
// stored once under a number of its own, every window lists all of them, and the screen is kept
// as a PNG (QH_SHOT_FILE) to look at. ctest runs it under Xvfb with a window manager
// (test_threewindows_x11_on_postgresql); without a server it skips.
#include "app/rooms.h"
#include "fixture.h"
#include "scriptedprompts.h"
#include "serverchild.h"
#include "shell/main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QtTest>

namespace {
constexpr int kOrdersEach = 2;
const QStringList kOperators{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};

// Waits, keeping the window alive, until the file exists (the test's signal to go on).
bool waitForFile(const QString &path, int ms)
{
    return QTest::qWaitFor([&] { return QFile::exists(path); }, ms);
}

template <typename T>
T *named(QWidget *w, const QString &name)
{
    T *child = w ? w->findChild<T *>(name) : nullptr;
    if (!child)
        std::printf("error %s not found\n", qPrintable(name));
    return child;
}

// One workstation: the program's frame on the shared database, at its place on the screen.
// Prints "saved", then (after <programDir>/go) "listed <rows>", and ends after <programDir>/end.
int workstation(const QString &programDir, const QString &database, int index)
{
    ScriptedPrompts prompts;
    Tdbhouse house;
    if (!openServerChild(house, programDir, database))
        return 3;
    dbhouse = &house;
    Session &s = session();
    s.dm = s.loginuser = kOperators.at(index);
    s.userid = QStringLiteral("0%1").arg(index + 2);
    s.ckmc = QStringLiteral("配件仓库");
    s.loggedIn = true;

    TFormmain::setProgramDir(programDir);
    TFormmain frame;
    registerAllWindows(&frame);
    frame.setLoginRunner([] { return true; });
    frame.setWindowTitle(frame.windowTitle() + QStringLiteral(" — 操作员 ") + s.loginuser);
    frame.setGeometry(index * 1024 + 2, 24, 1020, 740);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame))
        std::printf("error the window is not shown\n");

    frame.openEntry(QStringLiteral("s_rccl"));
    QWidget *editor = frame.activeChild();
    for (int n = 0; n < kOrdersEach; ++n) {
        auto *customer = named<QLineEdit>(editor, QStringLiteral("Edit3"));
        auto *plate = named<QLineEdit>(editor, QStringLiteral("Edit10"));
        auto *save = named<QAbstractButton>(editor, QStringLiteral("BitBtn1"));
        if (!customer || !plate || !save)
            return 4;
        customer->setText(QStringLiteral("客户%1%2").arg(s.loginuser).arg(n + 1));
        plate->setText(QStringLiteral("浙A%1%2").arg(index + 1).arg(n + 1, 4, 10, QLatin1Char('0')));
        prompts.clearShown();
        // "本次已付款金额为:0 您确定要保存吗？" yes, "您要打印审批单吗？" no.
        prompts.questionAnswers << true << false;
        save->click();
        QTest::qWait(50);
        for (const QString &line : prompts.log)
            std::printf("%s %s\n", line.startsWith(QLatin1String("error|")) ? "error" : "prompt", qPrintable(line));
    }
    std::printf("saved\n");
    std::fflush(stdout);

    if (!waitForFile(programDir + QStringLiteral("go"), 120000))
        return 5;
    frame.openEntry(QStringLiteral("s_xhmxcx"));
    QWidget *query = frame.activeChild();
    auto *search = named<QAbstractButton>(query, QStringLiteral("BitBtn1"));
    if (!search)
        return 4;
    search->click();
    QTest::qWait(300);
    int rows = 0;
    for (QAbstractItemView *v : query->findChildren<QAbstractItemView *>())
        if (v->isVisible() && v->model() && v->model()->columnCount() > 5)
            rows = qMax(rows, v->model()->rowCount());
    std::printf("listed %d\n", rows);
    std::fflush(stdout);
    waitForFile(programDir + QStringLiteral("end"), 120000);
    frame.closeChildren();
    return 0;
}

bool writeSignal(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// Lines a child printed so far.
QStringList linesOf(QProcess &p, QStringList &kept)
{
    kept << QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return kept;
}
} // namespace

class TestThreeWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QH_SKIP_WITHOUT_SERVER(); }
    void threeWindowsSaveOnOneServer();
};

void TestThreeWindows::threeWindowsSaveOnOneServer()
{
    Fixture fx;
    if (!fx.house->onServer())
        QSKIP("a SQLite file serves one program; several at once work on a server");
    for (int i = 0; i < kOperators.size(); ++i)
        fx.addOperator(kOperators.at(i), kOperators.at(i), QStringLiteral("0%1").arg(i + 2), QStringLiteral("1"));

    std::vector<std::unique_ptr<QProcess>> children;
    std::vector<QStringList> out(size_t(kOperators.size()));
    for (int i = 0; i < kOperators.size(); ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--workstation"), fx.programDir, fx.settings->db_name, QString::number(i)});
        QVERIFY(child->waitForStarted(10000));
        children.push_back(std::move(child));
    }
    const auto allSaid = [&](const QString &what) {
        return QTest::qWaitFor([&] {
            bool all = true;
            for (size_t i = 0; i < children.size(); ++i)
                all = linesOf(*children[i], out[i]).filter(QRegularExpression(QLatin1Char('^') + what)).size() > 0 && all;
            return all;
        }, 120000);
    };
    QVERIFY(allSaid(QStringLiteral("saved")));
    QVERIFY(writeSignal(fx.programDir + QStringLiteral("go")));
    QVERIFY(allSaid(QStringLiteral("listed ")));
    QTest::qWait(500);

    // The screen with the three windows, to look at.
    const QString shot = qEnvironmentVariable("QH_SHOT_FILE");
    if (!shot.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb"))
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shot));

    QVERIFY(writeSignal(fx.programDir + QStringLiteral("end")));
    for (size_t i = 0; i < children.size(); ++i) {
        QVERIFY(children[i]->waitForFinished(60000));
        linesOf(*children[i], out[i]);
        QVERIFY2(out[i].filter(QRegularExpression(QStringLiteral("^error "))).isEmpty(), qPrintable(out[i].join(QLatin1Char('\n'))));
        QCOMPARE(children[i]->exitCode(), 0);
    }

    // Every order once, under a number of its own, by the operator who typed it.
    const int all = kOrdersEach * int(kOperators.size());
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), all);
    QCOMPARE(fx.scalar(QStringLiteral("select count(distinct djh) from wx_khwxb")).toInt(), all);
    for (const QString &op : kOperators)
        QCOMPARE(fx.count(QStringLiteral("wx_khwxb"), QStringLiteral("czy= :o and khmc like :k"),
                          {{QStringLiteral("o"), op}, {QStringLiteral("k"), QStringLiteral("客户") + op + QLatin1Char('%')}}),
                 kOrdersEach);
    // Each window lists every order, its own and the others'.
    for (size_t i = 0; i < children.size(); ++i)
        QVERIFY2(out[i].contains(QStringLiteral("listed %1").arg(all)), qPrintable(out[i].join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--workstation") == 0) {
        QApplication app(argc, argv);
        return workstation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]).toInt());
    }
    QApplication app(argc, argv);
    TestThreeWindows t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_threewindows.moc"
