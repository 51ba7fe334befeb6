// A GSM modem (a USB stick with a SIM card, or any phone) on a serial port, driven with the
// standard AT commands of GSM 07.05 / 07.07 in PDU mode. Every wait has a time limit. The
// object is used from one thread: the calls block that thread while the modem answers, so the
// program keeps it on a worker thread (SmsDevice).
//
// Keeping in step: a modem answers its commands in order, so an answer that comes after its
// wait ended (a slow network) would be read as the answer to the next command, and a modem
// left at its "> " prompt would take the next command as message text. After any wait that
// ends without its answer (a timeout, or a final result where the prompt was due) the modem is
// sent ESC, which ends a message input, and before the next command it is resynchronised:
// AT until an OK that is fresh (no further final result follows it within settleMs), every
// late final result thrown away.
#pragma once
#include "sender.h"

#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <memory>

class QSerialPort;

struct ModemTimeouts {
    int commandMs = 3000;  // a plain command and its OK
    int promptMs = 5000;   // AT+CMGS until the "> " prompt
    int submitMs = 60000;  // the PDU until +CMGS (the network can be slow)
    int settleMs = 500;    // quiet wanted after a resynchronising AT's OK
};

class GsmModem : public SmsSender {
public:
    explicit GsmModem(ModemTimeouts timeouts = {});
    ~GsmModem() override;

    // Opens the port (115200 8N1) and runs the start dialogue: ESC (a modem left at its prompt),
    // AT, ATE0, AT+CMGF=0, the SIM (AT+CPIN? READY) and the network registration (AT+CREG?
    // home or roaming). False with lastError() set to the step that failed, in words for the
    // operator; the port is closed again then.
    bool open(const QString &portName);
    void close();
    bool isOpen() const;

    // Sends every PDU part with AT+CMGS; 1 when each part got +CMGS and OK. An ERROR,
    // +CMS ERROR, a timeout or a number that is not usable give 0 (lastError says which).
    // A part whose +CMGS comes late, while the modem is being resynchronised after the
    // timeout, counts as sent and the message goes on with its next part. A final result
    // where the prompt was due is a lost step: after the resynchronisation the part is offered
    // once more (nothing of it was sent).
    int send(const QString &mobile, const QString &text) override;

    QString lastError() const { return m_error; }
    // When *flag becomes true every wait ends at once (the program is closing).
    void setAbortFlag(const std::atomic_bool *flag) { m_abort = flag; }

private:
    enum class Reply { Ok, Error, Prompt, Timeout, Aborted, PortLost };
    // What a wait ends on: a final result; the "> " prompt (or a final result); the answer to
    // a submitted PDU, whose OK counts only after a +CMGS line.
    enum class Awaited { Final, Prompt, Submit };
    // Resynchronises first when the modem is out of step, drops whatever the modem said
    // before, writes `command` + CR, then waits.
    Reply command(const QByteArray &command, int timeoutMs, QStringList *lines = nullptr);
    // Reads until what is awaited comes, collecting the other lines.
    Reply waitFor(Awaited awaited, int timeoutMs, QStringList *lines);
    // Takes in what the modem has already said: its complete lines go to `lines`, the rest
    // is dropped.
    void drain(QStringList *lines);
    // The modem's state is unknown: ESC now, resynchronise before the next command.
    void loseStep();
    // ESC, then AT until a fresh OK. Every line seen meanwhile goes to `seen`.
    Reply resync(QStringList *seen);
    bool startDialogue();
    bool sendPart(const QByteArray &hex, int length);
    void failWith(const QString &error) { m_error = error; }

    ModemTimeouts m_timeouts;
    std::unique_ptr<QSerialPort> m_port;
    QByteArray m_buffer;
    QString m_lastFinal; // the final line of the last failed command
    QString m_error;
    const std::atomic_bool *m_abort = nullptr;
    quint8 m_reference = 0;
    bool m_outOfStep = false;
};

// The serial device of the setting icom. A number n (or "COMn") is the n-th serial device of a
// USB modem: the /dev/ttyUSB* devices by number, then the /dev/ttyACM* devices by number, so 1
// is /dev/ttyUSB0 when there is one. A full path (starting with '/') is taken as it is, a bare
// device name ("ttyS0") is looked up in devDir. Empty when there is no such device.
QString resolveModemPort(const QString &icom, const QString &devDir = QStringLiteral("/dev"));
