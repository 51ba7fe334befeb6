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
        failWith(QStringLiteral("无法打开串口 %1：%2").arg(portName, m_port->errorString()));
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
    // A modem that was busy may need a moment; a few tries of the plain AT.
    Reply r = Reply::Timeout;
    for (int i = 0; i < 3 && r != Reply::Ok; ++i) {
        r = command("AT", m_timeouts.commandMs);
        if (r == Reply::Aborted || r == Reply::PortLost)
            break;
    }
    if (r != Reply::Ok) {
        failWith(QStringLiteral("短信设备没有应答"));
        return false;
    }
    if (command("ATE0", m_timeouts.commandMs) != Reply::Ok || command("AT+CMGF=0", m_timeouts.commandMs) != Reply::Ok) {
        failWith(QStringLiteral("短信设备不支持PDU模式"));
        return false;
    }
    QStringList lines;
    if (command("AT+CPIN?", m_timeouts.commandMs, &lines) != Reply::Ok
        || !lines.contains(QStringLiteral("+CPIN: READY"))) {
        failWith(QStringLiteral("SIM卡没有就绪"));
        return false;
    }
    lines.clear();
    if (command("AT+CREG?", m_timeouts.commandMs, &lines) != Reply::Ok) {
        failWith(QStringLiteral("无法读取网络注册状态"));
        return false;
    }
    static const QRegularExpression creg(QStringLiteral("^\\+CREG:\\s*\\d+\\s*,\\s*(\\d+)"));
    bool registered = false;
    for (const QString &l : std::as_const(lines)) {
        const auto m = creg.match(l);
        if (m.hasMatch())
            registered = m.captured(1) == QLatin1String("1") || m.captured(1) == QLatin1String("5");
    }
    if (!registered) {
        failWith(QStringLiteral("短信设备没有注册到网络"));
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

bool GsmModem::sendPart(const QByteArray &hex, int length)
{
    const Reply prompt = command("AT+CMGS=" + QByteArray::number(length), m_timeouts.promptMs);
    if (prompt != Reply::Prompt) {
        if (prompt == Reply::Timeout && isOpen())
            m_port->write("\x1B"); // leave the message input the modem may be in
        failWith(prompt == Reply::Error ? QStringLiteral("短信设备拒绝发送：%1").arg(m_lastFinal)
                                        : QStringLiteral("短信设备没有应答"));
        return false;
    }
    m_port->write(hex + "\x1A");
    QStringList lines;
    const Reply r = waitFor(false, m_timeouts.submitMs, &lines);
    if (r == Reply::Ok && std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith(QLatin1String("+CMGS:")); }))
        return true;
    if (r == Reply::Timeout && isOpen())
        m_port->write("\x1B");
    failWith(r == Reply::Error ? QStringLiteral("发送失败：%1").arg(m_lastFinal) : QStringLiteral("发送超时"));
    return false;
}

GsmModem::Reply GsmModem::command(const QByteArray &cmd, int timeoutMs, QStringList *lines)
{
    if (!isOpen())
        return Reply::PortLost;
    // What came before (late answers, unsolicited notices) does not belong to this command.
    m_port->readAll();
    m_buffer.clear();
    m_port->write(cmd + "\r");
    QStringList dummy;
    return waitFor(cmd.startsWith("AT+CMGS="), timeoutMs, lines ? lines : &dummy);
}

GsmModem::Reply GsmModem::waitFor(bool wantPrompt, int timeoutMs, QStringList *lines)
{
    const QDeadlineTimer deadline(timeoutMs);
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
            if (line == QLatin1String("OK"))
                return Reply::Ok;
            if (line == QLatin1String("ERROR") || line.startsWith(QLatin1String("+CMS ERROR"))
                || line.startsWith(QLatin1String("+CME ERROR"))) {
                m_lastFinal = line;
                return Reply::Error;
            }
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
