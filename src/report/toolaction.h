// A named tool-bar action with an optional shortcut, connected to a slot of the window.
#pragma once
#include <QAction>
#include <QKeySequence>
#include <QToolBar>

template <class Window, class Slot>
QAction *AddToolAction(QToolBar *bar, Window *window, const char *name, const QString &text, Slot slot,
                       const QKeySequence &key = {})
{
    QAction *a = bar->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, window, slot);
    return a;
}
