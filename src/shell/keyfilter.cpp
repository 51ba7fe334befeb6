// Key filters of numeric fields.
#include "shell/keyfilter.h"

#include "shell/utils.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QWidget>

// A key held with Ctrl, Alt or Meta is a shortcut and never counts as typing. Otherwise the key
// types when any character of its text is printable, so a key whose text holds only control
// characters is treated as typing nothing.
bool KeyTypesCharacter(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Enter, Tab and Delete produce control characters but are not typed into the field.
    for (QChar c : text)
        if (c.isPrint())
            return true;
    return false;
}

namespace {

// Sets *key only for key presses, so a caller must check the result before reading key. Key
// releases and other events give false and go on to the default handling.
bool keyTyped(QEvent *event, const QKeyEvent **key)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    *key = static_cast<const QKeyEvent *>(event);
    return KeyTypesCharacter(*key);
}

// An input method would commit text without key presses; a numeric field takes none.
void blockInputMethod(QObject *widget)
{
    if (auto *w = qobject_cast<QWidget *>(widget))
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace

// The filter's parent is the widget, so it is deleted with the widget. Input methods are switched
// off as well, so each character reaches eventFilter as a key press.
SignedNumberKeyFilter *SignedNumberKeyFilter::install(QObject *widget)
{
    auto *f = new SignedNumberKeyFilter(widget);
    widget->installEventFilter(f);
    blockInputMethod(widget);
    return f;
}

// Returning true swallows the whole press when any character it types fails
// SignedNumberKeyAllowed. Keys that type nothing always reach the field.
bool SignedNumberKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QKeyEvent *key = nullptr;
    if (keyTyped(event, &key)) {
        const QString text = key->text();
        for (QChar c : text)
            if (!SignedNumberKeyAllowed(c))
                return true;
    }
    return QObject::eventFilter(watched, event);
}

UnsignedNumberKeyFilter *UnsignedNumberKeyFilter::install(QObject *widget)
{
    auto *f = new UnsignedNumberKeyFilter(widget);
    widget->installEventFilter(f);
    blockInputMethod(widget);
    return f;
}

// Works like the signed filter, except that "-" is refused before SignedNumberKeyAllowed is asked,
// so a minus never reaches the field.
bool UnsignedNumberKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QKeyEvent *key = nullptr;
    if (keyTyped(event, &key)) {
        const QString text = key->text();
        for (QChar c : text)
            if (c == QLatin1Char('-') || !SignedNumberKeyAllowed(c))
                return true;
    }
    return QObject::eventFilter(watched, event);
}

// The validator is added only when the widget is a QLineEdit. On other widgets only typed keys are
// checked.
DigitsOnlyKeyFilter *DigitsOnlyKeyFilter::install(QObject *widget, std::function<void()> onRejected)
{
    auto *f = new DigitsOnlyKeyFilter(widget, std::move(onRejected));
    widget->installEventFilter(f);
    blockInputMethod(widget);
    // Text that arrives without keys (pasted, dropped) must be digits as well.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return f;
}

bool DigitsOnlyKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QKeyEvent *key = nullptr;
    if (keyTyped(event, &key)) {
        const QString text = key->text();
        for (QChar c : text) {
            // Only ASCII 0 to 9 pass, so digits from other scripts are dropped as well. onRejected
            // runs once per dropped press, at its first non-digit character.
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
                if (m_onRejected)
                    m_onRejected();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
