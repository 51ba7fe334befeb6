// 输入短信内容 — TFormdxts: the text of a message, and for a batch how many customers get it.
#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TFormdxts : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 600;

    // batch: with the group "选择前 n 位发送" / "发送全部".
    explicit TFormdxts(bool batch, QWidget *parent = nullptr);

    QLabel *lts;           // the recipient line
    QPlainTextEdit *Memo1; // the message, at most kMaxText characters
    QGroupBox *GroupBox1;  // batch choices
    QRadioButton *rbb1;    // 选择前
    QLineEdit *Edit1;      // the number, digits only
    QRadioButton *rbb2;    // 发送全部
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    QString text() const;
    // The number of customers from the top of a list of listSize.
    int count(int listSize) const;
};
