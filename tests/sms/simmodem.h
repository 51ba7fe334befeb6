// A simulated GSM modem for tests: a pseudo-terminal pair whose far end answers the AT
// dialogue of a modem in PDU mode, records the PDUs sent to it and can be told to refuse or
// to stay silent.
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
        NotRegistered, // AT+CREG? says not registered
    };

    SimModem();
    ~SimModem();

    bool ok() const { return m_master >= 0; }
    // The device path a serial port opens.
    QString portPath() const { return m_path; }
    void setMode(Mode m) { m_mode = m; }
    // Messages to this number get +CMS ERROR whatever the mode.
    void failNumber(const QString &number);

    // Every command line received (without CR), and every PDU accepted or refused, in order.
    QStringList commands() const;
    QStringList pdus() const;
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
    QList<int> m_lengths;
    QSet<QString> m_failNumbers;
    bool m_echo = true;
    bool m_inPdu = false;
    int m_reference = 0;
};
