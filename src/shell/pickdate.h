// 选择日期 (choose date): the date picker behind every ">>>" button beside a date field.
#pragma once
#include <QDate>
#include <QDialog>
#include <QObject>
#include <QPointer>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget *parent = nullptr, const QDate &start = QDate::currentDate());
    QDate date() const;
    void setDate(const QDate &d);

    QCalendarWidget *MonthCalendar1;
    QLabel *Label1;  // year
    QLabel *Label2;  // month
    QLabel *Label3;  // day
    QPushButton *SpeedButton1;  // 上月
    QPushButton *SpeedButton2;  // 下月
    QPushButton *SpeedButton3;  // 上年
    QPushButton *SpeedButton4;  // 下年
    QPushButton *BitBtn1;       // 确定
    QPushButton *BitBtn2;       // 关闭

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshLabels();
    void watchEnter(QWidget *w);
};

// Pairs a date field with its ">>>" button: the button shows only while the field or the
// button has the focus; Enter in either, or a click on the button, opens TBrDateForm. On OK
// the field gets the date as yyyy-MM-dd and the focus moves to `next`; the button hides
// either way. Without a button of its own the field gets a small one at its right edge.
class DateField : public QObject {
    Q_OBJECT
public:
    DateField(QLineEdit *field, QWidget *next = nullptr, QPushButton *button = nullptr);
    QPushButton *button() const { return m_button; }
    void setNext(QWidget *next) { m_next = next; }
    // Enter in the field moves the focus to `target` instead of opening the picker (the button
    // still opens it); nullptr restores the picker on Enter.
    void setEnterMovesTo(QWidget *target) { m_enterTarget = target; }
    // Opens the picker now; true when a date was chosen.
    bool pick();

signals:
    void picked(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    void placeButton();
    QLineEdit *m_field;
    QPointer<QWidget> m_next;
    QPointer<QWidget> m_enterTarget;
    QPushButton *m_button;
    bool m_ownButton = false;
    bool m_picking = false;
    bool m_suppress = false;  // the picker just closed: keep the button hidden until focus moves
};
