// The birthday list and its text messages, sent through the simulated modem: query checks,
// single and batch sends, the failure panel, the batch count, a silent modem, no device.
#include "customers/birthdays.h"
#include "customers/dxts.h"
#include "customers/khsrcx.h"
#include "customers/register.h"
#include "fixture.h"
#include "simmodem.h"
#include "sms/pdu.h"
#include "shell/main.h"
#include "sms/smsdevice.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

namespace {
// Short modem timeouts so that every wait on the simulated device ends quickly;
// silentModemTimesOutAndCancels passes its own set whose last value is raised to 2000 so that a
// stop can land while a message is still pending.
const ModemTimeouts kFast{400, 600, 800};
// First line of the prompt when a send is tried without a connected device; deviceNotConnected
// expects the device's own reason appended after a newline.
const QString kNotConnected = QStringLiteral("发短信设备没有正确连接，请先检查设备,退出软件再进入！");
// First line of the failure panel's Memo1, present even when nothing failed: singleSend expects
// the memo to hold this header alone while the panel is hidden.
const QString kHeader = QStringLiteral("以下客户短息没有发送成功：");

// Six rows: K1 to K4 carry exactly "08-10", K5 has the unpadded "8-10" and is never found by the
// "08-10" query, and K6 has "12-01". The mobile number goes in khsj, while khdh is the same
// landline on every row. K2's empty khsj is the "no mobile" case that the single and batch sends
// skip.
void addCardCustomers(Fixture &fx)
{
    const QList<QStringList> rows = {
        {"K1", "张三", "13800000001", "08-10"}, {"K2", "李四", "", "08-10"},
        {"K3", "王五", "13800000003", "08-10"}, {"K4", "赵六", "13800000004", "08-10"},
        {"K5", "钱七", "13800000005", "8-10"},  {"K6", "孙八", "13800000006", "12-01"},
    };
    for (const QStringList &r : rows)
        fx.exec(QStringLiteral("insert into jf_khzlb (khkh,khxm,khxb,khdh,khsj,addr,bz,csrq) "
                               "values (:k,:x,'男','0571-1',:s,'解放路1号','',:c)"),
                {{"k", r[0]}, {"x", r[1]}, {"s", r[2]}, {"c", r[3]}});
}

// Column 0 of the grid holds the card number, as the query expectations show. The grid must have a
// model; query() checks for one before calling this.
QStringList listed(TFormkhsrcx &w)
{
    QStringList out;
    for (int r = 0; r < w.DBGrid1->model()->rowCount(); ++r)
        out << w.DBGrid1->model()->index(r, 0).data().toString();
    return out;
}

QStringList panelLines(TFormkhsrcx &w)
{
    // An empty memo splits into one empty string rather than an empty list, so callers always
    // compare against at least one line.
    return w.Memo1->toPlainText().split(QLatin1Char('\n'));
}

// Each message the modem got: "number|text" (parts joined).
QStringList received(const SimModem &sim)
{
    QStringList out;
    QString text;
    // Parts are assumed to arrive consecutively and in order: text accumulates until a part whose
    // sequence equals its total ends the message, and an unfinished trailing message is never
    // reported.
    for (const QString &hex : sim.pdus()) {
        const sms::DecodedSubmit d = sms::decodeSubmit(hex.toLatin1());
        text += d.text;
        if (d.sequence == d.total) {
            out << d.number + QLatin1Char('|') + text;
            text.clear();
        }
    }
    return out;
}

// With QH_SHOTS_DIR set, the widget as a PNG there (for looking at it).
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QH_SHOTS_DIR");
    // Without the variable, or if the directory can't be made, nothing is written; no test result
    // depends on the picture.
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A window on the 08-10 list with the device connected to the simulated modem.
struct Bench {
    // Member order matters: the fixture and settings exist before the device and window are built.
    // ~Bench clears the global device pointer in its body, which runs before the members are
    // destroyed, so the global never points at a dead device.
    Fixture fx;
    SimModem sim;
    SmsDevice device;
    TFormkhsrcx w;
    // Settings are written before openFromSettings reads them. The window then runs its query with
    // the default "08-10" (query() checks that default), so grid row 0 is K1, row 1 is K2 without
    // a mobile, and row 2 is K3.
    explicit Bench(ModemTimeouts timeouts = kFast) : device(timeouts)
    {
        addCardCustomers(fx);
        // strdxnr is the text the send dialog starts with. strdxgg is appended to each sent text:
        // singleSend types a greeting and the modem receives that greeting followed by the
        // signature.
        fx.settings->strdxnr = QStringLiteral("生日快乐");
        fx.settings->strdxgg = QStringLiteral("【青禾汽修】");
        fx.settings->strfdxr = QStringLiteral("Y");
        fx.settings->icom = sim.portPath();
        SmsDevice::set(&device);
        device.openFromSettings();
        w.resize(1100, 700);
        w.show();
        w.BitBtn1->click();
    }
    ~Bench() { SmsDevice::set(nullptr); }
    // Opening is asynchronous; this spins the event loop for up to five seconds until the
    // handshake with the simulated modem has finished.
    bool connected() { return QTest::qWaitFor([this] { return device.isConnected(); }, 5000); }
};
} // namespace

class TestBirthdays : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void query_data();
    void query();
    void deviceNotConnected_data();
    void deviceNotConnected();
    void singleSend_data();
    void singleSend();
    void batch_data();
    void batch();
    void silentModemTimesOutAndCancels();
    void textHeldToItsMaximum_data();
    void textHeldToItsMaximum();
    void batchNumberField();
    void deviceOpensAfterLogin_data();
    void deviceOpensAfterLogin();
};

void TestBirthdays::initTestCase()
{
    // Runs once before every other slot; each test then builds its own Fixture, so rows never
    // carry over from one test to the next.
    QH_SKIP_WITHOUT_SERVER();
}

void TestBirthdays::query_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("cards");
    // An empty entry gets the format hint, and both a four-character and a six-character entry get
    // the format error. Matching is on the exact text, so "08-10" finds K1 to K4 but not K5. A day
    // with no birthdays gets the "nothing found" message, and a successful query shows no message
    // at all.
    QTest::newRow("empty") << "" << "请输入生日日期格式如：08-10" << QStringList{};
    QTest::newRow("four characters") << "8-10" << "请输入生日格式不对" << QStringList{};
    QTest::newRow("six characters") << "08-100" << "请输入生日格式不对" << QStringList{};
    QTest::newRow("found") << "08-10" << "" << QStringList{"K1", "K2", "K3", "K4"};
    QTest::newRow("other day") << "12-01" << "" << QStringList{"K6"};
    QTest::newRow("none") << "01-01" << "没有查询到您需要的数据！" << QStringList{};
}

void TestBirthdays::query()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, cards);
    // No device or modem is set up here: querying the list does not need one.
    Fixture fx;
    addCardCustomers(fx);
    TFormkhsrcx w;
    QCOMPARE(w.Edit1->text(), QStringLiteral("08-10"));
    w.Edit1->setText(typed);
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.shown, message.isEmpty() ? QStringList{} : QStringList{message});
    // A refused query may leave the grid without any model, in which case no cards are expected.
    if (w.DBGrid1->model())
        QCOMPARE(listed(w), cards);
    else
        QVERIFY(cards.isEmpty());
}

void TestBirthdays::deviceNotConnected_data()
{
    QTest::addColumn<QString>("strfdxr");
    // The disabled rows use the simulated port too, so only the "N" setting keeps the device
    // closed.
    QTest::addColumn<QString>("icom"); // empty: the simulated modem's port
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("reason"); // the second line of the message
    const int normal = int(SimModem::Mode::Normal);
    QTest::newRow("disabled, single") << "N" << "" << normal << false << "没有启用发短信功能";
    QTest::newRow("disabled, batch") << "N" << "" << normal << true << "没有启用发短信功能";
    QTest::newRow("missing port, single") << "Y" << "/dev/no-such-modem" << normal << false
                                          << "找不到短信设备的串口：/dev/no-such-modem";
    QTest::newRow("missing port, batch") << "Y" << "/dev/no-such-modem" << normal << true
                                         << "找不到短信设备的串口：/dev/no-such-modem";
    QTest::newRow("silent modem") << "Y" << "" << int(SimModem::Mode::Silent) << false << "短信设备没有应答";
    QTest::newRow("no sim") << "Y" << "" << int(SimModem::Mode::NoSim) << false << "SIM卡没有就绪，没有插入SIM卡";
    QTest::newRow("pin wanted") << "Y" << "" << int(SimModem::Mode::SimPin) << true << "SIM卡没有就绪，需要输入PIN码";
    QTest::newRow("not registered") << "Y" << "" << int(SimModem::Mode::NotRegistered) << false << "短信设备没有注册到网络";
}

void TestBirthdays::deviceNotConnected()
{
    QFETCH(QString, strfdxr);
    QFETCH(QString, icom);
    QFETCH(int, mode);
    QFETCH(bool, batch);
    QFETCH(QString, reason);
    Fixture fx;
    addCardCustomers(fx);
    SimModem sim; // with the setting "N" there is a modem, which stays unused
    sim.setMode(SimModem::Mode(mode));
    fx.settings->strfdxr = strfdxr;
    fx.settings->icom = icom.isEmpty() ? sim.portPath() : icom;
    SmsDevice device(kFast);
    SmsDevice::set(&device);
    device.openFromSettings();
    // Waits for the open attempt to end; the silent-modem row has to run through its timeouts
    // first, hence the ten-second limit.
    QTRY_VERIFY_WITH_TIMEOUT(device.state() != SmsDevice::State::Opening, 10000);
    QVERIFY(!device.isConnected());
    TFormkhsrcx w;
    w.BitBtn1->click();
    (batch ? w.BitBtn4 : w.BitBtn3)->click();
    // The message as it always was, the device's reason under it.
    QCOMPARE(fx.prompts.shown, QStringList{kNotConnected + QLatin1Char('\n') + reason});
    QVERIFY(fx.prompts.dialogHandlers.isEmpty()); // no text dialog was offered
    QVERIFY(sim.pdus().isEmpty());
    // The failure panel stays hidden: a refused start lists no customer as failed.
    QVERIFY(!w.Panel1->isVisibleTo(&w));
    // Cleared before the local device goes out of scope, so the global pointer never dangles.
    SmsDevice::set(nullptr);
}

void TestBirthdays::singleSend_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("received"); // what the modem was given
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("panel"); // empty: hidden
    QTest::newRow("sent") << 0 << int(SimModem::Mode::Normal)
                          << QStringList{QStringLiteral("13800000001|祝您生日快乐！【青禾汽修】")}
                          << QStringList{QStringLiteral("发送成功！")} << QStringList{};
    QTest::newRow("error") << 0 << int(SimModem::Mode::Error)
                           << QStringList{QStringLiteral("13800000001|祝您生日快乐！【青禾汽修】")} << QStringList{}
                           << QStringList{kHeader, QStringLiteral("K1;张三;13800000001")};
    QTest::newRow("no mobile") << 1 << int(SimModem::Mode::Normal) << QStringList{} << QStringList{} << QStringList{};
}

void TestBirthdays::singleSend()
{
    QFETCH(int, row);
    QFETCH(int, mode);
    QFETCH(QStringList, received);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, panel);
    Bench b;
    QVERIFY(b.connected());
    // The mode is switched only after connected(), so the opening handshake always runs against a
    // normal modem.
    b.sim.setMode(SimModem::Mode(mode));
    b.w.DBGrid1->selectRow(row);
    QString seen;
    // Records the dialog's label, its starting text and whether the batch options (GroupBox1) are
    // visible, giving "0" for a single send. It then replaces the text and accepts.
    b.fx.prompts.dialogHandlers.enqueue([&seen](QDialog *d) {
        auto *dlg = qobject_cast<TFormdxts *>(d);
        seen = dlg->lts->text() + QLatin1Char('|') + dlg->Memo1->toPlainText() + QLatin1Char('|')
               + QString::number(dlg->GroupBox1->isVisibleTo(dlg));
        dlg->Memo1->setPlainText(QStringLiteral("祝您生日快乐！"));
        shot(dlg, QStringLiteral("dxts-single"));
        return int(QDialog::Accepted);
    });
    b.w.BitBtn3->click();
    // Sending runs asynchronously after the click, so the results are read only once sending()
    // turns false.
    QTRY_VERIFY_WITH_TIMEOUT(!b.w.sending(), 10000);
    QCOMPARE(seen, row == 0 ? QStringLiteral("要发送给:K1;张三|生日快乐|0") : QStringLiteral("要发送给:K2;李四|生日快乐|0"));
    QCOMPARE(::received(b.sim), received);
    QCOMPARE(b.fx.prompts.shown, shown);
    QCOMPARE(b.w.Panel1->isVisibleTo(&b.w), !panel.isEmpty());
    QCOMPARE(panelLines(b.w), panel.isEmpty() ? QStringList{kHeader} : panel);

    // Cancelling the dialog, or confirming an empty text, sends nothing more.
    const int before = int(b.sim.pdus().size());
    // Neither the rejected dialog nor the accepted empty text starts a send, so sending() is false
    // at once and no wait is needed.
    b.fx.prompts.dialogHandlers.enqueue([](QDialog *) { return int(QDialog::Rejected); });
    b.w.BitBtn3->click();
    b.fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        qobject_cast<TFormdxts *>(d)->Memo1->clear();
        return int(QDialog::Accepted);
    });
    b.w.BitBtn3->click();
    QVERIFY(!b.w.sending());
    QCOMPARE(int(b.sim.pdus().size()), before);
}

void TestBirthdays::batch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("failed");
    // K2 has no mobile number; the modem refuses K3's number.
    const QString k3 = QStringLiteral("K3;王五;13800000003");
    QTest::newRow("first 1") << "1" << false << QStringList{"13800000001"} << QStringList{};
    QTest::newRow("first 2 skips no mobile") << "2" << false << QStringList{"13800000001"} << QStringList{};
    QTest::newRow("first 3") << "3" << false << QStringList{"13800000001", "13800000003"} << QStringList{k3};
    QTest::newRow("empty is 1") << "" << false << QStringList{"13800000001"} << QStringList{};
    QTest::newRow("zero is 1") << "0" << false << QStringList{"13800000001"} << QStringList{};
    QTest::newRow("huge is the list") << "999999999999999999999999" << false
                                      << QStringList{"13800000001", "13800000003", "13800000004"} << QStringList{k3};
    QTest::newRow("all") << "2" << true << QStringList{"13800000001", "13800000003", "13800000004"} << QStringList{k3};
}

void TestBirthdays::batch()
{
    QFETCH(QString, typed);
    QFETCH(bool, all);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, failed);
    Bench b;
    QVERIFY(b.connected());
    // The simulated modem refuses this number while accepting the others, which produces the
    // "card;name;number" failure line for K3.
    b.sim.failNumber(QStringLiteral("13800000003"));
    // Row 2 is selected on purpose: the batch still starts from the first row, and afterwards the
    // current row is 0.
    b.w.DBGrid1->selectRow(2);
    // Any departure from the expected batch defaults rejects the dialog, and the test then fails
    // on what was received. The expected defaults are visible batch options, "选择前" (rbb1) chosen,
    // and the strdxnr text. Edit1 must be enabled exactly when rbb1 is chosen.
    b.fx.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto *dlg = qobject_cast<TFormdxts *>(d);
        if (!dlg->GroupBox1->isVisibleTo(dlg) || !dlg->rbb1->isChecked() || dlg->Memo1->toPlainText() != QStringLiteral("生日快乐"))
            return int(QDialog::Rejected);
        dlg->Memo1->setPlainText(QStringLiteral("周末保养八折"));
        dlg->Edit1->setText(typed);
        (all ? dlg->rbb2 : dlg->rbb1)->setChecked(true);
        if (dlg->Edit1->isEnabled() == all)
            return int(QDialog::Rejected);
        shot(dlg, QStringLiteral("dxts-batch"));
        return int(QDialog::Accepted);
    });
    b.w.BitBtn4->click();
    // The queue being empty shows the dialog was opened and its handler consumed.
    QVERIFY(b.fx.prompts.dialogHandlers.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!b.w.sending(), 10000);
    QStringList expected;
    for (const QString &n : std::as_const(numbers))
        expected << n + QStringLiteral("|周末保养八折【青禾汽修】");
    QCOMPARE(received(b.sim), expected);
    QCOMPARE(panelLines(b.w), QStringList{kHeader} + failed);
    QCOMPARE(b.w.Panel1->isVisibleTo(&b.w), !failed.isEmpty());
    // Unlike a successful single send, a batch ends without a message box; failures go only to the
    // panel.
    QVERIFY(b.fx.prompts.shown.isEmpty()); // no message after a batch
    QCOMPARE(b.w.DBGrid1->currentIndex().row(), 0);

    if (!failed.isEmpty()) {
        shot(&b.w, QStringLiteral("khsrcx-failures"));
        // BitBtn6 empties the panel's memo and BitBtn7 hides the panel.
        b.w.BitBtn6->click();
        QVERIFY(b.w.Memo1->toPlainText().isEmpty());
        b.w.BitBtn7->click();
        QVERIFY(!b.w.Panel1->isVisibleTo(&b.w));
    }
}

void TestBirthdays::silentModemTimesOutAndCancels()
{
    // Each silent message takes two seconds: time enough to stop the batch during the second.
    Bench b(ModemTimeouts{400, 600, 2000});
    QVERIFY(b.connected());
    // The modem still answers the opening commands, so the device connects, but it never answers a
    // message, and each message waits until its timeout.
    b.sim.setMode(SimModem::Mode::SilentOnSend);
    // rbb2 sends to the whole list, so three messages (K1, K3, K4) are due.
    b.fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        qobject_cast<TFormdxts *>(d)->rbb2->setChecked(true);
        return int(QDialog::Accepted);
    });
    // A 20 ms timer counts event-loop turns while the batch runs; a blocking send would leave the
    // count near zero.
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    b.w.BitBtn4->click();
    // True right after the click: the batch runs asynchronously while the progress dialog is up.
    QVERIFY(b.w.sending());
    auto *progress = b.w.findChild<QProgressDialog *>(QStringLiteral("sendProgress"));
    QVERIFY(progress && progress->isVisible());
    shot(progress, QStringLiteral("khsrcx-progress"));
    // The first message times out and is listed; then the operator stops the batch.
    QTRY_VERIFY_WITH_TIMEOUT(b.w.Memo1->toPlainText().count(QLatin1Char('\n')) == 1, 10000);
    // More than ten 20 ms ticks is over 200 ms of events processed during the timeout.
    QVERIFY2(ticks > 10, qPrintable(QString::number(ticks))); // the program kept running meanwhile
    QPushButton *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel && cancel->text() == QStringLiteral("取消"));
    cancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!b.w.sending(), 10000);
    const QStringList lines = panelLines(b.w);
    QCOMPARE(lines.first(), kHeader);
    QCOMPARE(lines.at(1), QStringLiteral("K1;张三;13800000001"));
    // Stopped before the last of the three.
    QVERIFY(b.sim.pdus().size() < 3);
    // Each message handed to the modem before the stop has its own failure line, including the one
    // in progress when cancel was clicked; the extra line is the header.
    QCOMPARE(lines.size(), int(b.sim.pdus().size()) + 1);
    QVERIFY(b.w.Panel1->isVisibleTo(&b.w));
}

void TestBirthdays::textHeldToItsMaximum_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const int max = TFormdxts::kMaxText;
    const QString full(max, QChar(u'祝'));
    const QString cake = QStringLiteral("🎂"); // two UTF-16 units
    QTest::newRow("longer") << full + QString(50, QChar(u'祝')) << full;
    QTest::newRow("exactly the maximum") << full << full;
    QTest::newRow("pair across the limit") << QString(max - 1, QChar(u'祝')) + cake << QString(max - 1, QChar(u'祝'));
    QTest::newRow("pair at the end fits") << QString(max - 2, QChar(u'祝')) + cake << QString(max - 2, QChar(u'祝')) + cake;
    QTest::newRow("pair past the limit") << full + cake << full;
    QTest::newRow("accent across the limit") << QString(max - 1, QLatin1Char('a')) + QStringLiteral("e\u0301")
                                             << QString(max - 1, QLatin1Char('a'));
}

void TestBirthdays::textHeldToItsMaximum()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // The same constructor argument is used in batchNumberField, where the batch radio buttons are
    // exercised.
    TFormdxts dlg(true);
    dlg.Memo1->setPlainText(typed);
    QCOMPARE(dlg.text(), kept);
    // Every row keeps at least max-1 characters, so back() is defined; it must never be a lone
    // high surrogate.
    QVERIFY(!dlg.text().back().isHighSurrogate());
}

void TestBirthdays::batchNumberField()
{
    TFormdxts dlg(true);
    // the number field only while "选择前" is chosen, digits only
    dlg.rbb2->setChecked(true);
    QVERIFY(!dlg.Edit1->isEnabled());
    dlg.rbb1->setChecked(true);
    QVERIFY(dlg.Edit1->isEnabled());
    dlg.Edit1->clear();
    // keyClicks types one character at a time, and each non-digit is refused on entry: "1a-2.3"
    // leaves "123".
    QTest::keyClicks(dlg.Edit1, QStringLiteral("1a-2.3"));
    QCOMPARE(dlg.Edit1->text(), QStringLiteral("123"));
}

void TestBirthdays::deviceOpensAfterLogin_data()
{
    QTest::addColumn<QString>("strfdxr");
    QTest::addColumn<bool>("connected");
    QTest::newRow("enabled") << "Y" << true;
    QTest::newRow("disabled") << "N" << false;
}

void TestBirthdays::deviceOpensAfterLogin()
{
    QFETCH(QString, strfdxr);
    QFETCH(bool, connected);
    Fixture fx;
    SimModem sim;
    fx.settings->strfdxr = strfdxr;
    fx.settings->icom = sim.portPath();
    SmsDevice device(kFast);
    SmsDevice::set(&device);
    TFormmain frame;
    registerCustomersWindows(&frame);
    bool loggedIn = false;
    // The frame calls this as its login step. The device must still be Closed at that moment,
    // because nothing may be opened before login.
    frame.setLoginRunner([&] {
        // nothing is opened before the operator has logged in
        loggedIn = device.state() == SmsDevice::State::Closed;
        return true;
    });
    // A zero interval fires on the next pass of the event loop, which is the frame's start-up path
    // that runs the login.
    frame.timer1()->start(0);
    QTRY_VERIFY(loggedIn);
    // The frame goes on while the modem is opened in the background.
    QCOMPARE(device.state(), connected ? SmsDevice::State::Opening : SmsDevice::State::Closed);
    QTRY_COMPARE(device.isConnected(), connected);
    // A disabled device never writes to the port, so the modem logs no command at all.
    QCOMPARE(sim.commands().isEmpty(), !connected);
    SmsDevice::set(nullptr);
}

QTEST_MAIN(TestBirthdays)
#include "test_birthdays.moc"
