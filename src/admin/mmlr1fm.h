// 密码录入框 (password entry) — old, new and confirmed password of an operator.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

class Tmmlr1fm : public QDialog {
    Q_OBJECT
public:
    explicit Tmmlr1fm(QWidget *parent = nullptr);
    QString oldPassword() const;
    QString newPassword() const;

    QLineEdit *Edit1; // 旧密码
    QLineEdit *Edit2; // 新密码
    QLineEdit *Edit3; // 确认
    QPushButton *BitBtn1; // 确定

    void BitBtn1Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
