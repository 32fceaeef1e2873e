#pragma once
// Dimming frameless dialog with a spinner and one text line under it.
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
    QString labelText() const;

private:
    ZuLoadingWidget *m_spinner = nullptr;
    QLabel *m_label = nullptr;
};
