// Text messages: the PDU coding against a published example and round trips, the serial port
// a setting names, and the modem dialogue against the simulated modem.
#include "simmodem.h"
#include "sms/gsmmodem.h"
#include "sms/pdu.h"
#include "sms/smsdevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>

namespace {
// Short limits so a silent modem fails quickly.
const ModemTimeouts kFast{400, 600, 800};
// Limits for a modem that answers a PDU late: the submit wait ends well before the answer.
const ModemTimeouts kStep{250, 250, 80, 50};

QString chinese(int n)
{
    const QString pool = QStringLiteral("祝您生日快乐青禾汽修恭贺车辆保养提醒欢迎光临");
    QString s;
    for (int i = 0; i < n; ++i)
        s += pool.at(i % pool.size());
    return s;
}

// Decodes the recorded PDUs of one message and joins the parts in their order.
QString joined(const QStringList &pdus, QString *number = nullptr)
{
    QList<sms::DecodedSubmit> parts;
    for (const QString &p : pdus) {
        const sms::DecodedSubmit d = sms::decodeSubmit(p.toLatin1());
        if (!d.ok)
            return QStringLiteral("<undecodable>");
        parts << d;
    }
    std::sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.sequence < b.sequence; });
    QString text;
    for (const auto &d : parts) {
        text += d.text;
        if (number)
            *number = d.number;
    }
    return text;
}
} // namespace

class TestSms : public QObject {
    Q_OBJECT
private slots:
    void publishedExample_data();
    void publishedExample();
    void roundTrip_data();
    void roundTrip();
    void unusableInput();
    void resolvePort_data();
    void resolvePort();
    void modemDialogue();
    void modemOpenRefused_data();
    void modemOpenRefused();
    void modemSends();
    void modemSendFailures_data();
    void modemSendFailures();
    void modemKeepsInStep_data();
    void modemKeepsInStep();
    void deviceKeepsTheEventLoopRunning();
    void unpluggedModem();
};

void TestSms::publishedExample_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pdu");
    // The SMS-SUBMIT example of the common PDU-format references ("hellohello" to
    // +46708251358, SMSC of the phone, relative validity AA).
    QTest::newRow("international") << "+46708251358" << "hellohello"
                                   << "0011000B916407281553F80000AA0AE8329BFD4697D9EC37";
    // The same references give the address of the national form 0708251358 as 0A 81 7080523185.
    QTest::newRow("national") << "0708251358" << "hellohello"
                              << "0011000A8170805231850000AA0AE8329BFD4697D9EC37";
}

void TestSms::publishedExample()
{
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(QString, pdu);
    const QList<sms::SubmitPart> parts = sms::encodeSubmit(number, text);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(QString::fromLatin1(parts.first().hex), pdu);
    QCOMPARE(parts.first().length, pdu.size() / 2 - 1);
    const sms::DecodedSubmit d = sms::decodeSubmit(pdu.toLatin1());
    QVERIFY(d.ok);
    QCOMPARE(d.number, number);
    QCOMPARE(d.text, text);
}

void TestSms::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<int>("parts");
    const int gsm = int(sms::Coding::Gsm7);
    const int ucs = int(sms::Coding::Ucs2);
    QTest::newRow("ascii") << QStringLiteral("Happy birthday! Tel 0571-88886666") << gsm << 1;
    QTest::newRow("chinese with signature") << QStringLiteral("祝您生日快乐！【青禾汽修】电话：0571-88886666") << ucs << 1;
    QTest::newRow("ascii with backquote goes ucs2") << QStringLiteral("a`b") << ucs << 1;
    QTest::newRow("160 septets one part") << QString(160, QLatin1Char('x')) << gsm << 1;
    QTest::newRow("161 septets two parts") << QString(161, QLatin1Char('x')) << gsm << 2;
    // Extension characters take two septets: 80 fill one message, 81 need two parts.
    QTest::newRow("80 braces one part") << QString(80, QLatin1Char('{')) << gsm << 1;
    QTest::newRow("81 braces two parts") << QString(81, QLatin1Char('{')) << gsm << 2;
    QTest::newRow("escape pair at the cut") << (QString(152, QLatin1Char('x')) + QStringLiteral("[]") + QString(10, QLatin1Char('x'))) << gsm << 2;
    QTest::newRow("70 chinese one part") << chinese(70) << ucs << 1;
    QTest::newRow("71 chinese two parts") << chinese(71) << ucs << 2;
    QTest::newRow("200 chinese three parts") << chinese(200) << ucs << 3;
    QTest::newRow("surrogate pair at the cut") << (chinese(66) + QStringLiteral("😀") + chinese(10)) << ucs << 2;
    QTest::newRow("600 chinese and signature") << (chinese(600) + QStringLiteral("【青禾汽修】")) << ucs << 10;
}

void TestSms::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(int, parts);
    const QString number = QStringLiteral("13800001111");
    const QList<sms::SubmitPart> pdus = sms::encodeSubmit(number, text, 77);
    QCOMPARE(int(pdus.size()), parts);
    QStringList hex;
    for (int i = 0; i < pdus.size(); ++i) {
        const sms::DecodedSubmit d = sms::decodeSubmit(pdus.at(i).hex);
        QVERIFY(d.ok);
        QCOMPARE(int(d.coding), coding);
        QCOMPARE(d.number, number);
        QCOMPARE(pdus.at(i).length, int(pdus.at(i).hex.size()) / 2 - 1);
        QVERIFY(pdus.at(i).length <= 164); // 140 octets of user data and the header fields
        if (parts > 1) {
            QCOMPARE(d.reference, 77);
            QCOMPARE(d.total, parts);
            QCOMPARE(d.sequence, i + 1);
            // no part ends on half a character
            QVERIFY(!d.text.isEmpty() && !d.text.back().isHighSurrogate());
        } else {
            QCOMPARE(d.reference, -1);
        }
        hex << QString::fromLatin1(pdus.at(i).hex);
    }
    QCOMPARE(joined(hex), text);
}

void TestSms::unusableInput()
{
    for (const QString &bad : {QString(), QStringLiteral("abc"), QStringLiteral("12"), QStringLiteral("+"),
                               QStringLiteral("138\n0000"), QStringLiteral("1380000111122223333444")})
        QVERIFY2(sms::encodeSubmit(bad, QStringLiteral("hi")).isEmpty(), qPrintable(bad));
    QCOMPARE(sms::normaliseNumber(QStringLiteral(" 138-0000 1111 ")), QStringLiteral("13800001111"));
    QCOMPARE(sms::normaliseNumber(QStringLiteral("+86 (138) 0000-1111")), QStringLiteral("+8613800001111"));
    // More than 255 parts cannot be numbered.
    QVERIFY(sms::encodeSubmit(QStringLiteral("13800001111"), chinese(255 * 67 + 1)).isEmpty());
    QCOMPARE(sms::encodeSubmit(QStringLiteral("13800001111"), chinese(255 * 67)).size(), 255);
    // Text that is not a PDU
    QVERIFY(!sms::decodeSubmit("zz").ok);
    QVERIFY(!sms::decodeSubmit("0011000B91").ok);
}

void TestSms::resolvePort_data()
{
    QTest::addColumn<QString>("icom");
    QTest::addColumn<QString>("device"); // relative to the device folder, empty for none
    QTest::newRow("1 first usb") << "1" << "ttyUSB0";
    QTest::newRow("2 by number not text") << "2" << "ttyUSB2";
    QTest::newRow("3 usb10 after usb2") << "3" << "ttyUSB10";
    QTest::newRow("4 then acm") << "4" << "ttyACM0";
    QTest::newRow("5 none") << "5" << "";
    QTest::newRow("0 none") << "0" << "";
    QTest::newRow("COM2") << "COM2" << "ttyUSB2";
    QTest::newRow("blank around") << " 1 " << "ttyUSB0";
    QTest::newRow("device name") << "ttyS0" << "ttyS0";
    QTest::newRow("missing name") << "ttyS9" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("huge number") << "99999999999" << "";
}

void TestSms::resolvePort()
{
    QFETCH(QString, icom);
    QFETCH(QString, device);
    QTemporaryDir dev;
    for (const char *name : {"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyS0", "ttyUSBx"}) {
        QFile f(dev.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(resolveModemPort(icom, dev.path()), device.isEmpty() ? QString() : dev.filePath(device));
    // a full path is taken as it is when it exists
    QCOMPARE(resolveModemPort(dev.filePath(QStringLiteral("ttyS0")), dev.path()), dev.filePath(QStringLiteral("ttyS0")));
    QCOMPARE(resolveModemPort(dev.filePath(QStringLiteral("nothing")), dev.path()), QString());
}

void TestSms::modemDialogue()
{
    SimModem sim;
    QVERIFY(sim.ok());
    GsmModem modem(kFast);
    QVERIFY2(modem.open(sim.portPath()), qPrintable(modem.lastError()));
    QCOMPARE(sim.commands(), (QStringList{"AT", "ATE0", "AT+CMGF=0", "AT+CPIN?", "AT+CREG?"}));
    modem.close();
    QVERIFY(!modem.isOpen());
    QCOMPARE(modem.send(QStringLiteral("13800001111"), QStringLiteral("x")), 0);
    QVERIFY(sim.pdus().isEmpty());
}

void TestSms::modemOpenRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("missingPort");
    QTest::addColumn<QString>("error");
    QTest::newRow("silent") << int(SimModem::Mode::Silent) << false << QStringLiteral("短信设备没有应答");
    QTest::newRow("no sim") << int(SimModem::Mode::NoSim) << false << QStringLiteral("SIM卡没有就绪，没有插入SIM卡");
    QTest::newRow("pin wanted") << int(SimModem::Mode::SimPin) << false << QStringLiteral("SIM卡没有就绪，需要输入PIN码");
    QTest::newRow("no network") << int(SimModem::Mode::NotRegistered) << false << QStringLiteral("短信设备没有注册到网络");
    QTest::newRow("missing port") << 0 << true << QStringLiteral("无法打开串口 /dev/no-such-modem：串口不存在");
}

void TestSms::modemOpenRefused()
{
    QFETCH(int, mode);
    QFETCH(bool, missingPort);
    QFETCH(QString, error);
    SimModem sim;
    sim.setMode(SimModem::Mode(mode));
    GsmModem modem(kFast);
    QVERIFY(!modem.open(missingPort ? QStringLiteral("/dev/no-such-modem") : sim.portPath()));
    QVERIFY2(modem.lastError().startsWith(error), qPrintable(modem.lastError()));
    QVERIFY(!modem.isOpen());
}

void TestSms::modemSends()
{
    SimModem sim;
    GsmModem modem(kFast);
    QVERIFY(modem.open(sim.portPath()));
    const QString text = QStringLiteral("祝您生日快乐！【青禾汽修】");
    QCOMPARE(modem.send(QStringLiteral("13800001111"), text), 1);
    QCOMPARE(sim.pdus().size(), 1);
    QString number;
    QCOMPARE(joined(sim.pdus(), &number), text);
    QCOMPARE(number, QStringLiteral("13800001111"));

    // A long text goes as concatenated parts, each announced with its own length.
    const QString longText = chinese(200);
    QCOMPARE(modem.send(QStringLiteral("+8613900002222"), longText), 1);
    const QStringList all = sim.pdus();
    QCOMPARE(all.size(), 4);
    QCOMPARE(joined(all.mid(1), &number), longText);
    QCOMPARE(number, QStringLiteral("+8613900002222"));
    const QList<int> lengths = sim.announcedLengths();
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(lengths.at(i), int(all.at(i).size()) / 2 - 1);

    // A number that is no number is not sent and the modem is not asked.
    QCOMPARE(modem.send(QStringLiteral("无"), text), 0);
    QCOMPARE(sim.pdus().size(), 4);
}

void TestSms::modemSendFailures_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error");
    QTest::newRow("ERROR") << int(SimModem::Mode::Error) << QStringLiteral("发送失败：ERROR");
    QTest::newRow("+CMS ERROR") << int(SimModem::Mode::CmsError) << QStringLiteral("发送失败：+CMS ERROR: 500");
    QTest::newRow("silent") << int(SimModem::Mode::SilentOnSend) << QStringLiteral("发送超时");
}

void TestSms::modemSendFailures()
{
    QFETCH(int, mode);
    QFETCH(QString, error);
    SimModem sim;
    GsmModem modem(kFast);
    QVERIFY(modem.open(sim.portPath()));
    sim.setMode(SimModem::Mode(mode));
    QElapsedTimer t;
    t.start();
    QCOMPARE(modem.send(QStringLiteral("13800001111"), QStringLiteral("你好")), 0);
    QCOMPARE(modem.lastError(), error);
    QVERIFY(t.elapsed() < 5000);
    // A long message stops at its first refused part.
    QCOMPARE(modem.send(QStringLiteral("13800001111"), chinese(200)), 0);
    QCOMPARE(sim.pdus().size(), 2);
    // The modem takes the next message once it answers again.
    sim.setMode(SimModem::Mode::Normal);
    QCOMPARE(modem.send(QStringLiteral("13800001111"), QStringLiteral("再来")), 1);
    QCOMPARE(joined(sim.pdus().mid(2)), QStringLiteral("再来"));
}

void TestSms::modemKeepsInStep_data()
{
    QTest::addColumn<int>("late");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("firstResult");
    QTest::addColumn<QString>("firstError");
    using L = SimModem::Late;
    const QString shortText = QStringLiteral("祝您生日快乐！");
    const QString twoParts = chinese(100);
    // The answer comes while the modem is being brought back in step: the message went out.
    QTest::newRow("late final") << int(L::AfterDelay) << false << shortText << 1 << QString();
    QTest::newRow("late final on the first of two parts") << int(L::AfterDelay) << false << twoParts << 1 << QString();
    QTest::newRow("final in the echo of the next command") << int(L::InNextEcho) << true << shortText << 1 << QString();
    // The answer comes only with the next message: the first counts as not sent, the next
    // goes once the modem is back in step.
    QTest::newRow("early final before the prompt") << int(L::BeforeNextPrompt) << false << shortText << 0 << QStringLiteral("发送超时");
    QTest::newRow("final in the echo of AT+CMGS") << int(L::InNextCmgsEcho) << true << shortText << 0 << QStringLiteral("发送超时");
}

void TestSms::modemKeepsInStep()
{
    QFETCH(int, late);
    QFETCH(bool, echo);
    QFETCH(QString, first);
    QFETCH(int, firstResult);
    QFETCH(QString, firstError);
    SimModem sim;
    GsmModem modem(kStep);
    QVERIFY(modem.open(sim.portPath()));
    sim.setEcho(echo);
    // A slow network: the answer to the first PDU misses the submit wait.
    sim.answerNextPduLate(SimModem::Late(late), 160);
    QCOMPARE(modem.send(QStringLiteral("13800000001"), first), firstResult);
    QCOMPARE(modem.lastError(), firstError);
    // The rest of the batch: every message whole, none taken as another's text.
    for (const char *number : {"13800000002", "13800000003"})
        QVERIFY2(modem.send(QLatin1String(number), QStringLiteral("周末保养八折")) == 1, qPrintable(modem.lastError()));
    QStringList pdus = sim.pdus();
    const int firstParts = first.size() > 70 ? 2 : 1;
    QCOMPARE(int(pdus.size()), firstParts + 2);
    QString number;
    QCOMPARE(joined(pdus.mid(0, firstParts), &number), first);
    QCOMPARE(number, QStringLiteral("13800000001"));
    QCOMPARE(joined(pdus.mid(firstParts, 1), &number), QStringLiteral("周末保养八折"));
    QCOMPARE(number, QStringLiteral("13800000002"));
    QCOMPARE(joined(pdus.mid(firstParts + 1), &number), QStringLiteral("周末保养八折"));
    QCOMPARE(number, QStringLiteral("13800000003"));
    // No command was taken as message text.
    for (const QString &input : sim.abandonedInputs())
        QVERIFY2(input.trimmed().isEmpty(), qPrintable(input));
}

void TestSms::deviceKeepsTheEventLoopRunning()
{
    SimModem sim;
    SmsDevice device(kFast);
    QSignalSpy states(&device, &SmsDevice::stateChanged);
    device.open(sim.portPath());
    QCOMPARE(device.state(), SmsDevice::State::Opening);
    QTRY_COMPARE(device.state(), SmsDevice::State::Connected);

    // A silent modem: the sends time out on the worker while this thread's timers keep firing.
    sim.setMode(SimModem::Mode::SilentOnSend);
    QSignalSpy sent(&device, &SmsDevice::sent);
    QSignalSpy finished(&device, &SmsDevice::finished);
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QVERIFY(device.sendAll({{QStringLiteral("13800001111"), QStringLiteral("甲")}, {QStringLiteral("13800002222"), QStringLiteral("乙")}}));
    QVERIFY(!device.sendAll({{QStringLiteral("13800003333"), QStringLiteral("丙")}})); // busy
    QVERIFY(finished.wait(10000));
    QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).at(1).toInt(), 0);
    QCOMPARE(sent.at(1).at(1).toInt(), 0);
    QCOMPARE(finished.first().first().toBool(), false);

    // Cancelled while the batch starts: at most the message under way is sent, never the rest.
    // The first answer comes late, so the cancel is in before a second message could start
    // even when this thread is held up (a loaded machine).
    sim.setMode(SimModem::Mode::Normal);
    sim.answerNextPduLate(SimModem::Late::AfterDelay, 1500);
    sent.clear();
    finished.clear();
    const int before = int(sim.pdus().size());
    QVERIFY(device.sendAll({{QStringLiteral("13800001111"), QStringLiteral("甲")}, {QStringLiteral("13800002222"), QStringLiteral("乙")},
                            {QStringLiteral("13800003333"), QStringLiteral("丙")}}));
    device.cancel();
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.first().first().toBool());
    QVERIFY(sent.size() <= 1);
    QCOMPARE(int(sim.pdus().size()) - before, int(sent.size()));

    // A port that is not there fails at once, and nothing opens for "N".
    SmsDevice other(kFast);
    other.open(QStringLiteral("/dev/no-such-modem"));
    QCOMPARE(other.state(), SmsDevice::State::Failed);
}

void TestSms::unpluggedModem()
{
    auto sim = std::make_unique<SimModem>();
    SmsDevice device(kFast);
    device.open(sim->portPath());
    QTRY_COMPARE(device.state(), SmsDevice::State::Connected);
    sim.reset(); // the stick is pulled out
    QSignalSpy sent(&device, &SmsDevice::sent);
    QSignalSpy finished(&device, &SmsDevice::finished);
    QVERIFY(device.sendAll({{QStringLiteral("13800001111"), QStringLiteral("甲")}, {QStringLiteral("13800002222"), QStringLiteral("乙")}}));
    QVERIFY(finished.wait(10000));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).at(1).toInt(), 0);
    QCOMPARE(sent.at(1).at(1).toInt(), 0);
    // The send buttons see the device gone.
    QVERIFY(!device.isConnected());
}

QTEST_GUILESS_MAIN(TestSms)
#include "test_sms.moc"
