// 对话输入框 (input dialog) — asks for the numeric password of an operator being saved.
#include "dialog.h"

#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordDlg::TPasswordDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("对话输入框"));
    Label1 = new QLabel(QStringLiteral("请输入密码"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // The cap of 7 characters agrees with the note below and with the message handed to the digit
    // filter, so all three must change together.
    Password->setMaxLength(7);
    DigitsOnlyKeyFilter::install(Password, [] { prompts().message(QStringLiteral("密码为数字，且最长为7位")); });
    // The dialog also watches the field's own events so that Return and Enter are handled in
    // eventFilter below rather than by QDialog's default-button logic.
    Password->installEventFilter(this);
    auto *note = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setStyleSheet(QStringLiteral("color: #a03000;"));
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("确定"), 0);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("取消"), 0);

    auto *buttons = ButtonRow({OKBtn, CancelBtn});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(Label1);
    layout->addWidget(Password);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QString TPasswordDlg::password() const
{
    // The text comes back as typed; a click on OK does not check for emptiness, so the caller can
    // receive an empty string.
    return Password->text();
}

bool TPasswordDlg::eventFilter(QObject *o, QEvent *e)
{
    if (o == Password && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return or Enter with text acts like a click on OK and accepts; with an empty field
            // the key is still consumed (true), so nothing happens.
            if (!Password->text().isEmpty())
                OKBtn->click();
            return true;
        }
    }
    // Any other event, or any other watched object, goes on to QDialog's normal handling.
    return QDialog::eventFilter(o, e);
}
