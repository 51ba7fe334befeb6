// 保养提醒项目设置 — TFormbytx: the service plans (interval in km and months, how early to
// remind), the labour items and parts that trigger each, the reminders' parameters (default
// km per day, the SMS template), and the orders whose old mileage text could not be read.
#pragma once
#include "repair/serviceplan.h"

#include <QVariant>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TFormbytx : public QWidget {
    Q_OBJECT
public:
    explicit TFormbytx(QWidget *parent = nullptr);
    ~TFormbytx() override;

    QTabWidget *PageControl1;
    // Page "保养项目".
    QTableView *DBGrid1;    // the plans (qbyxm)
    QLineEdit *Edit1;       // 项目名称
    QLineEdit *Edit2;       // 间隔公里数
    QLineEdit *Edit3;       // 间隔月数
    QLineEdit *Edit4;       // 提前提醒公里数
    QLineEdit *Edit5;       // 提前提醒天数
    QLineEdit *Edit6;       // 备注
    QListWidget *ListBox1;  // the triggers of the plan
    QComboBox *ComboBox1;   // trigger kind: 维修项目 / 配件
    QComboBox *ComboBox2;   // trigger name (labour items or catalogue names, or typed)
    QPushButton *BitBtn5;   // 添加 (a trigger)
    QPushButton *BitBtn6;   // 移除 (a trigger)
    QPushButton *BitBtn1;   // 新增
    QPushButton *BitBtn2;   // 保存
    QPushButton *BitBtn3;   // 删除
    QLineEdit *Edit7;       // 默认每天行驶公里数
    QPlainTextEdit *Memo1;  // 提醒短信模板
    QPushButton *BitBtn7;   // 保存参数
    // Page "未能识别的公里数".
    QTableView *DBGrid2;    // qbylc
    QLabel *m_unread;       // its row count
    QPushButton *BitBtn4;   // 返回

    // The plan's triggers as the list shows them.
    QList<serviceplan::Trigger> listedTriggers() const;

private:
    void reload();
    void showPlan(const QVariant &iid);
    void newPlan();
    void savePlan();
    void deletePlan();
    void addTrigger();
    void fillNames();
    void saveParams();
    void listUnread();
    QVariant m_iid; // the plan shown; null for a new one
    QStringList m_labour, m_parts;
};

inline TFormbytx *Formbytx = nullptr;
