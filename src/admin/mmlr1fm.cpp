// 密码录入框 (password entry) — takes the old password and the new one twice.
#include "mmlr1fm.h"

#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tmmlr1fm::Tmmlr1fm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mmlr1fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    // Each field is masked, holds at most seven characters and sends its keys through this
    // dialog's eventFilter.
    const auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(7);
        e->installEventFilter(this);
        return e;
    };
    Edit1 = field("Edit1");
    Edit2 = field("Edit2");
    Edit3 = field("Edit3");
    const auto refused = [] { prompts().message(QStringLiteral("密码为数字，且最长为7位")); };
    // The first two fields take digits only and show the seven-digit rule when a key is refused.
    // The third gets the signed-number filter instead.
    DigitsOnlyKeyFilter::install(Edit1, refused);
    DigitsOnlyKeyFilter::install(Edit2, refused);
    SignedNumberKeyFilter::install(Edit3);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("确定"), 0);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("请输入你的旧密码:"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("请确认你的新密码:"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("请确认你的新密码:"), this), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    auto *note = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    note->setStyleSheet(QStringLiteral("color: #a03000;"));
    auto *buttons = ButtonRow({BitBtn1});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    connect(BitBtn1, &QPushButton::clicked, this, &Tmmlr1fm::BitBtn1Click);
}

QString Tmmlr1fm::oldPassword() const
{
    return Edit1->text();
}

// Returns the third field. After accept it equals the second, since BitBtn1Click only accepts when
// the two match.
QString Tmmlr1fm::newPassword() const
{
    return Edit3->text();
}

// Checks run in field order and stop at the first that fails, each putting focus on the field to
// fix. accept() follows only when all three hold text and the last two are equal.
void Tmmlr1fm::BitBtn1Click()
{
    if (Edit1->text().isEmpty()) {
        prompts().information(QStringLiteral("请重输新密码！"), QStringLiteral("系统"));
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().isEmpty()) {
        prompts().information(QStringLiteral("请输入新确认密码！"), QStringLiteral("系统"));
        Edit2->setFocus();
        return;
    }
    if (Edit3->text().isEmpty()) {
        prompts().information(QStringLiteral("请重输确认密码！"), QStringLiteral("系统"));
        Edit3->setFocus();
        return;
    }
    if (Edit2->text() != Edit3->text()) {
        prompts().information(QStringLiteral("新密码与确认密码不相符,请重输！"), QStringLiteral("系统"));
        Edit3->setFocus();
        return;
    }
    accept();
}

// Enter moves from a filled field to the next one, and Enter in the third field always runs
// BitBtn1Click. Enter in any of the three fields is consumed, even in an empty one, so the
// dialog's default button never fires from them.
bool Tmmlr1fm::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == Edit1 && !Edit1->text().isEmpty())
                Edit2->setFocus();
            else if (o == Edit2 && !Edit2->text().isEmpty())
                Edit3->setFocus();
            else if (o == Edit3)
                BitBtn1Click();
            // Keys in other watched objects, and Enter anywhere else, go on to QDialog's handling.
            return o == Edit1 || o == Edit2 || o == Edit3;
        }
    }
    return QDialog::eventFilter(o, e);
}
