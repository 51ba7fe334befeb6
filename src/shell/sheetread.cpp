/*
 * Reads a spreadsheet into an XlsSheet while the window keeps handling events, then puts back
 * every button, bar setting and the cancel button as they were.
 */
#include "shell/sheetread.h"

#include "shell/xls.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

bool ReadSheetInWindow(QWidget *window, QProgressBar *bar, QPushButton *cancel, const QString &path, XlsSheet *sheet,
                       QString *error)
{
    // The window's other buttons wait while the reader works; the cancel button alone answers.
    QList<QPointer<QPushButton>> paused;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b != cancel && b->isEnabled()) {
            b->setEnabled(false);
            paused << b;
        }
    bool cancelled = false;
    const QMetaObject::Connection stop = QObject::connect(cancel, &QPushButton::clicked, cancel, [&] { cancelled = true; });
    // Saved because the busy range below drops them; they are restored once the reader returns.
    const int min = bar->minimum(), max = bar->maximum(), value = bar->value();
    bar->setRange(0, 0); // busy: how long the reader takes is not known
    cancel->setEnabled(true);
    cancel->show();
    QString why;
    // The reader calls this while it works: events run for up to 50 ms, so a cancel click can
    // land, and returning false stops it.
    const bool read = sheet->open(path, &why, [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !cancelled;
    });
    QObject::disconnect(stop);
    cancel->hide();
    bar->setRange(min, max);
    bar->setValue(value);
    // QPointer lets a button deleted while events ran be skipped instead of touched.
    for (const QPointer<QPushButton> &b : paused)
        if (b)
            b->setEnabled(true);
    // A cancel leaves the error empty, which is how the caller tells it from a refused file.
    if (error)
        *error = read || cancelled ? QString() : why;
    return read;
}
