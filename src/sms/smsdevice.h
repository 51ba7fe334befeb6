// The program's SMS device: a GsmModem kept on its own thread so that opening it and sending
// never block the windows. Opening and sending are asynchronous; the results come back as
// signals on the thread that owns the SmsDevice.
#pragma once
#include "gsmmodem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>

class QThread;

struct SmsMessage {
    QString mobile;
    QString text;
};

class SmsDevice : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Opening, Connected, Failed };

    explicit SmsDevice(ModemTimeouts timeouts = {}, QObject *parent = nullptr);
    ~SmsDevice() override;

    // The device the windows use; made on first use. set() installs another one (tests),
    // nullptr goes back to the program's own.
    static SmsDevice *instance();
    static void set(SmsDevice *device);

    State state() const { return m_state; }
    // The connected state the send buttons check.
    bool isConnected() const { return m_state == State::Connected; }
    bool isBusy() const { return m_busy; }
    // Why the last open failed.
    QString lastError() const { return m_error; }
    // Why no message can be sent now, in words for the operator; empty when one can.
    QString unavailableReason() const;

    // Opens the device of the setting icom (see resolveModemPort). Ignored while opening or
    // sending; a missing device fails at once.
    void open(const QString &icom);
    // At start-up: opens the device on port icom when strfdxr is "Y"; otherwise it stays
    // closed, the setting being the reason.
    void openFromSettings();
    void close();

    // Sends the messages one after the other: sent(index, result) for each (result 1 means
    // sent), then finished. False (nothing started) when the device is busy.
    bool sendAll(const QList<SmsMessage> &messages);
    // Stops a batch before its next message; the message being sent is finished.
    void cancel() { m_cancel = true; }

signals:
    void stateChanged(SmsDevice::State state);
    void sent(int index, int result, const QString &error);
    void finished(bool cancelled);

private:
    void setState(State s, const QString &error = {});
    ModemTimeouts m_timeouts;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread; the modem is used only there
    GsmModem *m_modem = nullptr;
    std::atomic_bool m_abort{false};
    std::atomic_bool m_cancel{false};
    State m_state = State::Closed;
    bool m_busy = false;
    QString m_error;
};
