/*
 * Builds a fixed-size message box in code and returns the user's choice as a dialog result. The
 * constructor creates the widgets, names them and has Qt connect the buttons to the slots by those
 * names. Each text can be set in two ways, as a fixed string or as a source with its translation
 * context. OK ends in accept, while cancel and close both end in reject; clickedCloseBtn tells
 * those two apart. information wraps the whole sequence in one blocking call.
 */
#include "zumessagedialog.h"

#include "ncframelesshelper.h"
#include "zuuihelper.h"

#include "zusourcetext.h"


#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZuMessageDialog::ZuMessageDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Form)
{
    ZuUIHelper::keepCentredOn(this);
    setObjectName(QStringLiteral("ZuMessageDialog"));
    setFixedSize(424, 284);
    setWindowTitle(QStringLiteral("Dialog"));
    setStyleSheet(QStringLiteral("QWidget#backWidget{background-color:#18192C;border-radius: 4px;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_ui->backWidget = new QWidget(this);
    m_ui->backWidget->setObjectName(QStringLiteral("backWidget"));
    m_ui->backWidget->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_ui->backWidget);

    auto *inner = new QVBoxLayout(m_ui->backWidget);
    inner->setContentsMargins(18, 18, 18, 40);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(-1, 0, 0, -1);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ui->closeBtn = new QPushButton(m_ui->backWidget);
    m_ui->closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_ui->closeBtn->setFixedSize(18, 18);
    m_ui->closeBtn->setStyleSheet(
        QStringLiteral("QPushButton{\n\timage: "
                       "url(:/ZuUIFramework/res/btn/btn_dialog_close.svg);background:transparent;border:0px;\n}"));
    top->addWidget(m_ui->closeBtn);
    top->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    inner->addLayout(top);
    inner->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_ui->label = new QLabel(m_ui->backWidget);
    // The message is shown literally, so tags or angle brackets in it are not taken as markup.
    m_ui->label->setTextFormat(Qt::PlainText);
    m_ui->label->setObjectName(QStringLiteral("label"));
    m_ui->label->setMinimumSize(0, 0);
    m_ui->label->setStyleSheet(
        QStringLiteral("color:#FFFFFF;font-size:16px;font-family:\"微软雅黑\";font-weight:400;"));
    m_ui->label->setAlignment(Qt::AlignCenter);
    // The label gets 424 - 18 - 18 = 388 pixels in width; longer lines wrap there, because the
    // dialog's size is fixed.
    m_ui->label->setWordWrap(true);
    inner->addWidget(m_ui->label);
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Equal spacers at both ends centre whichever buttons are visible: 120 + 10 + 120 = 250 leaves
    // about 69 of the 388 pixels on each side, and OK alone, with cancel hidden, about 134.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ui->cancelButton = new QPushButton(m_ui->backWidget);
    m_ui->cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_ui->cancelButton->setFixedSize(120, 40);
    m_ui->cancelButton->setStyleSheet(QStringLiteral("QPushButton{background:rgba(0,0,0,0);border-radius: 4px;border: "
                                                     "1px solid #2C7DFB;color:#2C7DFB;font-size: 14px;}\n"
                                                     "QPushButton:pressed{background:#2C7DFB;color:#FFFFFF}"));
    buttons->addWidget(m_ui->cancelButton);
    m_ui->okButton = new QPushButton(m_ui->backWidget);
    m_ui->okButton->setObjectName(QStringLiteral("okButton"));
    m_ui->okButton->setFixedSize(120, 40);
    m_ui->okButton->setStyleSheet(
        QStringLiteral("QPushButton{background:#2C7DFB;border-radius: 4px;border:none;color:#FFFFFF;font-size: 14px;}\n"
                       "QPushButton:pressed{background:#2C7DFB;color:#FFFFFF}"));
    buttons->addWidget(m_ui->okButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inner->addLayout(buttons);
    // Links the on_..._clicked slots to the buttons by object name. It must come after the buttons
    // are named and parented, and renaming a button or a slot breaks the link without a compile
    // error.
    QMetaObject::connectSlotsByName(this);

    // Leaves the area outside the rounded corners of backWidget transparent; otherwise the
    // window's own background would fill it.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    m_helper = new NcFramelessHelper(this);
    m_helper->setWidgetMovable(false);
    m_helper->setWidgetResizable(false);
    m_helper->activateOn(this);
    // Hidden until showCloseBtn(true) is called; OK and cancel start out visible.
    m_ui->closeBtn->hide();
    // The macro only marks the literal for translation extraction and returns it unchanged, so its
    // context has to match the one passed to set.
    ZuSourceText::set(m_ui->okButton, "ZuMessageDialog", QT_TRANSLATE_NOOP("ZuMessageDialog", "确定"));
    ZuSourceText::set(m_ui->cancelButton, "ZuMessageDialog", QT_TRANSLATE_NOOP("ZuMessageDialog", "取消"));
}

// The widgets reached through m_ui are children of the dialog, so Qt deletes them after this body.
ZuMessageDialog::~ZuMessageDialog() { delete m_ui; }

int ZuMessageDialog::information(QWidget *parent, const QString &text, bool showCancel, bool showClose)
{
    // The dialog lives on the stack and is gone once exec has returned. The result is 1 for OK and
    // 0 for cancel, close or Escape; a caller that must tell close from cancel needs a dialog
    // object of its own.
    ZuMessageDialog dialog(parent);
    dialog.showCloseBtn(showClose);
    dialog.setMsgText(text);
    dialog.setIsCancel(showCancel);
    return dialog.exec();
}

void ZuMessageDialog::setMsgText(const QString &text)
{
    ZuSourceText::fixed(m_ui->label, text);
}

void ZuMessageDialog::setOkButtonText(QString text)
{
    ZuSourceText::fixed(m_ui->okButton, text);
}

void ZuMessageDialog::setCancelButtonText(QString text)
{
    ZuSourceText::fixed(m_ui->cancelButton, text);
}

void ZuMessageDialog::setMsgText(const char *context, const char *source)
{
    ZuSourceText::set(m_ui->label, context, source);
}

void ZuMessageDialog::setOkButtonText(const char *context, const char *source)
{
    ZuSourceText::set(m_ui->okButton, context, source);
}

void ZuMessageDialog::setCancelButtonText(const char *context, const char *source)
{
    ZuSourceText::set(m_ui->cancelButton, context, source);
}

void ZuMessageDialog::setOkButtonVisible(bool visible) { m_ui->okButton->setVisible(visible); }

void ZuMessageDialog::setIsCancel(bool visible) { m_ui->cancelButton->setVisible(visible); }

void ZuMessageDialog::showCloseBtn(bool visible) { m_ui->closeBtn->setVisible(visible); }

void ZuMessageDialog::setMovable(bool movable) { m_helper->setWidgetMovable(movable); }

// Tells a close from the other rejections: cancel and Escape do not set the flag.
bool ZuMessageDialog::clickedCloseBtn() { return m_closeClicked; }

void ZuMessageDialog::on_cancelButton_clicked() { reject(); }

void ZuMessageDialog::on_okButton_clicked() { accept(); }

void ZuMessageDialog::on_closeBtn_clicked()
{
    // Set before reject, which runs the connected handlers and ends exec, so that they can already
    // read the flag.
    m_closeClicked = true;
    reject();
}
