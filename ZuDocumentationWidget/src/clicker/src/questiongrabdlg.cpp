/*
 * Lets the teacher choose the type, number of questions and number of options of a quiz, and sends
 * that choice to the room. The type buttons drive setType, which shows only the rows that matter
 * for the type, while the option buttons and the spin box keep their values even when hidden.
 * start() puts the current values into the call, hides the dialog and then emits beginAnswer, so
 * the owner can still read the choice from the getters. The custom button and spin box styles
 * belong to the dialog and are released in its destructor.
 */
#include "questiongrabdlg.h"

#include "clickerstyles.h"
#include "quizcalls.h"
#include "zuretranslate.h"
#include "zuuihelper.h"
#include <QCoreApplication>
#include <ncframelesshelper.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
const char kSheet[] = "QLabel{background:transparent;}"
                      "QWidget#QuestionGrabDlg{background:#2E3249;border-radius:5px;}"
                      "QLabel{font-size:14px;color:#FFFFFF;}"
                      "QRadioButton{spacing:5px;font-size:14px;color:#FFFFFF;}"
                      "QRadioButton::indicator{width:16px;height:16px;}"
                      "QRadioButton::indicator:unchecked{image:url(:/ZuClicker/res/image/option_Uncheck1.svg);}"
                      "QRadioButton::indicator:checked{image:url(:/ZuClicker/res/image/option_checked1.svg);}"
                      "QPushButton#closeBtn{border:none;background:transparent;"
                      "image:url(:/ZuClicker/res/image/grab_dialog_close1.svg);}"
                      "QPushButton#closeBtn:hover,QPushButton#closeBtn:pressed{"
                      "image:url(:/ZuClicker/res/image/close_btn_press_2.svg);}"
                      "QPushButton#reSendBtn{font-size:14px;color:#2C7DFB;border:1px solid #2C7DFB;"
                      "border-radius:5px;background:#2E3249;}"
                      "QPushButton#reSendBtn:pressed{background:#2C7DFB;color:#FFFFFF;}";

// The fixed height keeps the captions of the rows equally tall, whatever the text in them.
QLabel *rowLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedHeight(22);
    return label;
}
} // namespace

// Builds the rows from top to bottom and selects the first type only at the end, because that
// selection already runs setType and needs the widgets it shows and hides.
QuestionGrabDlg::QuestionGrabDlg(QWidget *parent)
    : QWidget(parent)
{
    ZuUIHelper::keepCentredOn(this);
    setObjectName(QStringLiteral("QuestionGrabDlg"));
    ZuRetranslate::bind(this, [this] { setWindowTitle(QCoreApplication::translate("QuestionGrabDlg", "截图出题")); });
    setProperty("type", QStringLiteral("questionWidget"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(440, 404);
    setStyleSheet(QLatin1String(kSheet));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 10, 10, 30);
    layout->setSpacing(26);
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *closeBtn = new QPushButton(this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setFixedSize(23, 23);
    top->addWidget(closeBtn);
    layout->addLayout(top);

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(ZuRetranslate::text(rowLabel(QString(), QStringLiteral("typeLabel"), this), "QuestionGrabDlg",
        QT_TRANSLATE_NOOP("QuestionGrabDlg", "题型")));
    // The position in this list plus one becomes the question type: "单选" gives 1, "多选" 2, "判断" 3
    // and "主观" 4. setType compares that number with the QuizCalls types and start() sends it, so
    // reordering the entries changes what the room receives.
    const QList<QPair<QString, const char *>> types = { { "singleBtn", QT_TRANSLATE_NOOP("QuestionGrabDlg", "单选") },
        { "mulBtn", QT_TRANSLATE_NOOP("QuestionGrabDlg", "多选") },
        { "judgeBtn", QT_TRANSLATE_NOOP("QuestionGrabDlg", "判断") },
        { "subBtn", QT_TRANSLATE_NOOP("QuestionGrabDlg", "主观") } };
    auto *typeGroup = new QButtonGroup(this);
    for (int i = 0; i < types.size(); ++i) {
        auto *button = ZuRetranslate::text(new QRadioButton(this), "QuestionGrabDlg", types[i].second);
        button->setObjectName(types[i].first);
        auto *style = new ButtonStyle;
        // QWidget::setStyle does not take ownership, so the style is kept in this list for the
        // destructor to delete.
        m_buttonStyles << style;
        button->setStyle(style);
        typeGroup->addButton(button, i + 1);
        typeRow->addWidget(button);
        // A switch of type toggles two buttons, the old one off and the new one on; only the one
        // going on may set the type.
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                setType(i + 1);
        });
    }
    typeRow->addStretch();
    layout->addLayout(typeRow);

    auto *numRow = new QHBoxLayout;
    m_numLabel = ZuRetranslate::text(rowLabel(QString(), QStringLiteral("label"), this), "QuestionGrabDlg",
        QT_TRANSLATE_NOOP("QuestionGrabDlg", "题目数"));
    numRow->addWidget(m_numLabel);
    m_spinWidget = new QWidget(this);
    m_spinWidget->setObjectName(QStringLiteral("SpinWidget"));
    m_spinWidget->setFixedSize(121, 30);
    m_spinBox = new QSpinBox(m_spinWidget);
    m_spinBox->setObjectName(QStringLiteral("spinBox"));
    m_spinBox->setGeometry(15, 0, 91, 30);
    m_spinBox->setAlignment(Qt::AlignCenter);
    // The bounds come from QuizCalls, so the dialog cannot offer a number of questions outside the
    // limits held there.
    m_spinBox->setRange(QuizCalls::kMinQuestions, QuizCalls::kMaxQuestions);
    m_spinBox->setValue(1);
    numRow->addWidget(m_spinWidget);
    numRow->addStretch();
    layout->addLayout(numRow);

    m_optionWidget = new QWidget(this);
    m_optionWidget->setObjectName(QStringLiteral("optionWidget"));
    auto *optionRow = new QHBoxLayout(m_optionWidget);
    optionRow->setContentsMargins(0, 0, 0, 0);
    optionRow->addWidget(ZuRetranslate::text(rowLabel(QString(), QStringLiteral("label_2"), m_optionWidget),
        "QuestionGrabDlg", QT_TRANSLATE_NOOP("QuestionGrabDlg", "选项数")));
    for (int n = QuizCalls::kMinOptions; n <= QuizCalls::kMaxOptions; ++n) {
        // The parent matters: radio buttons exclude each other among siblings, so giving these to
        // m_optionWidget keeps them apart from the type buttons, which are children of the dialog.
        auto *button = new QRadioButton(QString::number(n), m_optionWidget);
        button->setObjectName(QStringLiteral("radioButton_%1").arg(n));
        button->setFixedHeight(20);
        // Checked before the connection below exists, so the handler does not run for the default;
        // m_optionsNumber already starts at 4 and the two must be changed together.
        button->setChecked(n == 4);
        optionRow->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                m_optionsNumber = n;
        });
    }
    optionRow->addStretch();
    layout->addWidget(m_optionWidget);
    // An empty spacer, 90 px high, that setType shows in place of the option row so the rows
    // around it keep roughly their places.
    m_judgeSpace = new QLabel(this);
    m_judgeSpace->setObjectName(QStringLiteral("judgeSpace"));
    m_judgeSpace->setFixedSize(1, 90);
    layout->addWidget(m_judgeSpace);
    layout->addStretch();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *startBtn = ZuRetranslate::text(
        new QPushButton(this), "QuestionGrabDlg", QT_TRANSLATE_NOOP("QuestionGrabDlg", "开始答题"));
    startBtn->setObjectName(QStringLiteral("reSendBtn"));
    startBtn->setFixedSize(127, 38);
    m_buttonStyles << new ButtonStyle;
    startBtn->setStyle(m_buttonStyles.last());
    bottom->addWidget(startBtn);
    bottom->addStretch();
    layout->addLayout(bottom);

    // Fires toggled and so runs setType(1), which touches the number row, the option row and the
    // spacer; moving this above their creation would use null pointers.
    qobject_cast<QRadioButton *>(typeGroup->button(1))->setChecked(true);
    m_optionWidget->show();
    m_judgeSpace->hide();

    // The number changes only through the plus and minus buttons.
    m_spinBox->findChild<QLineEdit *>()->setReadOnly(true);
    // The selection colours equal the normal ones, so a selected number looks no different from an
    // unselected one.
    m_spinBox->setStyleSheet(QStringLiteral("color: #FFFFFF;selection-color: #FFFFFF;"
                                            "selection-background-color: #2E3249;background-color: #2E3249;"));
    m_spinStyle = new SpinboxStyle;
    m_spinBox->setStyle(m_spinStyle);
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &QuestionGrabDlg::spinBoxValueChanged);
    connect(closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(startBtn, &QPushButton::clicked, this, &QuestionGrabDlg::start);

    m_helper = QuizCalls::movableInParent(this);
}

QuestionGrabDlg::~QuestionGrabDlg()
{
    m_helper->removeFrom(this);
    // The widgets go with the dialog; their styles are the dialog's and must outlive them.
    const auto children = findChildren<QWidget *>();
    // Child widgets are destroyed after this body, in the QWidget and QObject destructors. Putting
    // each one back on the default style first means none of them still points to a style deleted
    // below.
    for (QWidget *child : children)
        child->setStyle(nullptr);
    qDeleteAll(m_buttonStyles);
    delete m_spinStyle;
}

int QuestionGrabDlg::titleNum() const
{
    return m_spinBox->value();
}

// isHidden() tells whether the row itself was hidden, whereas isVisible() would also be false
// whenever the dialog is hidden. The answer therefore stays right after start() has hidden the
// dialog: 4 for a choice quiz with four options, 0 for a judgement one.
int QuestionGrabDlg::optionsNumber() const
{
    return m_optionWidget->isHidden() ? 0 : m_optionsNumber;
}

// Drops the selection in the spin box's inner line edit; the new value itself is not needed for
// that.
void QuestionGrabDlg::spinBoxValueChanged(int)
{
    m_spinBox->findChild<QLineEdit *>()->deselect();
}

// Choice types show the option row, the others the spacer; a subjective quiz also hides the number
// of questions. Nothing is reset, so going from "单选" to "判断" and back finds the same option count.
void QuestionGrabDlg::setType(int type)
{
    m_questionType = type;
    const bool choice = type == QuizCalls::SingleChoice || type == QuizCalls::MultipleChoice;
    m_optionWidget->setVisible(choice);
    m_judgeSpace->setVisible(!choice);
    m_numLabel->setVisible(type != QuizCalls::Subjective);
    m_spinWidget->setVisible(type != QuizCalls::Subjective);
}

void QuestionGrabDlg::start()
{
    // Hidden rows keep their values, which still travel in the call.
    QuizCalls::sendGroup(QuizCalls::startCall(QuizCalls::selfId(), m_questionType, titleNum(), m_optionsNumber));
    // Hidden before the signal, so the dialog is already out of the way when the owner reacts to
    // beginAnswer.
    hide();
    emit beginAnswer();
}

// Draws the widget background through the style, which is how the rule for #QuestionGrabDlg in
// kSheet reaches a QWidget subclass with its own paintEvent.
void QuestionGrabDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}



