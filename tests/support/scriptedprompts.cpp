/*
 * Records every prompt the code under test raises and answers it from queues the test fills
 * beforehand. The constructor installs this object as the process-wide prompts and the destructor
 * clears them to null rather than restoring an earlier object, then fails the running test if any
 * queue still holds answers. Messages, information, errors and questions append to shown and log;
 * open, save and folder choices all pass through fileAnswer, which writes fileLog; runModal shows
 * a real dialog and lets the next queued handler drive it.
 */
#include "scriptedprompts.h"

#include <QCoreApplication>
#include <QTest>

ScriptedPrompts::ScriptedPrompts()
{
    setPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    setPrompts(nullptr);
    // Answers left over mean the test expected a question, file choice or dialog that never
    // came. A test that failed already is not charged twice.
    if (QTest::currentTestFunction() && !QTest::currentTestFailed()) {
        QStringList left;
        if (!questionAnswers.isEmpty())
            left << QStringLiteral("%1 question answer(s)").arg(questionAnswers.size());
        if (!fileAnswers.isEmpty())
            left << QStringLiteral("%1 file answer(s)").arg(fileAnswers.size());
        if (!inputAnswers.isEmpty())
            left << QStringLiteral("%1 input answer(s)").arg(inputAnswers.size());
        if (!dialogHandlers.isEmpty())
            left << QStringLiteral("%1 dialog handler(s)").arg(dialogHandlers.size());
        if (!left.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("scripted answers never used: ") + left.join(QStringLiteral(", "))),
                         __FILE__, __LINE__);
    }
}

QString ScriptedPrompts::fileAnswer(const char *kind, const QString &caption)
{
    // An empty queue yields a null QString, which callers take as a cancelled choice; the log line
    // then ends in an empty answer, e.g. "open|Caption|".
    const QString a = fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    fileLog << QStringLiteral("%1|%2|%3").arg(QLatin1String(kind), caption, a);
    return a;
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
    // With nothing queued the answer is No, so an unscripted question returns at once instead of
    // waiting.
    return questionAnswers.isEmpty() ? false : questionAnswers.dequeue();
}

QString ScriptedPrompts::openFile(const QString &caption, const QString &filter, const QString &)
{
    fileFilters << filter;
    return fileAnswer("open", caption);
}

QString ScriptedPrompts::saveFile(const QString &caption, const QString &filter, const QString &)
{
    fileFilters << filter;
    return fileAnswer("save", caption);
}

QString ScriptedPrompts::folder(const QString &caption, const QString &)
{
    return fileAnswer("folder", caption);
}

bool ScriptedPrompts::input(const QString &caption, const QString &label, QString *text)
{
    log << QStringLiteral("input|%1|%2").arg(caption, label);
    if (inputAnswers.isEmpty())
        return false;
    const QString a = inputAnswers.dequeue();
    // Only a null QString cancels: an empty but non-null one is accepted and written to text; on
    // cancel text is left untouched.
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
    // Lets the shown dialog lay itself out before the handler reads or clicks its widgets.
    QCoreApplication::processEvents();
    int result = QDialog::Rejected;
    if (!dialogHandlers.isEmpty())
        result = dialogHandlers.dequeue()(dialog);
    // If the handler left the dialog open it is closed with the handler's code; if the handler
    // closed it itself (say with accept()), the dialog's own result wins over the returned value.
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
