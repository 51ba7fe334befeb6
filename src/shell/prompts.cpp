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

// Filters arrive as "description|pattern|description|pattern" (a pattern list after each
// description); Qt wants "description (pattern);;...". A filter already in Qt's form passes.
QString qtFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i).trimmed();
        const QString pattern = parts.at(i + 1).trimmed();
        if (!desc.contains(QLatin1Char('(')))
            desc += QStringLiteral(" (%1)").arg(pattern);
        else
            desc = desc.left(desc.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (%1)").arg(QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
        out << desc;
    }
    return out.join(QStringLiteral(";;"));
}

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
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, qtFilter(filter));
}

QString DesktopPrompts::saveFile(const QString &caption, const QString &filter, const QString &dir)
{
    return QFileDialog::getSaveFileName(parentWindow(), caption, dir, qtFilter(filter), nullptr,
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
