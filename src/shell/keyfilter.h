// Key filters of numeric fields: installed on a QLineEdit, they drop typed characters the
// field does not take and let navigation and editing keys through.
#pragma once
#include <QObject>
#include <functional>

class QKeyEvent;

// "-", ".", digits, backspace and Esc pass; so do keys that type nothing (arrows, Delete,
// Home/End, Tab, Enter, shortcuts with Ctrl). Every other printable key is dropped.
class SignedNumberKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit SignedNumberKeyFilter(QObject *parent = nullptr) : QObject(parent) {}
    // Installs a filter owned by the widget.
    static SignedNumberKeyFilter *install(QObject *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// ".", digits, backspace and Esc pass, and keys that type nothing, as above: a quantity, price
// or count that cannot be negative. Every other printable key ("-" included) is dropped.
class UnsignedNumberKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit UnsignedNumberKeyFilter(QObject *parent = nullptr) : QObject(parent) {}
    static UnsignedNumberKeyFilter *install(QObject *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Digits, backspace and Esc only; onRejected (when set) runs for each dropped key.
class DigitsOnlyKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit DigitsOnlyKeyFilter(QObject *parent = nullptr, std::function<void()> onRejected = {})
        : QObject(parent), m_onRejected(std::move(onRejected)) {}
    static DigitsOnlyKeyFilter *install(QObject *widget, std::function<void()> onRejected = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onRejected;
};

// True when the key event types a character (as opposed to moving, deleting or a shortcut).
bool KeyTypesCharacter(const QKeyEvent *event);
