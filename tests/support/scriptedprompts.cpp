#include "scriptedprompts.h"

#include <QCoreApplication>

ScriptedPrompts::ScriptedPrompts()
{
    setPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    setPrompts(nullptr);
}

void ScriptedPrompts::message(const QString &text)
{
    shown << text;
    log << QStringLiteral("message||") + text;
}

void ScriptedPrompts::information(const QString &text, const QString &title)
{
    shown << text;
    log << QStringLiteral("information|%1|%2").arg(title, text);
}

void ScriptedPrompts::error(const QString &text, const QString &title)
{
    shown << text;
    log << QStringLiteral("error|%1|%2").arg(title, text);
}

bool ScriptedPrompts::question(const QString &text, const QString &title)
{
    shown << text;
    log << QStringLiteral("question|%1|%2").arg(title, text);
    return questionAnswers.isEmpty() ? false : questionAnswers.dequeue();
}

QString ScriptedPrompts::openFile(const QString &, const QString &, const QString &)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompts::saveFile(const QString &, const QString &, const QString &)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompts::folder(const QString &, const QString &)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool ScriptedPrompts::input(const QString &caption, const QString &label, QString *text)
{
    log << QStringLiteral("input|%1|%2").arg(caption, label);
    if (inputAnswers.isEmpty())
        return false;
    const QString a = inputAnswers.dequeue();
    if (a.isNull())
        return false;
    *text = a;
    return true;
}

int ScriptedPrompts::runModal(QDialog *dialog)
{
    log << QStringLiteral("dialog|%1|").arg(dialog->windowTitle());
    running << dialog;
    dialog->show();
    QCoreApplication::processEvents();
    int result = QDialog::Rejected;
    if (!dialogHandlers.isEmpty())
        result = dialogHandlers.dequeue()(dialog);
    if (dialog->isVisible())
        dialog->done(result);
    else
        result = dialog->result();
    running.removeOne(dialog);
    return result;
}

bool ScriptedPrompts::openWithDesktop(const QString &path)
{
    opened << path;
    return desktopOpens;
}
