// 员工信息查询 — TFormygcx: the workshop's service employees.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormygcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormygcx(QWidget *parent = nullptr);
    // Closes the employee query when dbhouse is set.
    ~TFormygcx() override;

    QLineEdit *m_name;      // 员工姓名或拼音助记符
    QLineEdit *m_phone;      // 联系方式
    QPushButton *m_query;  // 查询
    QPushButton *m_add;  // 新增
    QPushButton *m_delete;  // 删除
    QPushButton *m_export;  // 导出Excel
    QPushButton *m_close;  // 返回
    QTableView *m_employees;   // qygcx
    QStatusBar *m_statusBar;

    void query();
    void addEmployee();
    void deleteEmployee();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Status bar panel that shows the row count of the last query.
    QLabel *m_count = nullptr;
    // Set on the first showEvent, so the opening query runs only once.
    bool m_shown = false;
};

inline TFormygcx *Formygcx = nullptr;
