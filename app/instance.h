// One running program per data folder: a second start on the same data asks the running one to
// come to the front and ends, instead of a second program working on the same database.
#pragma once
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

class SingleInstance : public QObject {
public:
    // Looks for a program listening on `key` (paths::instanceKey of the data folder); when one
    // answers, it has been asked to come to the front and handedOver() is true. Otherwise this
    // program listens on the key itself.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    bool handedOver() const { return m_handedOver; }
    // What to do when a later start asks this program to come to the front.
    void setOnRaise(std::function<void()> raise) { m_raise = std::move(raise); }

private:
    void answer();
    QLocalServer m_server;
    bool m_handedOver = false;
    std::function<void()> m_raise;
};
