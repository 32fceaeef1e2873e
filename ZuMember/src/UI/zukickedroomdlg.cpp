/*
 * Builds the removal question inside a framed panel and gives the answer in two parts: the dialog
 * result for yes or no, and allowReentry for the check box. The caller runs the dialog and reads
 * the box before deleting it. Texts are set through ZuRetranslate, the look through one style
 * sheet keyed by object names.
 */
#include "zukickedroomdlg.h"

#include "framedpanel.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The selectors go by object name, so renaming a widget below without changing it here drops its
// look.
const char *const kStyle = R"(
#KickedRoomDlgBg { background-color: #0D1E3B; border-radius: 6px; }
#labelMsg { font-size: 16px; color: #FFFFFF; }
#checkBox { font-size: 14px; color: #FFFFFF; }
#checkBox::indicator { width: 24px; height: 24px; image: url(:/ZuMember/res/img/unchecked.svg); }
#checkBox::indicator:checked { image: url(:/ZuMember/res/img/checked.svg); }
#btnConfirm { color: #FFFFFF; font-size: 14px; border: none; border-radius: 6px; background-color: #2C7DFB; }
#btnConfirm:pressed { background-color: #2467CF; }
#btnCancel { color: #FFFFFF; font-size: 14px; border: 1px solid #2C7DFB; border-radius: 6px;
             background-color: #0D1E3B; }
)";

// A stretch on either side centres the row: two 100 px buttons with 20 px between them take 220 of
// the 358 px inside the frame, leaving 69 on each side.
QHBoxLayout *centredRow(QWidget *middle, QWidget *second = nullptr, int spacing = 0)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addStretch();
    row->addWidget(middle);
    if (second)
        row->addWidget(second);
    row->addStretch();
    return row;
}
} // namespace

// The four widgets start without a parent; adding their layouts to the background's layout hands
// them to the background, which owns them from then on.
ZuKickedRoomDlg::ZuKickedRoomDlg(QWidget *parent)
    : QDialog(parent)
    , m_labelMsg(ZuRetranslate::text(new QLabel, "ZuKickedRoomDlg", "确认将该成员移出课堂？"))
    , m_checkBox(ZuRetranslate::text(new QCheckBox, "ZuKickedRoomDlg", "允许再次加入"))
    , m_btnCancel(ZuRetranslate::text(new QPushButton, "ZuKickedRoomDlg", "取消"))
    , m_btnConfirm(ZuRetranslate::text(new QPushButton, "ZuKickedRoomDlg", "确定"))
{
    ZuUIHelper::keepCentredOn(this);
    setObjectName(QStringLiteral("ZuKickedRoomDlg"));
    setFixedSize(370, 232);
    QWidget *background = makeFramedPanel(this, QStringLiteral("KickedRoomDlgBg"));
    auto *inner = new QVBoxLayout(background);
    inner->setContentsMargins(0, 66, 0, 30);
    inner->setSpacing(0);

    m_labelMsg->setObjectName(QStringLiteral("labelMsg"));
    m_labelMsg->setAlignment(Qt::AlignCenter);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setChecked(true);
    auto *message = new QVBoxLayout;
    message->setSpacing(10);
    message->addWidget(m_labelMsg);
    message->addLayout(centredRow(m_checkBox));
    inner->addLayout(message);
    inner->addStretch();

    for (QPushButton *button : { m_btnCancel, m_btnConfirm }) {
        button->setFixedSize(100, 32);
        button->setCursor(Qt::PointingHandCursor);
    }
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    inner->addLayout(centredRow(m_btnCancel, m_btnConfirm, 20));
    setStyleSheet(QLatin1String(kStyle));
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnConfirm, &QPushButton::clicked, this, &QDialog::accept);
}

ZuKickedRoomDlg::~ZuKickedRoomDlg() = default;

// Closing the dialog does not destroy the box, so the answer can still be read after exec returns.
bool ZuKickedRoomDlg::allowReentry() const { return m_checkBox->isChecked(); }
