// 用户授权管理 (operator rights) — Tyhsqglfm: grants and revokes menu groups and entries.
#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Tyhsqglfm : public QWidget {
    Q_OBJECT
public:
    explicit Tyhsqglfm(QWidget *parent = nullptr);

    QComboBox *ComboBox1;  // 代号
    QLineEdit *Edit1;      // 姓名, read-only
    QLabel *Label1;        // 主要功能
    QLabel *Label2;        // 相关子功能
    QLabel *Label3;        // 当前使用功能
    QListWidget *ListBox1; // fcd groups
    QListWidget *ListBox2; // scd entries of the selected group
    QListWidget *ListBox3; // the operator's yhqxb rows
    QPushButton *BitBtn1;  // 授权
    QPushButton *BitBtn2;  // 撤消
    QPushButton *BitBtn3;  // 全部撤消
    QPushButton *BitBtn4;  // 全部授权
    QPushButton *BitBtn5;  // 关闭

    // Entering one of the three lists (focus or click).
    void ListEnter(int list);
    void ComboBox1Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void ListDblClick(int which, bool onItem = true);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString chosenCode() const;
    bool requireCode();
    // The chosen code when rights may change for it; otherwise the message and an empty code.
    QString changeableCode();
    void loadEntries();
    void loadGranted();
    int m_active = 0; // 1, 2 or 3: the list "授权"/"撤消" act on
};

inline Tyhsqglfm *Formyhsqgl = nullptr;
