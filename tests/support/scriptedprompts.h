// Prompts for tests: records every text shown and answers from queues.
#pragma once
#include "shell/prompts.h"

#include <QDialog>
#include <QQueue>
#include <QStringList>
#include <functional>

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // Everything shown, in order, as "kind|title|text" is kept in log; texts alone in shown.
    // File choices asked for, in order, as "open|caption|answer" (likewise "save", "folder")
    // are kept in fileLog.
    // Answers still queued when the prompts go fail the running test.
    QStringList shown;
    QStringList log;
    QStringList fileLog;
    // The filter each open and save choice offered, in order.
    QStringList fileFilters;

    // Answers, consumed in order. An empty queue answers No / cancel.
    QQueue<bool> questionAnswers;
    QQueue<QString> fileAnswers;   // open, save and folder choices
    QQueue<QString> inputAnswers;  // input boxes (a null QString cancels)
    // Modal dialogs: each handler gets the dialog (shown, not yet run) and returns the result
    // code. An empty queue rejects the dialog.
    QQueue<std::function<int(QDialog *)>> dialogHandlers;
    QStringList opened;            // paths handed to the desktop
    bool desktopOpens = true;      // false: the desktop has nothing that opens them
    // Dialogs being run through runModal right now (a watchdog looking for dialogs that bypass
    // the prompts skips these).
    QList<QDialog *> running;

    QString lastShown() const { return shown.isEmpty() ? QString() : shown.last(); }
    void clearShown() { shown.clear(); log.clear(); fileLog.clear(); fileFilters.clear(); }

    void message(const QString &text) override;
    void information(const QString &text, const QString &title) override;
    void error(const QString &text, const QString &title) override;
    bool question(const QString &text, const QString &title) override;
    QString openFile(const QString &caption, const QString &filter, const QString &dir) override;
    QString saveFile(const QString &caption, const QString &filter, const QString &dir) override;
    QString folder(const QString &caption, const QString &dir) override;
    bool input(const QString &caption, const QString &label, QString *text) override;
    int runModal(QDialog *dialog) override;
    bool openWithDesktop(const QString &path) override;

private:
    QString fileAnswer(const char *kind, const QString &caption);
};
