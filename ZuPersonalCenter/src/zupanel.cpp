/*
 * Builds the shared parts of the personal centre's dialogs, from the translucent window down to
 * rows, labels and buttons. Control runs inwards: buildDialog names the dialog and stores its
 * title source, buildPanel fixes the sizes, buildPage adds shadow, container and column, and the
 * row helpers then fill that column. Texts that follow the language are bound to a function that
 * translates the source again; the source sits in a captured Text or in dynamic properties of the
 * widget. An object name doubles as the style sheet selector and, for a dialog, as the translation
 * context of its title.
 */
#include "zupanel.h"

#include "zubordershadow.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QVariant>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZuPersonal {

namespace {

// What a dialog and its tips keep of their sources, as dynamic properties: the sources are literals.
const char kTitleSource[] = "zuTitleSource";
const char kTipContext[] = "zuTipContext";
const char kTipSource[] = "zuTipSource";
// The text as setTip last wrote it. Comparing it with the label's present text tells whether
// something else has been written since.
const char kTipShown[] = "zuTipShown";

// The object name is the translation context, so both the name and kTitleSource have to be set
// before this runs.
void showTitle(QWidget *dialog)
{
    const QByteArray source = dialog->property(kTitleSource).toByteArray();
    dialog->setWindowTitle(
        QCoreApplication::translate(dialog->objectName().toLatin1().constData(), source.constData()));
}

} // namespace

QString Text::shown() const { return QCoreApplication::translate(context, source); }

Panel buildPage(QWidget *widget)
{
    Panel panel;
    // Without this the area round the container and outside its rounded corners would be painted
    // as an opaque rectangle.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    panel.shadow = new ZuBorderShadow(nullptr);
    // The same 6 px as the container's border-radius, so shadow and panel have matching corners.
    panel.shadow->setRoundRadius(6);
    panel.shadow->bind(widget);
    auto *outer = new QHBoxLayout(widget);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    panel.container = new QWidget(widget);
    panel.container->setObjectName(QStringLiteral("widgetContainer"));
    // The selector names the container alone; a bare QWidget rule would also give every child
    // widget this background.
    panel.container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background: #0D1E3B;border-radius: 6px;}"));
    outer->addWidget(panel.container);
    panel.column = new QVBoxLayout(panel.container);
    panel.column->setContentsMargins(0, 0, 0, 0);
    panel.column->setSpacing(0);
    return panel;
}

Panel buildPanel(QWidget *window, const QSize &panelSize)
{
    constexpr int kShadowMargin = 10;
    // The margin counts on both sides: a 476 x 300 panel gets a 496 x 320 window.
    window->setFixedSize(panelSize + QSize(2 * kShadowMargin, 2 * kShadowMargin));
    const Panel panel = buildPage(window);
    // The outer layout has no margins of its own. It centres this smaller fixed container, which
    // leaves 10 px free on each side for the shadow.
    panel.container->setFixedSize(panelSize);
    return panel;
}

QHBoxLayout *addRow(QVBoxLayout *column, const QMargins &margins)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(margins);
    row->setSpacing(0);
    // The row has no parent until this call, which hands its ownership to the column.
    column->addLayout(row);
    return row;
}

TitleRow addTitleRow(QVBoxLayout *column, QWidget *parent)
{
    TitleRow parts;
    QHBoxLayout *row = addRow(column, QMargins(0, 17, 0, 0));
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    parts.title = new QLabel(parent);
    parts.title->setObjectName(QStringLiteral("labTopbarTitle"));
    // This width of 60 is also the one given to setWideningText, here and in setTitle, so the
    // values belong together.
    parts.title->setFixedSize(60, 17);
    parts.title->setStyleSheet(QStringLiteral("QLabel#labTopbarTitle{font-size: 13px;font-family:\"Microsoft YaHei\";"
                                              "font-weight: 40;color: #FFFFFF;}"));
    // The bar has room beside it. The window renamed itself before its children hear of a new language.
    QLabel *title = parts.title;
    ZuRetranslate::bind(title, [title] { ZuUIHelper::setWideningText(title, title->window()->windowTitle(), 60); });
    row->addWidget(parts.title);
    row->addStretch();
    parts.close = new QPushButton(parent);
    parts.close->setObjectName(QStringLiteral("pbClose"));
    parts.close->setFixedSize(20, 20);
    parts.close->setStyleSheet(
        QStringLiteral("QPushButton#pbClose{image:url(:/ZuPersonalCenter/res/img/Close2.svg);border:0px;}"));
    row->addWidget(parts.close);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return parts;
}

QLabel *caption(const QString &name, const Text &text, const QSize &size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The capture copies two pointers, not the characters, so the strings in text must live as
    // long as the label. Literals do.
    ZuRetranslate::bind(label, [label, text] { label->setText(text.shown()); });
    label->setObjectName(name);
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The selector works only because the object name set above is the same string.
    label->setStyleSheet(QStringLiteral("QLabel#%1{font-size: 14px;font-family:\"Microsoft YaHei\";font-weight: 40;"
                                        "color: #FFFFFF;}")
                             .arg(name));
    return label;
}

QLabel *prompt(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // also the server's own words
    label->setObjectName(name);
    label->setFixedHeight(15);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("QLabel#%1{font-size: 11px;font-family:\"Microsoft YaHei\";font-weight: 40;"
                                        "color: #DE6F6F;}")
                             .arg(name));
    // setTip changes only the text, so showing and hiding the tip is left to the caller.
    label->hide();
    ZuRetranslate::bind(label, [label] {
        const QByteArray source = label->property(kTipSource).toByteArray();
        // A tip is translated again only while it still shows what setTip wrote. If a server's
        // message has replaced it, the text differs from kTipShown and stays; a label that never
        // had a tip has an empty source.
        if (!source.isEmpty() && label->text() == label->property(kTipShown).toString())
            setTip(label, { label->property(kTipContext).toByteArray().constData(), source.constData() });
    });
    return label;
}

void setTip(QLabel *tip, const Text &text)
{
    // Translated once and used twice, so the remembered text and the label's text are equal when
    // prompt's binding compares them.
    const QString shown = text.shown();
    // QByteArray copies the characters. The binding in prompt passes pointers into byte arrays
    // read from these same properties, and its own references keep them alive while the properties
    // are overwritten.
    tip->setProperty(kTipContext, QByteArray(text.context));
    tip->setProperty(kTipSource, QByteArray(text.source));
    tip->setProperty(kTipShown, shown);
    tip->setText(shown);
}

QLabel *addPromptRow(QVBoxLayout *column, const QString &name, QWidget *parent)
{
    QHBoxLayout *row = addRow(column, QMargins(20, 0, 20, 0));
    row->addItem(new QSpacerItem(80, 15, QSizePolicy::Fixed, QSizePolicy::Minimum));
    QLabel *label = prompt(name, parent);
    row->addWidget(label);
    row->addStretch();
    return label;
}

QPushButton *button(const QString &name, const Text &text, ButtonStyle style, const QSize &size, QWidget *parent)
{
    auto *pushButton = new QPushButton(parent);
    ZuRetranslate::bind(pushButton, [pushButton, text] { pushButton->setText(text.shown()); });
    pushButton->setObjectName(name);
    pushButton->setFixedSize(size);
    const bool filled = style == ButtonStyle::Filled;
    // The three values go in with one arg() call, which replaces all markers in a single pass. The
    // pressed and disabled rules are more specific than the first one and override its colours in
    // those states.
    pushButton->setStyleSheet(
        QStringLiteral("QPushButton#%1{background:%2;border-radius: 4px;border: 1px solid #2C7DFB;color:%3;"
                       "font-size: 14px;font-family:\"Microsoft YaHei\";}"
                       "QPushButton#%1:pressed{background:#2C7DFB;color:#FFFFFF;}"
                       "QPushButton#%1:disabled{background:#0D1E3B;color:#55677F;border: 1px solid #55677F;}")
            .arg(name, filled ? QStringLiteral("#2C7DFB") : QStringLiteral("#0D1E3B"),
                filled ? QStringLiteral("#FFFFFF") : QStringLiteral("#2C7DFB")));
    return pushButton;
}

ButtonRow addButtonRow(
    QVBoxLayout *column, const Text &cancelText, const Text &submitText, ButtonStyle submitStyle, QWidget *parent)
{
    ButtonRow buttons;
    // The buttons and the gap take 106 + 13 + 106 = 225 px. In buildDialog's 476 px panel the two
    // stretches share the other 251.
    QHBoxLayout *row = addRow(column, QMargins(0, 12, 0, 20));
    row->addStretch();
    buttons.cancel = button(QStringLiteral("pbCancel"), cancelText, ButtonStyle::Outline, QSize(106, 35), parent);
    row->addWidget(buttons.cancel);
    row->addItem(new QSpacerItem(13, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons.submit = button(QStringLiteral("pbSubmit"), submitText, submitStyle, QSize(106, 35), parent);
    row->addWidget(buttons.submit);
    row->addStretch();
    return buttons;
}

DialogFrame buildDialog(QWidget *dialog, const char *title, const char *name, Qt::WindowFlags extraFlags)
{
    // Qt hides a visible widget when its flags change, so this belongs before the dialog is shown.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint | extraFlags);
    dialog->setObjectName(QLatin1String(name));
    dialog->setProperty(kTitleSource, QByteArray(title));
    // Comes after the name and the source, which showTitle reads, and before the title row, which
    // copies the window's title.
    ZuRetranslate::bind(dialog, [dialog] { showTitle(dialog); });
    DialogFrame frame;
    frame.panel = buildPanel(dialog, QSize(476, 300));
    frame.title = addTitleRow(frame.panel.column, frame.panel.container);
    return frame;
}

void setTitle(QWidget *dialog, const char *title)
{
    // Stored as well as shown, so the next language change translates the new title and not the
    // one given to buildDialog.
    dialog->setProperty(kTitleSource, QByteArray(title));
    showTitle(dialog);
    // The row copies windowTitle(), so showTitle has to run first. A dialog without a title row
    // only gets its window title changed.
    if (auto *row = dialog->findChild<QLabel *>(QStringLiteral("labTopbarTitle")))
        ZuUIHelper::setWideningText(row, dialog->windowTitle(), 60);
}

Panel buildStep(QWidget *page, const QString &name)
{
    page->setWindowFlags(page->windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    page->setObjectName(name);
    return buildPage(page);
}

QString codeButtonStyle(const QString &name, const char *colour)
{
    // Returns only the style; the button must carry the same object name for it to apply.
    return QStringLiteral("QPushButton#%1{font-size: 14px;font-family:\"Microsoft YaHei\";font-weight:40;"
                          "color:%2;border: 0px;}")
        .arg(name, QLatin1String(colour));
}

} // namespace ZuPersonal
