#pragma once
// A password line edit with an eye button at its right end that reveals the text while checked.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QLineEdit>

class QPushButton;

class ZUUIFRAMEWORK_EXPORT PasswordLineEidt : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordLineEidt(QWidget *parent = nullptr);
    ~PasswordLineEidt() override;

    void setMarginX(int margin); // right margin of the eye

public slots:
    void onDealClicked(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_eye = nullptr;
    int m_marginX = 12;
};
