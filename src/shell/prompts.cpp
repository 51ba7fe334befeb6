// Prompts seam: the desktop implementation shows real dialogs.
#include "prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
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

// Long runs without a space (a pasted number of hundreds of digits) cannot wrap and would be
// cut at the box's edge: give them a break opportunity every 40 characters.
QString breakable(const QString &text)
{
    QString out;
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace())
            run = 0;
        else if (++run > 40) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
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

bool openOrShowPath(const QString &path)
{
    if (prompts().openWithDesktop(path))
        return true;
    const QFileInfo fi(path);
    const QString where = QDir::toNativeSeparators(fi.absoluteFilePath());
    const QString text = fi.isDir() ? QStringLiteral("无法自动打开文件夹，请在文件管理器中打开：\n%1").arg(where)
                         : fi.exists() ? QStringLiteral("无法自动打开文件，它保存在：\n%1").arg(where)
                                       : QStringLiteral("找不到要打开的文件或文件夹：\n%1").arg(where);
    prompts().information(text);
    return false;
}

void setPrompts(Prompts *p)
{
    g_prompts = p;
}

void fitMessageBox(QMessageBox *box)
{
    box->setText(breakable(box->text()));
    // A message box sizes itself by its text only; a longer title would be cut in the title
    // bar. Reserve its width (plus the frame's buttons) below the text, within the screen.
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    int width = fm.horizontalAdvance(box->windowTitle()) + 140;
    if (const QScreen *screen = box->screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

void DesktopPrompts::message(const QString &text)
{
    // A plain message carries the program's name as its title.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("青禾汽车维修审批单打印软件"), text, QMessageBox::Ok, parentWindow());
    fitMessageBox(&box);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void DesktopPrompts::information(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parentWindow());
    fitMessageBox(&box);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void DesktopPrompts::error(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parentWindow());
    fitMessageBox(&box);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool DesktopPrompts::question(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    fitMessageBox(&box);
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
    QString selected;
    QString name = QFileDialog::getSaveFileName(parentWindow(), caption, dir, qtFilter(filter), &selected,
                                                QFileDialog::DontConfirmOverwrite);
    // A name typed without a suffix takes the one of the filter chosen beside it, when that
    // filter names a single kind of file: the suffix decides what the caller writes.
    static const QRegularExpression single(QStringLiteral("^[^(]*\\(\\*(\\.[A-Za-z0-9]+)\\)$"));
    const QRegularExpressionMatch m = single.match(selected.trimmed());
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && m.hasMatch())
        name += m.captured(1);
    return name;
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
