// 维修单回记录 (TFormxzhf), 新增回访 (TFormxzhf2) and the visit change dialog (TFormxghf): the
// three return-visit dialogs share their fields; what differs is which are editable and what
// saving does.
#pragma once
#include "servicesops.h"

#include <QDialog>
#include <functional>

class DateField;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class VisitDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Order, Other, Change };
    VisitDialog(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }

    QLineEdit *Edit1;          // 客户名称
    QPushButton *SpeedButton1; // customer lookup (other visit only)
    QLineEdit *Edit2;          // 客户电话
    QLineEdit *Edit3;          // 维修单号 (order and change)
    QLineEdit *Edit5;          // 维修日期 (order and change)
    QLineEdit *Edit4;          // 回访日期
    QPlainTextEdit *Memo1;     // 回访内容
    QPlainTextEdit *Memo2;     // 客户建议
    QComboBox *ComboBox1;      // 客户评价
    QComboBox *ComboBox2;      // 回访人
    QPushButton *BitBtn1;      // 保存
    QPushButton *BitBtn2;      // 返回

    // The visit being changed (change dialog).
    QVariant iid;
    // Runs after a successful save.
    std::function<void()> afterSave;

    // Fields emptied, visitors refilled, visit date today.
    void reset();
    void setVisit(const services::Visit &v);
    services::Visit visit() const;
    void save();
    void customerLookup();

private:
    Mode m_mode;
};

class TFormxzhf : public VisitDialog {
public:
    explicit TFormxzhf(QWidget *parent = nullptr) : VisitDialog(Mode::Order, parent) {}
};

class TFormxzhf2 : public VisitDialog {
public:
    explicit TFormxzhf2(QWidget *parent = nullptr) : VisitDialog(Mode::Other, parent) {}
};

class TFormxghf : public VisitDialog {
public:
    explicit TFormxghf(QWidget *parent = nullptr) : VisitDialog(Mode::Change, parent) {}
};

// The order-visit dialog of order djh, filled with its stored visit or with the order; afterChange
// runs once the visit was saved. Installed as the order-visit hook.
void openOrderVisitDialog(QWidget *parent, const QString &djh, const std::function<void()> &afterChange);
