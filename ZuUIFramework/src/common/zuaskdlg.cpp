/*
 * Lays out a frameless dialog as a white rounded panel with a main text, an optional second text
 * and up to two buttons. The constructor creates none of these; initUI() builds the whole widget
 * tree and wires the buttons to reject() and accept(), whose result tells the caller the choice.
 * The widgets hang below the dialog in the parent chain and are deleted with it.
 */
#include "zuaskdlg.h"
#include "zuuihelper.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *makeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Markup in the text is shown literally instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size:11px;color: #333333;"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return label;
}

QToolButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setFixedSize(81, 27);
    button->setStyleSheet(QStringLiteral("background-color:#FFFFFF;border-radius: 4px;border: 1px solid #00B0AE;"
                                         "font-size: 9px;color: #00B0AE;"));
    // A button without text stays in the layout but hidden, where it takes no room.
    button->setVisible(!text.isEmpty());
    return button;
}

} // namespace

ZuAskDlg::ZuAskDlg(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
}

ZuAskDlg::~ZuAskDlg() = default;

// Call it once, since a widget accepts only one layout, and before showing the dialog, because
// changing window flags hides a visible window.
void ZuAskDlg::initUI(const QString &text, const QString &secondButtonText, const QString &subText,
    const QString &firstButtonText, const QSize &size)
{
    // Without a translucent window the corners outside the panel's 4 pixel radius would be filled
    // with the window background.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Tool);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    background->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps this border and background off the labels and buttons
    // inside.
    background->setStyleSheet(
        QStringLiteral("QWidget#background{border:1px solid lightgray; border-radius:4px; background-color:#ffffff}"));
    auto *shadow = new QGraphicsDropShadowEffect(background);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(QStringLiteral("#D9D9D9")));
    shadow->setBlurRadius(6);
    background->setGraphicsEffect(shadow);
    outer->addWidget(background);
    // isEmpty() is true once either side is 0 or less, so 300 x 0 also selects the minimum size.
    if (size.isEmpty())
        setMinimumSize(287, 194);
    else
        setFixedSize(size);

    auto *close = new QToolButton(background);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(13, 13);
    close->setStyleSheet(QStringLiteral("QToolButton{image:url(:/ZuUIFramework/res/img/CloseUp1.svg);border:none;}"
                                        "QToolButton:hover{image:url(:/ZuUIFramework/res/img/CloseDown1.svg)}"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto *main = makeLabel(text, background);
    auto *sub = makeLabel(subText, background);
    sub->setVisible(!subText.isEmpty());
    auto *first = makeButton(firstButtonText, background);
    first->setObjectName(QStringLiteral("firstButton"));
    connect(first, &QToolButton::clicked, this, &QDialog::reject);
    auto *second = makeButton(secondButtonText, background);
    second->setObjectName(QStringLiteral("secondButton"));
    connect(second, &QToolButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(background);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 10, 10, 0);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(main);
    // This gap stays even when the second text is hidden.
    layout->addSpacing(10);
    layout->addWidget(sub);
    layout->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addSpacing(7);
    row->addWidget(second);
    row->addStretch();
    layout->addLayout(row);
    layout->addSpacing(25);
    adjustSize();
}
