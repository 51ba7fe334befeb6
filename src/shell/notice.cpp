// 到期提示 — the slide-in notice of insurance and inspection items falling due.
#include "notice.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

ExpiryNotice::ExpiryNotice(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    // The fixed size is the step restingPoint uses (plus an 8-pixel gap), so every notice of a
    // stack fills a slot of the same size.
    setFixedSize(300, 250);
    // Without this attribute a plain QWidget subclass does not paint the style sheet's background
    // and border.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "ExpiryNotice { background: #fffbe8; border: 1px solid #c9a227; }"
        "QLabel#noticeTitle { background: #c9a227; color: white; font-weight: bold; padding: 6px; }"
        "QLabel#noticeText { color: #5a4300; padding: 10px; font-size: 11pt; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *head = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("noticeClose"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("关闭 (Esc)"));
    close->setAutoRaise(true);
    // Dismissing hides the notice and then emits dismissed, the same path the close button and
    // mousePressEvent's sibling click() keep apart.
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &ExpiryNotice::dismiss);
    head->addWidget(m_title, 1);
    head->addWidget(close);
    layout->addLayout(head);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(true);
    // The pointing cursor marks the text as clickable; a press on the notice reaches
    // mousePressEvent, which emits clicked.
    m_text->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_text, 1);
    // Hidden until slideIn or place shows it.
    hide();
}

void ExpiryNotice::setContent(const QString &title, const QString &text)
{
    setWindowTitle(title);
    m_title->setText(title);
    m_text->setText(text);
}

QString ExpiryNotice::title() const
{
    return m_title->text();
}

QString ExpiryNotice::text() const
{
    return m_text->text();
}

QPoint ExpiryNotice::restingPoint(const QRect &area, int stack) const
{
    // Stacked upwards from the lower right corner (two always, as the insurance and inspection
    // notices have been); where the area is not high enough for another one, a new column
    // starts to the left.
    const int perColumn = std::max(2, area.height() / (height() + 8));
    // Example: area 600 high, notice 250: 600 / 258 = 2 per column; stack 3 gives column 1, row 1,
    // so x = right − 616 and y = bottom − 516. An area 300 high gives 1, raised to 2.
    const int column = stack / perColumn, row = stack % perColumn;
    return QPoint(area.right() - (width() + 8) * (column + 1), area.bottom() - (height() + 8) * (row + 1));
}

void ExpiryNotice::slideIn(const QRect &area, int stack)
{
    const QPoint end = restingPoint(area, stack);
    m_rest = end;
    // Same x as the resting point, starting at the area's bottom edge, so the notice rises
    // straight up into place.
    const QPoint start(end.x(), area.bottom());
    move(start);
    show();
    raise();
    // Parented to the notice, so place() finds a slide still running among its children; deleted
    // once stopped.
    auto *anim = new QPropertyAnimation(this, "pos", this);
    anim->setDuration(400);
    anim->setStartValue(start);
    anim->setEndValue(end);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExpiryNotice::place(const QRect &area, int stack)
{
    // A slide still under way ends where the notice now rests.
    for (auto *anim : findChildren<QPropertyAnimation *>())
        anim->stop();
    // Both slideIn and place record the resting point in m_rest.
    m_rest = restingPoint(area, stack);
    move(m_rest);
    show();
    raise();
}

void ExpiryNotice::click()
{
    emit clicked();
}

void ExpiryNotice::dismiss()
{
    // Hidden before the signal, so a receiver that counts visible notices no longer counts this
    // one.
    hide();
    emit dismissed();
}

void ExpiryNotice::mousePressEvent(QMouseEvent *e)
{
    // The base handler runs first, then every press emits clicked.
    QWidget::mousePressEvent(e);
    click();
}
