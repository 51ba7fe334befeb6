// 生日查询 — TFormkhsrcx: card customers born on a day of the year, and text messages to them
// through the SMS device, one customer or the top of the list.
#pragma once
#include <QList>
#include <QWidget>

#include "birthdays.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QStatusBar;
class QTableView;
class SmsDevice;

class TFormkhsrcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormkhsrcx(QWidget *parent = nullptr);
    ~TFormkhsrcx() override;

    QLineEdit *Edit1;       // birthday MM-DD
    QPushButton *BitBtn1;   // 查询
    QPushButton *BitBtn2;   // 导出Excel
    QPushButton *BitBtn3;   // 单个发短信
    QPushButton *BitBtn4;   // 批量发短信
    QPushButton *BitBtn5;   // 返回
    QTableView *DBGrid1;    // qsrcx
    QStatusBar *StatusBar1;
    QGroupBox *Panel1;      // failures, hidden at first
    QPlainTextEdit *Memo1;  // the failure lines
    QPushButton *BitBtn6;   // 清空
    QPushButton *BitBtn7;   // 隐藏

    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    // True while messages are on their way.
    bool sending() const { return m_progress != nullptr; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    using Recipient = customers::CardCustomer;
    bool listHasRows() const;
    bool deviceReady(SmsDevice **device);
    Recipient row(int r) const;
    void startSending(SmsDevice *device, const QList<Recipient> &to, const QString &text, bool single);
    void onSent(int index, int result);
    void onFinished();

    QLabel *m_count = nullptr;
    QList<Recipient> m_sending;
    bool m_single = false;
    int m_failures = 0;
    int m_delivered = 0;
    bool m_closeAfter = false;
    QProgressDialog *m_progress = nullptr;
    QList<QMetaObject::Connection> m_links;
};

inline TFormkhsrcx *Formkhsrcx = nullptr;
