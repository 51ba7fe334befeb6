/*
 * Runs the far end of a pseudo-terminal on its own thread and answers what the program writes
 * there as a PDU-mode modem would. The reader splits input into CR-ended command lines, or, after
 * an AT+CMGS prompt, into a PDU ended by Ctrl-Z or dropped by ESC. Lines go to handleLine, which
 * echoes and answers by the current mode, and PDUs go to handlePdu, which records them and
 * answers. Records, refused numbers and the late-answer settings are shared with the test thread
 * under m_lock. An answer that handlePdu holds back in m_held is released by a later handleLine,
 * inside an echo or before a prompt.
 */
#include "simmodem.h"

#include "sms/pdu.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <chrono>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

SimModem::SimModem()
{
    char name[256] = {};
    // On failure both descriptors are -1 and no thread starts, so ok() is false and the destructor
    // has nothing to join.
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    termios t {};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    // The slave stays open here too, so the far end never sees a hang-up when the port closes.
    m_path = QString::fromLocal8Bit(name);
    // A non-blocking master lets reply() spin on EAGAIN and still see m_stop when the program
    // stops reading.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_thread = std::thread([this] { run(); });
}

SimModem::~SimModem()
{
    // The reader polls with a 20 ms limit, so it sees the stop flag within one poll; it is joined
    // before the descriptors close so it never uses a closed one.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void SimModem::failNumber(const QString &number)
{
    QMutexLocker l(&m_lock);
    m_failNumbers.insert(number);
}

void SimModem::answerNextPduLate(Late where, int delayMs)
{
    QMutexLocker l(&m_lock);
    m_lateNext = true;
    m_late = where;
    m_lateMs = delayMs;
}

QStringList SimModem::commands() const
{
    QMutexLocker l(&m_lock);
    return m_commands;
}

QStringList SimModem::pdus() const
{
    QMutexLocker l(&m_lock);
    return m_pdus;
}

QStringList SimModem::abandonedInputs() const
{
    QMutexLocker l(&m_lock);
    return m_abandoned;
}

QList<int> SimModem::announcedLengths() const
{
    QMutexLocker l(&m_lock);
    return m_lengths;
}

void SimModem::reply(const QByteArray &text)
{
    if (m_mode == Mode::Silent)
        return;
    qsizetype done = 0;
    // Keeps writing until all bytes are out, giving up on any error other than EAGAIN or EINTR, or
    // once stopping.
    while (done < text.size() && !m_stop) {
        const ssize_t n = ::write(m_master, text.constData() + done, size_t(text.size() - done));
        if (n > 0)
            done += n;
        else if (errno != EAGAIN && errno != EINTR)
            return;
    }
}

void SimModem::run()
{
    QByteArray pending;
    while (!m_stop) {
        pollfd p {m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            continue;
        pending.append(buf, n);
        // Handles every complete line or PDU in pending; an incomplete tail stays for the next
        // read.
        for (;;) {
            if (m_inPdu) {
                const qsizetype end = pending.indexOf('\x1A');
                const qsizetype esc = pending.indexOf('\x1B');
                // ESC before any Ctrl-Z ends the input, e.g. "0011\x1BAT\r" records "0011" as
                // abandoned and leaves "AT\r" to be read as a command.
                if (esc >= 0 && (end < 0 || esc < end)) {
                    m_inPdu = false; // input abandoned by the sender
                    {
                        QMutexLocker l(&m_lock);
                        m_abandoned << QString::fromLatin1(pending.left(esc));
                    }
                    pending.remove(0, esc + 1);
                    continue;
                }
                if (end < 0)
                    break;
                const QByteArray pdu = pending.left(end);
                pending.remove(0, end + 1);
                m_inPdu = false;
                handlePdu(pdu);
                continue;
            }
            const qsizetype cr = pending.indexOf('\r');
            if (cr < 0)
                break;
            // trimmed() also drops the LF of a CRLF line end.
            QByteArray line = pending.left(cr).trimmed();
            pending.remove(0, cr + 1);
            // A stray ESC or Ctrl-Z outside message input is ignored, as modems do.
            line.replace('\x1B', "").replace('\x1A', "");
            if (!line.isEmpty())
                handleLine(line);
        }
    }
}

void SimModem::handleLine(const QByteArray &line)
{
    {
        QMutexLocker l(&m_lock);
        m_commands << QString::fromLatin1(line);
    }
    QByteArray held;
    bool inEcho = false;
    {
        QMutexLocker l(&m_lock);
        const bool cmgs = line.toUpper().startsWith("AT+CMGS=");
        // With InNextEcho any line releases the held answer; otherwise only an AT+CMGS line takes
        // it, and other lines leave it held.
        if (!m_held.isEmpty()) {
            inEcho = m_late == Late::InNextEcho || (cmgs && m_late == Late::InNextCmgsEcho);
            if (inEcho || cmgs)
                held.swap(m_held);
        }
    }
    if (inEcho) {
        // For "AT+CMGS=24", half is 5, so the echo reads "AT+CM", the held answer, then "GS=24\r".
        const qsizetype half = line.size() / 2;
        reply(m_echo ? line.left(half) + held + line.mid(half) + "\r" : held);
        held.clear();
    } else if (m_echo) {
        reply(line + "\r");
    }
    const QByteArray cmd = line.toUpper();
    const Mode mode = m_mode;
    if (cmd == "AT" || cmd == "AT+CMGF=0") {
        reply("\r\nOK\r\n");
    } else if (cmd == "ATE0") {
        m_echo = false;
        reply("\r\nOK\r\n");
    } else if (cmd == "AT+CPIN?") {
        reply(mode == Mode::NoSim    ? "\r\n+CME ERROR: 10\r\n"
              : mode == Mode::SimPin ? "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"
                                     : "\r\n+CPIN: READY\r\n\r\nOK\r\n");
    } else if (cmd == "AT+CREG?") {
        reply(mode == Mode::NotRegistered ? "\r\n+CREG: 0,0\r\n\r\nOK\r\n" : "\r\n+CREG: 0,1\r\n\r\nOK\r\n");
    } else if (cmd.startsWith("AT+CMGS=")) {
        {
            QMutexLocker l(&m_lock);
            // mid(8) skips "AT+CMGS=", so "AT+CMGS=24" records 24; text that is no number records
            // 0.
            m_lengths << cmd.mid(8).toInt();
        }
        m_inPdu = true;
        // For BeforeNextPrompt the held answer comes just before "> "; after an in-echo release
        // held is empty here.
        reply(held + "\r\n> ");
    } else {
        reply("\r\nERROR\r\n");
    }
}

void SimModem::handlePdu(const QByteArray &pdu)
{
    const QString hex = QString::fromLatin1(pdu.trimmed());
    bool refusedNumber = false;
    {
        QMutexLocker l(&m_lock);
        m_pdus << hex;
        refusedNumber = m_failNumbers.contains(sms::decodeSubmit(hex.toLatin1()).number);
    }
    if (m_echo)
        reply(pdu);
    const Mode mode = m_mode;
    if (mode == Mode::SilentOnSend)
        return;
    QByteArray answer;
    if (mode == Mode::Error)
        answer = "\r\nERROR\r\n";
    else if (mode == Mode::CmsError || refusedNumber)
        answer = "\r\n+CMS ERROR: 500\r\n";
    else
        answer = "\r\n+CMGS: " + QByteArray::number(++m_reference % 256) + "\r\n\r\nOK\r\n";
    bool late = false;
    Late where = Late::AfterDelay;
    int delayMs = 0;
    {
        QMutexLocker l(&m_lock);
        // Reading and clearing the one-shot flag in one swap makes only this PDU late.
        std::swap(late, m_lateNext);
        where = m_late;
        delayMs = m_lateMs;
        // The answer is parked and nothing is sent now; a second late answer parked before release
        // replaces the first.
        if (late && where != Late::AfterDelay) {
            m_held = answer;
            return;
        }
    }
    if (late) {
        // Busy with the network: nothing else is read meanwhile.
        for (QDeadlineTimer until(delayMs); !until.hasExpired() && !m_stop;)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reply(answer);
}
