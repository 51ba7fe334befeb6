// 用户登录 (operator login) — Tloginfm: code and numeric password, three attempts.
#pragma once
#include "adminops.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFormmain;

// True while the operator "admin" still has the delivered password (the hint names it then).
bool adminHasDefaultPassword();

class Tloginfm : public QDialog {
    Q_OBJECT
public:
    explicit Tloginfm(TFormmain *frame, QWidget *parent = nullptr);
    bool succeeded() const { return m_succeeded; }
    int failedAttempts() const { return m_failed; }

    QLineEdit *Edit1; // 用户代码
    QLineEdit *Edit2; // 口令
    QLineEdit *Edit3; // server name, hidden
    QLabel *Label3;   // hint
    QPushButton *BitBtn1; // 登录
    QPushButton *BitBtn2; // 退出

    void BitBtn1Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;

private:
    TFormmain *m_frame;
    int m_failed = 0;
    bool m_succeeded = false;
};

// Runs the login modally through the prompts; true when an operator logged in.
bool runLogin(TFormmain *frame);
