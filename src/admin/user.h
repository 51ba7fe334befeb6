// 用户管理 (operators) — Tuserfm: add, change, delete operators, their names and passwords.
#pragma once
#include <QWidget>

class QSqlQueryModel;
class QLineEdit;
class QPushButton;
class QTableView;
class QComboBox;
class QAction;

class Tuserfm : public QWidget {
    Q_OBJECT
public:
    explicit Tuserfm(QWidget *parent = nullptr);
    ~Tuserfm() override;

    QTableView *DBGrid1;
    QLineEdit *DBEdit1; // 用户代号 (dm)
    QLineEdit *DBEdit2; // 用户姓名 (loginuser)
    QLineEdit *DBEdit3; // 用户ID (userid)
    QComboBox *ComboBox1; // warehouses, hidden
    QPushButton *BitBtn1; // 新增
    QPushButton *BitBtn2; // 修改
    QPushButton *BitBtn3; // 删除
    QPushButton *BitBtn4; // 取消
    QPushButton *BitBtn5; // 保存
    QPushButton *BitBtn6; // 密码修改
    QPushButton *BitBtn7; // 返回
    QPushButton *BitBtn8; // 修改姓名
    QAction *N1;          // right-click 密码修改

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn8Click();

    bool editing() const { return m_mode != Mode::Browsing; }
    // Makes row the current row of the grid (and of the fields).
    void selectCode(const QString &dm);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    enum class Mode { Browsing, Adding, Changing };
    void reload(const QString &keepDm = {});
    void showRow();
    void setMode(Mode m);
    int currentRow() const;
    QSqlQueryModel *listModel() const;
    QString rowValue(const char *field) const;
    Mode m_mode = Mode::Browsing;
    QString m_originalDm;
};

inline Tuserfm *Formuser = nullptr;
