/*
 * Builds and shows the send-progress box in one call and returns it; the caller advances it and
 * deletes it.
 */
#include "sendprogress.h"

#include <QProgressDialog>

QProgressDialog *ShowSendProgress(QWidget *parent, int count, QObject *sender, std::function<void()> cancel)
{
    auto *box = new QProgressDialog(QStringLiteral("正在发送短信..."), QStringLiteral("取消"), 0, count, parent);
    box->setObjectName(QStringLiteral("sendProgress"));
    box->setWindowTitle(QStringLiteral("发送短信"));
    box->setWindowModality(Qt::ApplicationModal);
    box->setMinimumDuration(0);
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->setValue(0);
    // Tied to sender, so cancel never runs once sender is gone; the new label tells the operator
    // that the stop waits for the message under way.
    QObject::connect(box, &QProgressDialog::canceled, sender, [box, cancel = std::move(cancel)] {
        cancel();
        box->setLabelText(QStringLiteral("正在停止，当前这条发送完毕后停止..."));
    });
    box->show();
    return box;
}
