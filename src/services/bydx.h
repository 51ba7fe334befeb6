// 保养提醒短信 — TFormbydx: the text of the service reminder SMS, from the template of the
// service plans, before it goes to one vehicle or to every vehicle listed.
#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormbydx : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 600;
    explicit TFormbydx(QWidget *parent = nullptr);

    QLabel *lts;           // who gets it
    QPlainTextEdit *Memo1; // the template, for this sending
    QLabel *LabelPreview;  // the first message as it goes out
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    // What the preview shows for a template text (the first vehicle's message).
    void setPreview(std::function<QString(const QString &)> preview);
    QString text() const;

private:
    std::function<QString(const QString &)> m_preview;
    void refreshPreview();
};
