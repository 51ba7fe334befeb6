// Nothing modal in a benchmark: messages go to stderr, questions are answered no.
#pragma once
#include "shell/prompts.h"

#include <cstdio>

// Stands in for every prompt without opening a window: texts go to stderr through say. Each call
// that expects a choice, path or text gets the negative or empty answer, so a benchmark never
// waits on a dialog.
class QuietPrompts : public Prompts {
public:
    void message(const QString &text) override { say(text); }
    void information(const QString &text, const QString &) override { say(text); }
    void error(const QString &text, const QString &) override { say(text); }
    // The text is still printed, then answered false, so callers take their "no" branch.
    bool question(const QString &text, const QString &) override
    {
        say(text);
        return false;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString folder(const QString &, const QString &) override { return {}; }
    bool input(const QString &, const QString &, QString *) override { return false; }
    // 0 is QDialog::Rejected, so a modal dialog counts as dismissed.
    int runModal(QDialog *) override { return 0; }
    bool openWithDesktop(const QString &) override { return false; }

private:
    static void say(const QString &text) { std::fprintf(stderr, "prompt: %s\n", qPrintable(text)); }
};
