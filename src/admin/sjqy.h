// 数据迁移到服务器 (moving the data to the server) — TFormsjqy: copies a database file of this
// program into the empty PostgreSQL database the settings name, and shows the comparison.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFormsjqy : public QWidget {
    Q_OBJECT
public:
    explicit TFormsjqy(QWidget *parent = nullptr);
    QLabel *Label2;           // the target: host:port/db_name
    QLineEdit *Edit1;         // the database file
    QPushButton *SpeedButton1; // choose the file
    QPushButton *BitBtn1;     // 开始迁移
    QPushButton *BitBtn2;     // 返回
    QProgressBar *ProgressBar1;
    QPlainTextEdit *Memo1;    // the comparison, table by table
    void BitBtn1Click();
    void SpeedButton1Click();
};

inline TFormsjqy *Formsjqy = nullptr;
