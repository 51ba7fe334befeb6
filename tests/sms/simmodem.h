// A simulated GSM modem for tests: a pseudo-terminal pair whose far end answers the AT
// dialogue of a modem in PDU mode, records the PDUs sent to it and can be told to refuse, to
// stay silent or to answer a PDU late. Like a modem it answers its input in order: while it
// holds back an answer, what the program sends waits in the line.
#pragma once
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <thread>

class SimModem {
public:
    enum class Mode {
        Normal,
        Error,         // the PDU gets ERROR
        CmsError,      // the PDU gets +CMS ERROR: 500
        SilentOnSend,  // the dialogue works, the PDU gets no answer at all
        Silent,        // nothing is ever answered
        NoSim,         // AT+CPIN? gets +CME ERROR: 10
        SimPin,        // AT+CPIN? says the SIM wants its PIN
        NotRegistered, // AT+CREG? says not registered
    };

    // Where the answer to the next PDU comes instead of at once (a slow network).
    enum class Late {
        AfterDelay,       // after the given milliseconds, the input waiting meanwhile
        BeforeNextPrompt, // right before the "> " of the next AT+CMGS
        InNextEcho,       // in the middle of the echo of the next command line
        InNextCmgsEcho,   // in the middle of the echo of the next AT+CMGS
    };

    SimModem();
    ~SimModem();

    bool ok() const { return m_master >= 0; }
    // The device path a serial port opens.
    QString portPath() const { return m_path; }
    void setMode(Mode m) { m_mode = m; }
    // Messages to this number get +CMS ERROR whatever the mode.
    void failNumber(const QString &number);
    // Once: the answer to the next PDU comes late, at `where`.
    void answerNextPduLate(Late where, int delayMs = 0);
    // Echo of the command lines (and of a message's text) on or off, as ATE1 / ATE0 set it.
    void setEcho(bool on) { m_echo = on; }

    // Every command line received (without CR), and every PDU accepted or refused, in order.
    QStringList commands() const;
    QStringList pdus() const;
    // The text of each message input ended with ESC instead of Ctrl-Z.
    QStringList abandonedInputs() const;
    // The length announced by each AT+CMGS, in order.
    QList<int> announcedLengths() const;

private:
    void run();
    void handleLine(const QByteArray &line);
    void handlePdu(const QByteArray &pdu);
    void reply(const QByteArray &text);

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::atomic<Mode> m_mode{Mode::Normal};
    std::atomic_bool m_stop{false};
    std::thread m_thread;
    mutable QMutex m_lock;
    QStringList m_commands;
    QStringList m_pdus;
    QStringList m_abandoned;
    QList<int> m_lengths;
    QSet<QString> m_failNumbers;
    std::atomic_bool m_echo{true};
    bool m_lateNext = false;
    Late m_late = Late::AfterDelay;
    int m_lateMs = 0;
    QByteArray m_held; // an answer held back for the next prompt or echo
    bool m_inPdu = false;
    int m_reference = 0;
};
