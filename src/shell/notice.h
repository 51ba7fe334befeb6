// Slide-in notice at the corner of the desktop, closed by its button or a click.
#pragma once
#include <QWidget>

class QLabel;

class ExpiryNotice : public QWidget {
    Q_OBJECT
public:
    explicit ExpiryNotice(const QString &objectName, QWidget *parent = nullptr);
    void setContent(const QString &title, const QString &text);
    QString title() const;
    QString text() const;
    // Shows the notice sliding up from the lower right corner of the screen; `stack` notices
    // already shown there keep their place, this one comes to rest above them.
    void slideIn(int stack = 0);
    // Where the notice comes to rest.
    QRect restingGeometry() const { return QRect(m_rest, size()); }
    // What a click on the notice does.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    QLabel *m_title;
    QLabel *m_text;
    QPoint m_rest;
};
