// The list window and the entry dialog shared by insurance policies and annual inspections:
// the two differ only in their table, fields, captions and messages, which the kind selects.
#pragma once
#include "servicesops.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// New or change dialog of a policy or an inspection.
class VehicleDialog : public QDialog {
    Q_OBJECT
public:
    VehicleDialog(services::Kind kind, bool change, QWidget *parent = nullptr);

    services::Kind kind() const { return m_kind; }
    bool isChange() const { return m_change; }

    QLineEdit *plate;      // Edit1
    QPushButton *lookup;   // ">>>" customer lookup beside the plate (SpeedButton1)
    QLineEdit *name;       // Edit10
    QLineEdit *phone;      // Edit11
    QLineEdit *number;     // Edit2
    QLineEdit *date;       // Edit3
    QComboBox *kindBox;    // ComboBox1, insurance only (nullptr for inspections)
    QComboBox *company;    // ComboBox2 insurer / ComboBox1 office
    QLineEdit *amount;     // Edit6 / Edit4
    QComboBox *handler;    // ComboBox3
    QLineEdit *due;        // Edit8 / Edit7
    QLineEdit *remark;     // Edit9 / Edit8
    QPushButton *BitBtn1;  // 保存
    QPushButton *BitBtn2;  // 返回
    QPushButton *delKind = nullptr;    // "删除" beside the kinds (new insurance dialog)
    QPushButton *delCompany = nullptr; // "删除" beside insurers / offices (new dialogs)
    QLabel *savedLine = nullptr;       // what the last save wrote (new dialogs)

    // The record being changed (change dialog).
    QVariant iid;
    // Runs after a successful save (the list reloads).
    std::function<void()> afterSave;

    // Empties the fields, sets the date to today and refills the drop-downs.
    void reset();
    void setRecord(const services::VehicleRecord &r);
    services::VehicleRecord record() const;
    void save();
    void customerLookup();

private:
    void fillChoices();
    void deleteChoice(QComboBox *box, const QString &list);
    services::Kind m_kind;
    bool m_change;
};

// List window of policies or inspections.
class VehicleListWindow : public QWidget {
    Q_OBJECT
public:
    VehicleListWindow(services::Kind kind, QWidget *parent = nullptr);
    ~VehicleListWindow() override;

    QLineEdit *Edit1;      // plate
    QLineEdit *Edit2;      // date from
    QLineEdit *Edit3;      // date to
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 新增
    QPushButton *BitBtn3;  // 修改
    QPushButton *BitBtn4;  // 删除
    QPushButton *BitBtn5;  // 导出Excel
    QPushButton *BitBtn6;  // 返回
    QTableView *DBGrid1;
    QStatusBar *StatusBar1;

    // "查询" with the conditions shown.
    void query();
    // Lists the records dated from `days` days ago to today (the conditions show that range).
    void reload(int days);
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *e) override;
    // The dialogs; the kind's own classes.
    virtual VehicleDialog *makeDialog(bool change) = 0;

private:
    services::Kind m_kind;
    QLabel *m_count = nullptr;
    bool m_shown = false;
};
