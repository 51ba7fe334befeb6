// 对话输入框 (input dialog) — the password asked for when an operator is saved.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget *parent = nullptr);
    QString password() const;

    QLabel *Label1;         // 请输入密码
    QLineEdit *Password;    // masked, digits only, at most 7
    QPushButton *OKBtn;     // 确定
    QPushButton *CancelBtn; // 取消

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
