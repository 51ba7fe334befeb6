// 数据备份与恢复 (data backup and restore) — TFormxtbf.
#pragma once
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TFormxtbf : public QWidget {
    Q_OBJECT
public:
    explicit TFormxtbf(QWidget *parent = nullptr);

    QRadioButton *RadioButton1; // 备份到系统默认路径
    QRadioButton *RadioButton2; // 备份到指定路径
    QLineEdit *Edit1;           // 路径: (the folder chosen in the folder dialog)
    QPushButton *SpeedButton1;  // ... : 确定路径
    QRadioButton *RadioButton3; // 数据恢复时需选择的源数据路径
    QLineEdit *Edit2;           // the file to restore
    QPushButton *SpeedButton2;  // ... : file dialog
    QGroupBox *GroupBox2;       // 自动备份目录设置
    QLineEdit *Edit3;           // 自动备份目录
    QPushButton *BitBtn4;       // 选择备份目录
    QPushButton *BitBtn1;       // 备份
    QPushButton *BitBtn2;       // 恢复
    QPushButton *BitBtn3;       // 返回

    void RadioButtonClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn2Click();
    // Lists the programs connected to the database (this PC first among equals).
    void showWorkstations();

    QTreeWidget *m_workstations;        // 正在使用数据库的电脑
    QPushButton *m_refreshWorkstations; // 刷新

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString defaultFolder() const;
    // Restore of a server database from a pg_dump file (the session reopens on the restored one).
    void restoreOnServer(const QString &file);
};

inline TFormxtbf *Formxtbf = nullptr;
