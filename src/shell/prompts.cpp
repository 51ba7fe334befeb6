// Prompts seam: the desktop implementation shows real dialogs.
#include "prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
Prompts *g_prompts = nullptr;

QWidget *parentWindow()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}
} // namespace

Prompts &prompts()
{
    static DesktopPrompts desktop;
    return g_prompts ? *g_prompts : desktop;
}

void setPrompts(Prompts *p)
{
    g_prompts = p;
}

void DesktopPrompts::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void DesktopPrompts::information(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void DesktopPrompts::error(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool DesktopPrompts::question(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    return box.exec() == QMessageBox::Yes;
}

QString DesktopPrompts::openFile(const QString &caption, const QString &filter, const QString &dir)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, filter);
}

QString DesktopPrompts::saveFile(const QString &caption, const QString &filter, const QString &dir)
{
    return QFileDialog::getSaveFileName(parentWindow(), caption, dir, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString DesktopPrompts::folder(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parentWindow(), caption, dir);
}

bool DesktopPrompts::input(const QString &caption, const QString &label, QString *text)
{
    bool ok = false;
    const QString t = QInputDialog::getText(parentWindow(), caption, label, QLineEdit::Normal, *text, &ok);
    if (ok)
        *text = t;
    return ok;
}

int DesktopPrompts::runModal(QDialog *dialog)
{
    return dialog->exec();
}

bool DesktopPrompts::openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
