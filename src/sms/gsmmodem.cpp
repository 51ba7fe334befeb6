#include "gsmmodem.h"

#include "pdu.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <algorithm>

namespace {
// Errors after which the device is no longer there (pulled out, hung up).
bool portGone(QSerialPort::SerialPortError e)
{
    return e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError
        || e == QSerialPort::NotOpenError || e == QSerialPort::DeviceNotFoundError;
}
} // namespace

GsmModem::GsmModem(ModemTimeouts timeouts) : m_timeouts(timeouts) {}

GsmModem::~GsmModem()
{
    close();
}

bool GsmModem::isOpen() const
{
    return m_port && m_port->isOpen();
}

void GsmModem::close()
{
    if (m_port && m_port->isOpen())
        m_port->close();
    m_port.reset();
    m_buffer.clear();
    m_outOfStep = false;
}

bool GsmModem::open(const QString &portName)
{
    close();
    m_error.clear();
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(portName);
    m_port->setBaudRate(QSerialPort::Baud115200);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        QString why;
        switch (m_port->error()) {
        case QSerialPort::DeviceNotFoundError:
            why = QStringLiteral("串口不存在");
            break;
        case QSerialPort::PermissionError:
            why = QStringLiteral("串口被其他程序占用或没有使用权限");
            break;
        default:
            why = m_port->errorString();
        }
        failWith(QStringLiteral("无法打开串口 %1：%2").arg(portName, why));
        m_port.reset();
        return false;
    }
    m_port->clearError();
    if (!startDialogue()) {
        const QString error = m_error;
        close();
        m_error = error;
        return false;
    }
    return true;
}

bool GsmModem::startDialogue()
{
    // A modem left at its prompt (a program that stopped in the middle of a message) would
    // take the AT as message text.
    m_port->write("\x1B");
    // A modem that was busy may need a moment; a few tries of the plain AT.
    Reply r = Reply::Timeout;
    for (int i = 0; i < 3 && r != Reply::Ok; ++i) {
        r = command("AT", m_timeouts.commandMs);
        if (r == Reply::Aborted || r == Reply::PortLost)
            break;
    }
    if (r != Reply::Ok) {
        failWith(r == Reply::PortLost ? QStringLiteral("短信设备已断开") : QStringLiteral("短信设备没有应答"));
        return false;
    }
    if (command("ATE0", m_timeouts.commandMs) != Reply::Ok || command("AT+CMGF=0", m_timeouts.commandMs) != Reply::Ok) {
        failWith(QStringLiteral("短信设备不支持PDU模式"));
        return false;
    }
    QStringList lines;
    const Reply pin = command("AT+CPIN?", m_timeouts.commandMs, &lines);
    if (pin != Reply::Ok || !lines.contains(QStringLiteral("+CPIN: READY"))) {
        // +CME ERROR 10 is "SIM not inserted"; +CPIN: SIM PIN (or PUK) wants a code first.
        QString why;
        if (pin == Reply::Error && m_lastFinal.contains(QRegularExpression(QStringLiteral("^\\+CME ERROR:\\s*10$"))))
            why = QStringLiteral("，没有插入SIM卡");
        else if (std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith(QLatin1String("+CPIN: SIM PIN")); }))
            why = QStringLiteral("，需要输入PIN码");
        else if (std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith(QLatin1String("+CPIN: SIM PUK")); }))
            why = QStringLiteral("，需要输入PUK码");
        failWith(QStringLiteral("SIM卡没有就绪") + why);
        return false;
    }
    lines.clear();
    if (command("AT+CREG?", m_timeouts.commandMs, &lines) != Reply::Ok) {
        failWith(QStringLiteral("无法读取网络注册状态"));
        return false;
    }
    static const QRegularExpression creg(QStringLiteral("^\\+CREG:\\s*\\d+\\s*,\\s*(\\d+)"));
    QString status;
    for (const QString &l : std::as_const(lines)) {
        const auto m = creg.match(l);
        if (m.hasMatch())
            status = m.captured(1);
    }
    if (status != QLatin1String("1") && status != QLatin1String("5")) {
        QString why;
        if (status == QLatin1String("2"))
            why = QStringLiteral("，正在搜索网络");
        else if (status == QLatin1String("3"))
            why = QStringLiteral("，网络拒绝注册");
        failWith(QStringLiteral("短信设备没有注册到网络") + why);
        return false;
    }
    return true;
}

int GsmModem::send(const QString &mobile, const QString &text)
{
    m_error.clear();
    if (!isOpen()) {
        failWith(QStringLiteral("短信设备没有连接"));
        return 0;
    }
    const QList<sms::SubmitPart> parts = sms::encodeSubmit(mobile, text, m_reference);
    if (parts.isEmpty()) {
        failWith(QStringLiteral("手机号码不对：%1").arg(mobile));
        return 0;
    }
    if (parts.size() > 1)
        ++m_reference;
    for (const sms::SubmitPart &p : parts)
        if (!sendPart(p.hex, p.length))
            return 0;
    return 1;
}

namespace {
bool hasLine(const QStringList &lines, const char *prefix)
{
    return std::any_of(lines.cbegin(), lines.cend(), [prefix](const QString &l) { return l.startsWith(QLatin1String(prefix)); });
}
} // namespace

bool GsmModem::sendPart(const QByteArray &hex, int length)
{
    const QByteArray cmgs = "AT+CMGS=" + QByteArray::number(length);
    for (int attempt = 0;; ++attempt) {
        const Reply prompt = command(cmgs, m_timeouts.promptMs);
        if (prompt == Reply::Prompt)
            break;
        if (prompt == Reply::Aborted || prompt == Reply::PortLost) {
            failWith(QStringLiteral("短信设备没有应答"));
            return false;
        }
        // Whatever came instead of the prompt, the prompt may still come and swallow the next
        // command; and an answer out of turn means later answers are out of turn too.
        loseStep();
        if (prompt == Reply::Error) {
            failWith(QStringLiteral("短信设备拒绝发送：%1").arg(m_lastFinal));
            return false;
        }
        // An OK here is the late answer of an earlier command. Nothing of this part went out:
        // offered once more once the modem is back in step.
        if (prompt == Reply::Ok && attempt == 0)
            continue;
        failWith(QStringLiteral("短信设备没有应答"));
        return false;
    }
    m_port->write(hex + "\x1A");
    QStringList lines;
    const Reply r = waitFor(Awaited::Submit, m_timeouts.submitMs, &lines);
    if (r == Reply::Ok)
        return true;
    if (r == Reply::Error) {
        failWith(QStringLiteral("发送失败：%1").arg(m_lastFinal));
        return false;
    }
    if (r == Reply::Timeout) {
        // The network may answer yet: a +CMGS while the modem is brought back in step means
        // the part went out after all, a +CMS ERROR that it was refused.
        loseStep();
        QStringList late;
        if (resync(&late) == Reply::Ok) {
            if (hasLine(late, "+CMGS:"))
                return true;
            const auto refused = std::find_if(late.cbegin(), late.cend(), [](const QString &l) { return l.startsWith(QLatin1String("+CMS ERROR")); });
            if (refused != late.cend()) {
                failWith(QStringLiteral("发送失败：%1").arg(*refused));
                return false;
            }
        }
    }
    failWith(QStringLiteral("发送超时"));
    return false;
}

void GsmModem::loseStep()
{
    if (isOpen())
        m_port->write("\x1B"); // ends a message input the modem may be in
    m_outOfStep = true;
}

GsmModem::Reply GsmModem::resync(QStringList *seen)
{
    for (int round = 0; round < 3; ++round) {
        if (!isOpen())
            return Reply::PortLost;
        m_port->write("\x1B");
        // What is there already came before this AT.
        drain(seen);
        m_port->write("AT\r");
        QStringList lines;
        Reply r = waitFor(Awaited::Final, m_timeouts.commandMs, &lines);
        *seen += lines;
        if (r == Reply::Aborted || r == Reply::PortLost)
            return r;
        if (r != Reply::Ok)
            continue;
        // The OK may be a late one, with the AT's own right behind it: fresh only when no
        // other final result follows.
        lines.clear();
        r = waitFor(Awaited::Final, m_timeouts.settleMs, &lines);
        *seen += lines;
        if (r == Reply::Timeout) {
            m_outOfStep = false;
            return Reply::Ok;
        }
        if (r == Reply::Aborted || r == Reply::PortLost)
            return r;
    }
    return Reply::Timeout;
}

void GsmModem::drain(QStringList *lines)
{
    while (m_port->waitForReadyRead(0))
        m_buffer += m_port->readAll();
    m_buffer += m_port->readAll();
    for (const QByteArray &l : m_buffer.split('\n')) {
        const QString line = QString::fromLatin1(l).trimmed();
        if (!line.isEmpty())
            lines->append(line);
    }
    m_buffer.clear();
}

GsmModem::Reply GsmModem::command(const QByteArray &cmd, int timeoutMs, QStringList *lines)
{
    if (!isOpen())
        return Reply::PortLost;
    QStringList dummy;
    if (m_outOfStep) {
        const Reply r = resync(&dummy);
        if (r != Reply::Ok)
            return r;
    }
    // What came before (late answers, unsolicited notices) does not belong to this command.
    dummy.clear();
    drain(&dummy);
    m_port->write(cmd + "\r");
    dummy.clear();
    return waitFor(cmd.startsWith("AT+CMGS=") ? Awaited::Prompt : Awaited::Final, timeoutMs, lines ? lines : &dummy);
}

GsmModem::Reply GsmModem::waitFor(Awaited awaited, int timeoutMs, QStringList *lines)
{
    const bool wantPrompt = awaited == Awaited::Prompt;
    const QDeadlineTimer deadline(timeoutMs);
    bool submitted = false; // a +CMGS line came
    for (;;) {
        if (m_abort && m_abort->load())
            return Reply::Aborted;
        // The prompt comes without a line end: "\r\n> ".
        if (wantPrompt && m_buffer.trimmed().startsWith('>')) {
            m_buffer.clear();
            return Reply::Prompt;
        }
        int nl;
        while ((nl = int(m_buffer.indexOf('\n'))) >= 0) {
            const QString line = QString::fromLatin1(m_buffer.left(nl)).trimmed();
            m_buffer.remove(0, nl + 1);
            if (line.isEmpty())
                continue;
            if (line == QLatin1String("OK")) {
                // A submit's OK follows its +CMGS; a bare OK is a late one of something else.
                if (awaited != Awaited::Submit || submitted)
                    return Reply::Ok;
                continue;
            }
            if (line == QLatin1String("ERROR") || line.startsWith(QLatin1String("+CMS ERROR"))
                || line.startsWith(QLatin1String("+CME ERROR"))) {
                m_lastFinal = line;
                return Reply::Error;
            }
            if (line.startsWith(QLatin1String("+CMGS:")))
                submitted = true;
            lines->append(line);
        }
        if (wantPrompt && m_buffer.trimmed().startsWith('>'))
            continue;
        if (deadline.hasExpired())
            return Reply::Timeout;
        if (!m_port->isOpen())
            return Reply::PortLost;
        // Short slices so that an abort is seen quickly.
        const int slice = int(std::min<qint64>(100, std::max<qint64>(1, deadline.remainingTime())));
        if (m_port->waitForReadyRead(slice)) {
            m_buffer += m_port->readAll();
        } else if (portGone(m_port->error())) {
            close();
            return Reply::PortLost;
        }
    }
}

QString resolveModemPort(const QString &icom, const QString &devDir)
{
    const QString v = icom.trimmed();
    if (v.isEmpty())
        return {};
    if (v.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(v) ? v : QString();
    static const QRegularExpression number(QStringLiteral("^(?:COM)?(\\d{1,4})$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = number.match(v);
    if (!m.hasMatch()) {
        const QString path = QDir(devDir).filePath(v);
        return !v.contains(QLatin1Char('/')) && QFileInfo::exists(path) ? path : QString();
    }
    const int n = m.captured(1).toInt();
    if (n < 1)
        return {};
    QStringList ordered;
    for (const char *family : {"ttyUSB", "ttyACM"}) {
        const QString prefix = QString::fromLatin1(family);
        QList<QPair<int, QString>> found;
        const QStringList names = QDir(devDir).entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            bool ok = false;
            const int k = name.mid(prefix.size()).toInt(&ok);
            if (ok)
                found.append({k, name});
        }
        std::sort(found.begin(), found.end());
        for (const auto &f : found)
            ordered.append(QDir(devDir).filePath(f.second));
    }
    return n <= ordered.size() ? ordered.at(n - 1) : QString();
}
