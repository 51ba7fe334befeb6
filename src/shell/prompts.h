// The one way windows talk to the operator outside their own controls: messages, questions,
// file and folder choices, input boxes, modal dialogs and opening things with the desktop.
// The program installs DesktopPrompts; tests install a scripted one.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QMessageBox;
class QWidget;

class Prompts {
public:
    virtual ~Prompts() = default;
    // Plain message box with an OK button.
    virtual void message(const QString &text) = 0;
    // Information box, titled "提示" unless another title is given.
    virtual void information(const QString &text, const QString &title = QStringLiteral("提示")) = 0;
    // Error box for a failed operation (database error text and the like).
    virtual void error(const QString &text, const QString &title = QStringLiteral("错误")) = 0;
    // Yes/No question titled "询问" unless another title is given; true for Yes.
    virtual bool question(const QString &text, const QString &title = QStringLiteral("询问")) = 0;
    // File and folder choices; an empty text when cancelled.
    virtual QString openFile(const QString &caption, const QString &filter, const QString &dir = {}) = 0;
    virtual QString saveFile(const QString &caption, const QString &filter, const QString &dir = {}) = 0;
    virtual QString folder(const QString &caption, const QString &dir = {}) = 0;
    // Input box; returns false when cancelled.
    virtual bool input(const QString &caption, const QString &label, QString *text) = 0;
    // Runs a modal dialog and returns its result code (QDialog::Accepted / Rejected, or the
    // dialog's own done() code).
    virtual int runModal(QDialog *dialog) = 0;
    // Opens a folder in the system file browser or a file with its default application.
    virtual bool openWithDesktop(const QString &path) = 0;
};

Prompts &prompts();
// Opens path with the desktop; when nothing opens it (no file manager, no viewer) tells the
// operator where the file or folder is, so the action never fails silently.
bool openOrShowPath(const QString &path);
// Makes a message box wide enough for its title and lets very long words wrap inside it.
void fitMessageBox(QMessageBox *box);
// Installs p (not owned) as the process-wide prompts; nullptr restores the desktop one.
void setPrompts(Prompts *p);

// The real dialogs.
class DesktopPrompts : public Prompts {
public:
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
};
