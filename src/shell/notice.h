// The expiry notice: a small panel that slides up into the lower right corner of the frame's
// work area. It is a child of the frame, so it never lies over a dialog or another program.
// A click opens what it announces; its × button closes it (the frame closes it on Esc too).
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
    // Shows the notice sliding up into the lower right corner of `area` (in the parent's
    // coordinates); `stack` notices already resting there keep their place, this one comes to
    // rest above them.
    void slideIn(const QRect &area, int stack = 0);
    // Shows the notice at once at its resting place in `area` (the area changed size).
    void place(const QRect &area, int stack = 0);
    // Where the notice comes to rest, in the parent's coordinates.
    QRect restingGeometry() const { return QRect(m_rest, size()); }
    // What a click on the notice does.
    void click();
    // The operator closes the notice (its × button, Esc in the frame): hidden, and dismissed()
    // says so.
    void dismiss();

signals:
    void clicked();
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    QPoint restingPoint(const QRect &area, int stack) const;
    QLabel *m_title;
    QLabel *m_text;
    QPoint m_rest;
};
