#pragma once
// Asks the teacher to confirm a member's removal; the check box (checked at first) allows the member
// back in. OK accepts, cancel rejects.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class ZuKickedRoomDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ZuKickedRoomDlg(QWidget *parent = nullptr);
    ~ZuKickedRoomDlg() override;

    bool allowReentry() const;

private:
    QLabel *m_labelMsg;
    QCheckBox *m_checkBox;
    QPushButton *m_btnCancel;
    QPushButton *m_btnConfirm;
};
