/*
 * Loads update notes from an INI file and shows them if their version equals the running one.
 * initUI must come before showContext, since it calls readNotes, which sets the m_matched flag
 * that showContext depends on. A match removes the file right after reading, not on display, so
 * from then on the notes live only in this widget.
 */
#include "updatecontextdlg.h"
#include "ui_updatecontextdlg.h"

#include "zumaincontroller.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QSettings>
#include <QStandardPaths>
#include <QTextOption>

UpdateContextDlg::UpdateContextDlg(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::UpdateContextDlg)
{
    ZuUIHelper::keepCentredOn(this);
    ui->setupUi(this);
    // retranslateUi puts back the form's own texts, so the line with the version has to be set
    // again after it.
    ZuRetranslate::bind(this, [this] {
        ui->retranslateUi(this);
        if (m_matched)
            ui->verLabel->setText(tr("更新至%1").arg(m_version));
    });
}

UpdateContextDlg::~UpdateContextDlg() { delete ui; }

QString UpdateContextDlg::notesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/UpdateContext.ini");
}

void UpdateContextDlg::initUI()
{
    resize(512, 370);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget deletes itself when closed, so it must be created with new and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->widget->setAttribute(Qt::WA_StyledBackground);
    ui->widgetIcon->setAttribute(Qt::WA_StyledBackground);
    auto *shadow = new QGraphicsDropShadowEffect(ui->widget);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(217, 217, 217));
    shadow->setBlurRadius(5);
    ui->widget->setGraphicsEffect(shadow);

    QTextOption centred(Qt::AlignCenter);
    ui->textEdit->document()->setDefaultTextOption(centred);
    QFont font = ui->textEdit->document()->defaultFont();
    font.setPixelSize(16);
    ui->textEdit->document()->setDefaultFont(font);
    // Both fonts are set to the same 16-pixel one, so that the text readNotes fills in below keeps
    // that size.
    ui->textEdit->setFont(font); // the widget's font would replace the document's at the next setPlainText
    ui->textEdit->setTextColor(QColor(QStringLiteral("#333333")));
    QPalette palette = ui->textEdit->palette();
    palette.setColor(QPalette::Text, QColor(QStringLiteral("#333333")));
    ui->textEdit->setPalette(palette);

    readNotes();
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnOk, &QPushButton::clicked, this, &QWidget::close);
}

void UpdateContextDlg::readNotes()
{
    const QString path = notesFile();
    if (!QFile::exists(path))
        return;
    {
        // Lives in an inner block so that the settings object is gone before the file is removed.
        QSettings notes(path, QSettings::IniFormat);
        // Must precede the first read: Qt 5 otherwise takes INI text as Latin-1 and garbles UTF-8
        // notes.
        notes.setIniCodec("UTF-8");
        notes.beginGroup(QStringLiteral("Default"));
        const QStringList keys = notes.childKeys();
        if (!keys.isEmpty()) {
            // A key is a version and its value the notes; only the last key is considered.
            const QString key = keys.last();
            const QStringList parts = key.split(QLatin1Char('.'));
            const QStringList current = ZuMainController::getInstance()->getCurrentVersionInfo() << QStringLiteral("0");
            // Text comparison of the first three parts: 01.0.6 is not 1.0.6.
            if (parts.size() >= 3 && current.size() >= 3 && parts.mid(0, 3) == current.mid(0, 3)) {
                m_matched = true;
                m_version = key;
                ui->verLabel->setText(tr("更新至%1").arg(key));
                ui->textEdit->setPlainText(notes.value(key).toString());
            }
        }
        notes.endGroup();
    }
    // Notes that do not match stay on disk and are compared again the next time they are read.
    if (m_matched)
        QFile::remove(path);
}

void UpdateContextDlg::showContext()
{
    if (!m_matched)
        return;
    show();
}
