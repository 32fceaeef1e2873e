#pragma once
// Dimming frameless dialog with a spinner and one text line under it. A line given as a source and its
// translation context follows the language while the dialog shows; one given as a QString stays as given.
#include <QDialog>

class QLabel;
class ZuLoadingWidget;

class ZuLoadingWithTextDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZuLoadingWithTextDialog(QWidget *parent = nullptr);
    ~ZuLoadingWithTextDialog() override;

    void setLabelText(const QString &text);
    void setLabelText(const char *context, const char *source); // source: a literal
    QString labelText() const;

private:
    ZuLoadingWidget *m_spinner = nullptr;
    QLabel *m_label = nullptr;
};
