/*
 * Builds a fixed-size confirmation dialog in two stages. The constructor creates the whole widget
 * tree with stock texts, but the buttons do nothing until one of the init functions has run. Each
 * of those first calls setUp(), which sets the window mode and connects the buttons to accept()
 * and reject(), and then fills in the label and button texts through ZuSourceText. Call one init
 * function once per dialog, before showing it, since each call adds another pair of connections.
 */
#include "askdlg.h"

#include "zusourcetext.h"
#include "zuuihelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskDlg::AskDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Form)
{
    ZuUIHelper::keepCentredOn(this);
    setObjectName(QStringLiteral("AskDlg"));
    setFixedSize(350, 220);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral(
        "#askBgWidget{border-image: url(:/common/res/img/back_time.png);}\n"
        "QLabel{font-size:14px;font-weight:400;color:#333333;}\n"
        "QPushButton{background:#FFFFFF;border:1px solid #DE6F6F;font-size:12px;color:#DE6F6F;border-radius:4px;}\n"
        "QPushButton:pressed{background:#DE6F6F;color:#FFFFFF;}"));
    auto *outer = new QVBoxLayout(this);
    // Only the left side has a margin, so the picture panel starts 20 pixels in and is 350 - 20 =
    // 330 wide. The strip beside it stays see-through once setUp() makes the background
    // translucent.
    outer->setContentsMargins(20, 0, 0, 0);
    m_ui->askBgWidget = new QWidget(this);
    m_ui->askBgWidget->setObjectName(QStringLiteral("askBgWidget"));
    m_ui->askBgWidget->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_ui->askBgWidget);
    auto *inner = new QVBoxLayout(m_ui->askBgWidget);
    // A margin of -1 leaves the top margin at the style's default.
    inner->setContentsMargins(16, -1, 13, 33);
    // This spacer and the equal one below the label share the spare height, which keeps the text
    // midway between the top and the button row.
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_ui->label = new QLabel(QStringLiteral("TextLabel"), m_ui->askBgWidget);
    // Markup in a passed text is shown literally instead of being rendered.
    m_ui->label->setTextFormat(Qt::PlainText);
    m_ui->label->setObjectName(QStringLiteral("label"));
    m_ui->label->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_ui->label);
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setSpacing(17);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ui->cancelBtn = new QPushButton(m_ui->askBgWidget);
    m_ui->cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    // QT_TRANSLATE_NOOP only marks the literal for the translation tools and returns it unchanged;
    // the lookup is left to ZuSourceText.
    ZuSourceText::set(m_ui->cancelBtn, "AskDlg", QT_TRANSLATE_NOOP("AskDlg", "取消"));
    m_ui->okBtn = new QPushButton(m_ui->askBgWidget);
    m_ui->okBtn->setObjectName(QStringLiteral("okBtn"));
    ZuSourceText::set(m_ui->okBtn, "AskDlg", QT_TRANSLATE_NOOP("AskDlg", "确定"));
    for (QPushButton *button : { m_ui->cancelBtn, m_ui->okBtn }) {
        button->setMinimumSize(89, 30);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    }
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inner->addLayout(row);
}

// Frees only the struct of pointers. The widgets it points to belong to the dialog through Qt's
// parent chain.
AskDlg::~AskDlg() { delete m_ui; }

void AskDlg::setUp()
{
    // Done while the dialog is still hidden: changing the flags of a shown window hides it, and a
    // new modality takes effect only at the next show.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_ui->okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void AskDlg::initUI(const QString &text, const QString &okText, const QString &cancelText)
{
    setUp();
    ZuSourceText::fixed(m_ui->label, text);
    if (!okText.isEmpty())
        ZuSourceText::fixed(m_ui->okBtn, okText);
    if (!cancelText.isEmpty())
        ZuSourceText::fixed(m_ui->cancelBtn, cancelText);
}

void AskDlg::initUI(const char *context, const char *text, const char *okText, const char *cancelText)
{
    setUp();
    ZuSourceText::set(m_ui->label, context, text);
    // Only a null pointer keeps the stock text; an empty literal is passed on like any other
    // source.
    if (okText)
        ZuSourceText::set(m_ui->okBtn, context, okText);
    if (cancelText)
        ZuSourceText::set(m_ui->cancelBtn, context, cancelText);
}

void AskDlg::initUI1(const QString &text, const QString &okText, const QString &cancelText)
{
    setUp();
    ZuSourceText::fixed(m_ui->label, text);
    ZuSourceText::fixed(m_ui->okBtn, okText);
    // A hidden button takes no room in the row, so with an empty cancelText the remaining button
    // sits centred between the two spacers.
    m_ui->okBtn->setVisible(!okText.isEmpty());
    ZuSourceText::fixed(m_ui->cancelBtn, cancelText);
    m_ui->cancelBtn->setVisible(!cancelText.isEmpty());
}
