/*
 * Runs a GsmModem on a dedicated thread and reports to the owning thread through stateChanged,
 * sent and finished. Every modem call is posted as a lambda to m_worker, which lives on that
 * thread, so the calls run one at a time in the order they were posted. Results come back as
 * queued lambdas guarded by a QPointer to the SmsDevice. instance() hands out either an installed
 * device or one made on demand under the application object. The state moves from Closed through
 * Opening to Connected or Failed, and m_busy spans one sendAll batch.
 */
#include "smsdevice.h"

#include "shell/tglobal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {
// Made by instance() on first use when nothing is installed, and parented to the application
// object.
QPointer<SmsDevice> g_own;
// Set by set(); being a QPointer, it reads null again once that device is destroyed, and
// instance() then falls back to g_own.
QPointer<SmsDevice> g_installed;
} // namespace

SmsDevice *SmsDevice::instance()
{
    if (g_installed)
        return g_installed;
    if (!g_own)
        g_own = new SmsDevice({}, QCoreApplication::instance());
    return g_own;
}

void SmsDevice::set(SmsDevice *device)
{
    g_installed = device;
}

// The modem is created here but is only touched inside lambdas run on m_thread.
SmsDevice::SmsDevice(ModemTimeouts timeouts, QObject *parent) : QObject(parent), m_timeouts(timeouts)
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("sms"));
    // It has no parent because an object with a parent cannot be moved to another thread;
    // deleteLater removes it once the thread finishes.
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_modem = new GsmModem(timeouts);
    m_modem->setAbortFlag(&m_abort);
    m_thread->start();
}

SmsDevice::~SmsDevice()
{
    // Every wait of the modem ends at the abort; its port is closed on its own thread.
    m_abort = true;
    GsmModem *modem = m_modem;
    // This call blocks until the worker thread has run every lambda queued before it, including a
    // running sendAll loop, which stops at m_abort. So m_cancel and m_abort, whose addresses that
    // loop holds, outlive it.
    QMetaObject::invokeMethod(m_worker, [modem] { delete modem; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void SmsDevice::setState(State s, const QString &error)
{
    // The error is kept even when the state does not change, so a second failed open replaces the
    // first message without a second stateChanged.
    m_error = error;
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void SmsDevice::open(const QString &icom)
{
    // An open while opening or during a batch is dropped without any signal.
    if (m_state == State::Opening || m_busy)
        return;
    const QString port = resolveModemPort(icom);
    if (port.isEmpty()) {
        setState(State::Failed, QStringLiteral("找不到短信设备的串口：%1").arg(icom));
        return;
    }
    setState(State::Opening);
    GsmModem *modem = m_modem;
    QPointer<SmsDevice> self(this);
    // Two hops: the open runs on the worker thread, then its result is posted back to this
    // object's thread, and each end checks that the device still exists.
    QMetaObject::invokeMethod(m_worker, [self, modem, port] {
        const bool ok = modem->open(port);
        const QString error = modem->lastError();
        if (self)
            QMetaObject::invokeMethod(self, [self, ok, error] {
                if (self)
                    self->setState(ok ? State::Connected : State::Failed, error);
            }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void SmsDevice::openFromSettings()
{
    // The setting is trimmed and compared case-insensitively, so " y " also opens. Otherwise only
    // a Closed device gets the reason; a Failed one keeps its error.
    if (global && global->strfdxr.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        open(global->icom);
    else if (m_state == State::Closed)
        m_error = QStringLiteral("没有启用发短信功能");
}

void SmsDevice::close()
{
    // Cancelling lets the batch stop before its next message. The close is queued behind the batch
    // on the worker thread, so the message being sent finishes first.
    if (m_busy)
        cancel();
    GsmModem *modem = m_modem;
    QMetaObject::invokeMethod(m_worker, [modem] { modem->close(); }, Qt::QueuedConnection);
    // The state turns Closed at once, before the queued close has run; the batch's final step then
    // finds no Connected state and leaves it Closed.
    setState(State::Closed, QStringLiteral("短信设备已关闭"));
}

QString SmsDevice::unavailableReason() const
{
    switch (m_state) {
    case State::Connected:
        return m_busy ? QStringLiteral("短信设备正在发送短信，请等发送完毕") : QString();
    case State::Opening:
        return QStringLiteral("短信设备正在连接，请稍候");
    case State::Failed:
        return m_error.isEmpty() ? QStringLiteral("短信设备没有连接") : m_error;
    case State::Closed:
        break;
    }
    // A Closed device shows the stored error, e.g. 短信设备已关闭 after close() or the setting reason
    // from openFromSettings.
    return m_error.isEmpty() ? QStringLiteral("短信设备没有打开") : m_error;
}

bool SmsDevice::sendAll(const QList<SmsMessage> &messages)
{
    // Only Opening and a running batch refuse; a Closed or Failed device still starts the loop,
    // and each send reports its own result.
    if (m_busy || m_state == State::Opening)
        return false;
    m_busy = true;
    m_cancel = false;
    GsmModem *modem = m_modem;
    QPointer<SmsDevice> self(this);
    std::atomic_bool *cancel = &m_cancel;
    std::atomic_bool *abort = &m_abort;
    QMetaObject::invokeMethod(m_worker, [self, modem, messages, cancel, abort] {
        bool cancelled = false;
        for (int i = 0; i < messages.size(); ++i) {
            // Checked before each message, so a cancel takes effect before the next one. For
            // example, a cancel during message 2 of 3 gives sent(0), sent(1), then finished(true).
            if (cancel->load() || abort->load()) {
                cancelled = true;
                break;
            }
            const int result = modem->send(messages.at(i).mobile, messages.at(i).text);
            // Only a result other than 1 carries the modem's lastError.
            const QString error = result == 1 ? QString() : modem->lastError();
            QMetaObject::invokeMethod(self, [self, i, result, error] {
                if (self)
                    emit self->sent(i, result, error);
            }, Qt::QueuedConnection);
        }
        // Read on the worker thread after the loop: if the modem closed during the batch, a
        // Connected device turns Failed.
        const bool stillOpen = modem->isOpen();
        QMetaObject::invokeMethod(self, [self, cancelled, stillOpen] {
            if (!self)
                return;
            self->m_busy = false;
            if (!stillOpen && self->m_state == State::Connected)
                self->setState(State::Failed, QStringLiteral("短信设备已断开"));
            // Posted after every sent lambda of this loop, so all sent signals arrive before
            // finished. cancelled is false when the cancel came after the last message had
            // started.
            emit self->finished(cancelled);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    return true;
}
